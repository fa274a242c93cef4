/*
 * Declares a dialog whose widgets are public pointers and whose handlers are plain member
 * functions, one of them given only a row; loadMappings is private, and ShowUsbToComForm is a free
 * function taking a parent widget.
 */
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// The serial-port number of each USB-to-serial device (section UsbToCom of Korvane.ini).
class TUsbToComForm : public QDialog {
    Q_OBJECT
public:
    explicit TUsbToComForm(QWidget* parent = nullptr);

    QComboBox* cmbDeviceType;
    QLineEdit* EdtComCode;
    QPushButton* BBtnSave;
    QTableWidget* StringGrid1;
    QPushButton* BBtnSimpleSrc;
    QListWidget* ListBox1;
    QPushButton* BBtnOK;
    QPushButton* BBtnCancel;

    void BBtnSaveClick();
    void BBtnSimpleSrcClick();
    void StringGrid1SelectCell(int row);

private:
    void loadMappings();
};

void ShowUsbToComForm(QWidget* parent);
