/*
 * Message list window for a batch import, plus the module-wide pointer to the program's one
 * instance. OpenInfoList resets and shows the window with its title buttons and BBtnCancel off.
 * The import then appends lines with AddInfoLine, may call SetProgress, and ends with
 * AllowClosing, which turns them back on. Lines are stored with a two-character prefix and painted
 * by InfoLineDelegate through LookOfInfoLine, so Lines and the saved file keep the prefix while
 * the screen drops it.
 */
#include "customers/tshowinfoform.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStringEncoder>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "config/appdir.h"
#include "ui/messageservice.h"

namespace {

// Set by SetShowInfoForm and cleared by the destructor of the form it points to; ShowInfoForm
// returns null before one is set or after that form is destroyed.
TShowInfoForm* currentForm = nullptr;

class InfoLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const InfoLineLook look = LookOfInfoLine(index.data().toString());
        painter->save();
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        painter->setPen(look.colour.isValid() ? look.colour : option.palette.color(QPalette::Text));
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, look.text);
        painter->restore();
    }
};

}  // namespace

InfoLineLook LookOfInfoLine(const QString& line) {
    // mid(2) drops the first two characters whatever they are: "F Saved" shows "Saved" in blue, "x
    // Row 3" shows "Row 3" in the list's colour, and a line shorter than three characters shows
    // nothing.
    InfoLineLook look{line.mid(2), QColor()};
    if (line.startsWith(QLatin1Char('F')))
        look.colour = Qt::blue;
    else if (line.startsWith(QLatin1Char('T')))
        look.colour = Qt::red;
    return look;
}

TShowInfoForm* ShowInfoForm() {
    return currentForm;
}

void SetShowInfoForm(TShowInfoForm* form) {
    currentForm = form;
}

TShowInfoForm::TShowInfoForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ShowInfoForm"));
    setWindowTitle(QStringLiteral("显示信息"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setTitleButtons(false);
    resize(480, 360);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setItemDelegate(new InfoLineDelegate(ListBox1));
    // One line each: laying out every item again for each added line would grow with the report.
    ListBox1->setUniformItemSizes(true);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Drawn as done/total: SetProgress(30, 120) shows "30/120".
    ProgressBar1->setFormat(QStringLiteral("%v/%m"));
    ProgressBar1->hide();
    BBtnSave = new QPushButton(QStringLiteral("保存"), Panel1);
    BBtnSave->setObjectName(QStringLiteral("BBtnSave"));
    BBtnCancel = new QPushButton(QStringLiteral("关闭"), Panel1);
    BBtnCancel->setObjectName(QStringLiteral("BBtnCancel"));

    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch();
    buttons->addWidget(BBtnSave);
    buttons->addWidget(BBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(Panel1);

    connect(BBtnSave, &QPushButton::clicked, this, &TShowInfoForm::BBtnSaveClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &TShowInfoForm::BBtnCancelClick);
}

TShowInfoForm::~TShowInfoForm() {
    // Only the registered form clears the pointer, so destroying another instance leaves it in
    // place.
    if (currentForm == this)
        currentForm = nullptr;
}

void TShowInfoForm::setTitleButtons(bool withButtons) {
    Qt::WindowFlags flags =
        Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (withButtons)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    const bool visible = isVisible();
    // setWindowFlags hides a shown widget, so a window that was visible is shown again with the
    // new flags; a hidden one stays hidden.
    setWindowFlags(flags);
    if (visible)
        show();
}

void TShowInfoForm::OpenInfoList(const QString& caption) {
    setWindowTitle(caption);
    ListBox1->clear();
    // Invalidated so that the first line of the new list is painted at once instead of waiting out
    // the interval.
    repainted_.invalidate();
    ProgressBar1->hide();
    BBtnCancel->setEnabled(false);
    setTitleButtons(false);
    show();
}

void TShowInfoForm::AddInfoLine(const QString& text) {
    ListBox1->addItem(text);
    // The import runs on this thread: keep the window painted as lines arrive. Painting after every
    // line would cost more than storing a row; a frame every few hundredths of a second looks the same.
    if (repainted_.isValid() && repainted_.elapsed() < RepaintIntervalMs)
        return;
    // With lines arriving every 10 ms, the first one paints and starts the timer. The ones at 10,
    // 20 and 30 ms are only stored, and the one at 40 ms paints again.
    ListBox1->scrollToBottom();
    // Lets the queued paint and layout events run while the import keeps this thread busy.
    QApplication::processEvents();
    repainted_.start();
}

void TShowInfoForm::SetProgress(int done, int total) {
    ProgressBar1->setRange(0, total);
    ProgressBar1->setValue(done);
    ProgressBar1->show();
}

void TShowInfoForm::AllowClosing() {
    ListBox1->scrollToBottom();
    // Left invalid so that any later AddInfoLine paints at once.
    repainted_.invalidate();
    ProgressBar1->hide();
    BBtnCancel->setEnabled(true);
    setTitleButtons(true);
}

QStringList TShowInfoForm::Lines() const {
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i)
        lines << ListBox1->item(i)->text();
    return lines;
}

void TShowInfoForm::BBtnSaveClick() {
    QString path =
        Messages().saveFileName(QString(), ApplicationDirectory(), QStringLiteral("Txt File (*.txt)"));
    if (path.isEmpty())
        return;
    // A name typed without an extension gets ".txt"; a name with any other suffix keeps it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    // Each line, the last included, is written in GBK with a CRLF ending, prefix and all.
    QStringEncoder gbk("GBK");
    QByteArray bytes;
    for (const QString& line : Lines())
        bytes += QByteArray(gbk.encode(line + QStringLiteral("\r\n")));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        ShowInfo(QStringLiteral("无法保存文件：") + QDir::toNativeSeparators(path));
}

void TShowInfoForm::BBtnCancelClick() {
    close();
}
