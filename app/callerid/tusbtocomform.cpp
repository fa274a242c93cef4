/*
 * Dialog for section UsbToCom of Korvane.ini, which maps a HID device number (129 to 137) to a
 * serial parameter. The grid holds a heading row and one row per stored mapping. Clicking a row
 * loads it into the device box and the edit. Save writes that pair and rebuilds the grid. Search
 * tries to open each device number through the HID library and lists the ones that open.
 */
#include "callerid/tusbtocomform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "callerid/telephonelibraries.h"
#include "callerid/telsettings.h"
#include "config/korvanesettings.h"
#include "ui/grid/busyscope.h"
#include "ui/messageservice.h"

namespace {
constexpr int FirstDevice = 129;
constexpr int LastDevice = 137;
constexpr int OpenMode = 2;
constexpr int ColumnWidth = 100;
constexpr int RowHeight = 18;

void setRow(QTableWidget* grid, int row, const QString& first, const QString& second) {
    // The grid takes ownership of the items, replacing any already in those cells.
    grid->setItem(row, 0, new QTableWidgetItem(first));
    grid->setItem(row, 1, new QTableWidgetItem(second));
}
}  // namespace

TUsbToComForm::TUsbToComForm(QWidget* parent)
    : QDialog(parent),
      cmbDeviceType(new QComboBox(this)),
      EdtComCode(new QLineEdit(this)),
      BBtnSave(new QPushButton(QStringLiteral("保存"), this)),
      StringGrid1(new QTableWidget(1, 2, this)),
      BBtnSimpleSrc(new QPushButton(QStringLiteral("搜索"), this)),
      ListBox1(new QListWidget(this)),
      BBtnOK(new QPushButton(QStringLiteral("确定"), this)),
      BBtnCancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("UsbToComForm"));
    setWindowTitle(QStringLiteral("端口设置"));
    cmbDeviceType->setObjectName(QStringLiteral("cmbDeviceType"));
    EdtComCode->setObjectName(QStringLiteral("EdtComCode"));
    BBtnSave->setObjectName(QStringLiteral("BBtnSave"));
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    BBtnSimpleSrc->setObjectName(QStringLiteral("BBtnSimpleSrc"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    BBtnOK->setObjectName(QStringLiteral("BBtnOK"));
    BBtnCancel->setObjectName(QStringLiteral("BBtnCancel"));

    // Editable, so a device number outside 129 to 137 can be typed; Save writes whatever text is
    // there.
    cmbDeviceType->setEditable(true);
    for (int device = FirstDevice; device <= LastDevice; ++device)
        cmbDeviceType->addItem(QString::number(device));
    cmbDeviceType->setCurrentIndex(0);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    StringGrid1->verticalHeader()->setDefaultSectionSize(RowHeight);
    // The grid is read-only; it only picks a mapping with a single row click.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("设备类型："), this), 0, 0);
    layout->addWidget(cmbDeviceType, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("串口参数："), this), 1, 0);
    layout->addWidget(EdtComCode, 1, 1);
    layout->addWidget(BBtnSave, 1, 2);
    layout->addWidget(StringGrid1, 2, 0, 1, 3);
    layout->addWidget(BBtnSimpleSrc, 3, 0);
    layout->addWidget(ListBox1, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBtnOK);
    buttons->addWidget(BBtnCancel);
    layout->addLayout(buttons, 5, 0, 1, 3);

    connect(BBtnSave, &QPushButton::clicked, this, &TUsbToComForm::BBtnSaveClick);
    connect(BBtnSimpleSrc, &QPushButton::clicked, this, &TUsbToComForm::BBtnSimpleSrcClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(StringGrid1, &QTableWidget::cellClicked, this,
            [this](int row, int) { StringGrid1SelectCell(row); });
    loadMappings();
}

// The heading row, then one row per mapped device in the order of the file.
void TUsbToComForm::loadMappings() {
    // Shrinking to the heading row drops the old rows first, so reloading after Save shows each
    // mapping once.
    StringGrid1->setRowCount(1);
    setRow(StringGrid1, 0, QStringLiteral("Usb接口号"), QStringLiteral("对应串口号"));
    for (const IniEntry& entry : KorvaneIniFile().entries(TelIni::UsbToCom)) {
        // Only empty values are skipped here, so a "0" mapping, which the device manager treats as
        // unmapped, still shows.
        if (entry.value.isEmpty())
            continue;
        const int row = StringGrid1->rowCount();
        StringGrid1->setRowCount(row + 1);
        setRow(StringGrid1, row, entry.key, entry.value);
    }
}

void TUsbToComForm::StringGrid1SelectCell(int row) {
    const auto cell = [this, row](int column) {
        const QTableWidgetItem* item = StringGrid1->item(row, column);
        // A missing cell reads as empty text.
        return item ? item->text() : QString();
    };
    // findText gives -1 when the text is not in the list, for example on the heading row or a
    // typed device. That clears the box's selection, and clicking the heading also puts its
    // caption into the edit.
    cmbDeviceType->setCurrentIndex(cmbDeviceType->findText(cell(0), Qt::MatchExactly));
    EdtComCode->setText(cell(1));
}

void TUsbToComForm::BBtnSaveClick() {
    if (cmbDeviceType->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择设备类型"));
        cmbDeviceType->setFocus();
        return;
    }
    // Both fields must be non-blank before anything is written.
    if (EdtComCode->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入串口参数"));
        EdtComCode->setFocus();
        return;
    }
    IniFile ini = KorvaneIniFile();
    // With no file, Save does nothing and shows no message.
    if (!ini.exists())
        return;
    // The key and value are written as entered, untrimmed, so a key with spaces is a different
    // entry.
    if (!ini.writeString(TelIni::UsbToCom, cmbDeviceType->currentText(), EdtComCode->text())) {
        ShowInfo(QStringLiteral("端口设置没有保存：") + ini.errorString());
        return;
    }
    // Rebuilding shows the new or changed mapping at once.
    loadMappings();
}

// The devices the HID library can open.
void TUsbToComForm::BBtnSimpleSrcClick() {
    BusyScope busy;
    ListBox1->clear();
    // With the libraries unbound, the list stays empty.
    if (!TelLibs().bound())
        return;
    for (int device = FirstDevice; device <= LastDevice; ++device) {
        // A device counts as found only when Begin_Tel returns exactly 1.
        if (TelLibs().Begin_Tel(device, OpenMode) == 1)
            ListBox1->addItem(QString::number(device));
    }
}

void ShowUsbToComForm(QWidget* parent) {
    TUsbToComForm form(parent);
    form.exec();
}
