/*
 * ShowManual reads each manual page from the manual directory, joins the readable ones with a
 * dashed separator and shows them in a modal, read-only dialog in the system's fixed-width font.
 * If no page can be read, the first error is shown instead.
 */
#include "mainform/tmanualform.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/appdir.h"
#include "mainform/manualtext.h"
#include "ui/messageservice.h"

TManualForm::TManualForm(const QString& text, QWidget* parent)
    : QDialog(parent),
      MemoManual(new QPlainTextEdit(this)),
      BBtnClose(new QPushButton(QStringLiteral("关闭"), this)) {
    setObjectName(QStringLiteral("ManualForm"));
    setWindowTitle(QStringLiteral("帮助"));
    resize(760, 560);
    MemoManual->setObjectName(QStringLiteral("MemoManual"));
    MemoManual->setReadOnly(true);
    // The pages line up their lists with blanks.
    MemoManual->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoManual->setPlainText(text);
    BBtnClose->setObjectName(QStringLiteral("BBtnClose"));
    connect(BBtnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoManual);
    layout->addLayout(buttons);
}

void ShowManual(QWidget* parent) {
    QStringList pages;
    QString failure;
    // A page that cannot be read is skipped; only the first error is kept, for the case where no
    // page can be read at all.
    for (const QString& name : manual::PageNames()) {
        QString text, error;
        if (manual::ReadManPage(ManualDirectory(), name, &text, &error))
            pages << text;
        else if (failure.isEmpty())
            failure = error;
    }
    if (pages.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    // The pages are joined with a newline, 72 dashes and a blank line.
    const QString separator = QLatin1Char('\n') + QString(72, QLatin1Char('-')) + QStringLiteral("\n\n");
    TManualForm form(pages.join(separator), parent);
    // Modal: returns when the dialog closes, and the form lives on the stack until then.
    form.exec();
}
