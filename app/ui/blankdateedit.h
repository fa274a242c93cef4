#pragma once

#include <QDateTime>
#include <QDateTimeEdit>

// A date picker that can be blank: a stored date that is empty shows empty and reads back empty, so
// saving does not turn it into a date. Delete blanks it; stepping or the calendar on a blank picker
// starts from today. The time part of a value is kept while the date is edited.
class BlankDateEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit BlankDateEdit(const QString& objectName, QWidget* parent = nullptr);

    // Invalid when blank.
    QDateTime value() const;
    // An invalid value blanks the picker.
    void setValue(const QDateTime& value);
    bool isBlank() const;

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
