/*
 * A modal dialog that edits the saved SIP settings and shows the line's registration while it is
 * open. The constructor builds the widgets, fills them from SipSettings::Load and follows the
 * line's stateChanged. typed() reads the widgets back into a SipSettings, and saving writes that
 * out and restarts the line with it. The form keeps only a pointer to the line, so the line must
 * outlive the dialog.
 */
#include "callerid/sip/tsiplineform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "callerid/sip/sipline.h"
#include "callerid/sip/sipsettings.h"
#include "callerid/sip/sipstatus.h"
#include "ui/messageservice.h"

namespace {

// Sets the Qt object name and hands the same widget back, so each member is created, parented and
// named in one expression of the member list.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

// Members are initialised in their declaration order, with line_ last; every widget gets this
// dialog as parent and is deleted with it.
TSipLineForm::TSipLineForm(SipLine* line, QWidget* parent)
    : QDialog(parent),
      ChkEnabled(named(new QCheckBox(QStringLiteral("启用SIP线路"), this), "ChkEnabled")),
      EdtRegistrar(named(new QLineEdit(this), "EdtRegistrar")),
      EdtPort(named(new QSpinBox(this), "EdtPort")),
      EdtAccount(named(new QLineEdit(this), "EdtAccount")),
      EdtAuthName(named(new QLineEdit(this), "EdtAuthName")),
      EdtPassword(named(new QLineEdit(this), "EdtPassword")),
      CmbTransport(named(new QComboBox(this), "CmbTransport")),
      EdtCaFile(named(new QLineEdit(this), "EdtCaFile")),
      EdtPrefixRules(named(new QLineEdit(this), "EdtPrefixRules")),
      EdtExtensions(named(new QLineEdit(this), "EdtExtensions")),
      EdtRegisterSeconds(named(new QSpinBox(this), "EdtRegisterSeconds")),
      LblState(named(new QLabel(this), "LblState")),
      LblLocalAddress(named(new QLabel(this), "LblLocalAddress")),
      BBtnSave(named(new QPushButton(QStringLiteral("保存"), this), "BBtnSave")),
      BBtnClose(named(new QPushButton(QStringLiteral("关闭"), this), "BBtnClose")),
      line_(line) {
    setObjectName(QStringLiteral("SipLineForm"));
    setWindowTitle(QStringLiteral("SIP线路设置"));
    EdtPort->setRange(1, 65535);
    // The spin box holds the registration lifetime inside the bounds SipSettings declares, so
    // typed() cannot return a lifetime outside them.
    EdtRegisterSeconds->setRange(SipSettings::MinRegisterSeconds, SipSettings::MaxRegisterSeconds);
    EdtPassword->setEchoMode(QLineEdit::Password);
    // The combo's items are the transport names; showSettings finds an item by SipTransportName
    // and typed() maps the text back with SipTransportFromName, so the two must stay each other's
    // inverse.
    for (const SipTransport transport : {SipTransport::Udp, SipTransport::Tcp, SipTransport::Tls})
        CmbTransport->addItem(SipTransportName(transport));
    EdtAccount->setPlaceholderText(QStringLiteral("8001 或 8001@voip.example.com"));
    EdtAuthName->setPlaceholderText(QStringLiteral("与账号相同时不填"));
    EdtCaFile->setPlaceholderText(QStringLiteral("TLS：PBX自签名时填其证书文件"));
    EdtPrefixRules->setPlaceholderText(QStringLiteral("例：9=;"));
    EdtExtensions->setPlaceholderText(QStringLiteral("例：800-899"));
    LblState->setWordWrap(true);

    // Column 0 holds the captions and column 1 the fields, one pair per row.
    auto* layout = new QGridLayout(this);
    int row = 0;
    layout->addWidget(ChkEnabled, row++, 1);
    // Captures row by reference, so each call takes the next row; ChkEnabled has row 0 on its own.
    const auto add = [&](const QString& caption, QWidget* field) {
        layout->addWidget(new QLabel(caption, this), row, 0);
        layout->addWidget(field, row++, 1);
    };
    add(QStringLiteral("服务器地址："), EdtRegistrar);
    add(QStringLiteral("端口："), EdtPort);
    add(QStringLiteral("传输方式："), CmbTransport);
    add(QStringLiteral("服务器证书："), EdtCaFile);
    add(QStringLiteral("账号："), EdtAccount);
    add(QStringLiteral("认证用户名："), EdtAuthName);
    add(QStringLiteral("密码："), EdtPassword);
    add(QStringLiteral("号码前缀规则："), EdtPrefixRules);
    add(QStringLiteral("分机号范围："), EdtExtensions);
    add(QStringLiteral("注册有效期（秒）："), EdtRegisterSeconds);
    add(QStringLiteral("注册状态："), LblState);
    add(QStringLiteral("本机地址："), LblLocalAddress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBtnSave);
    buttons->addWidget(BBtnClose);
    // The buttons span both columns of the row after the last field.
    layout->addLayout(buttons, row, 0, 1, 2);

    connect(BBtnSave, &QPushButton::clicked, this, &TSipLineForm::BBtnSaveClick);
    // Closing only accepts the dialog; nothing typed is written.
    connect(BBtnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The port follows the transport while it is the other transport's usual one.
    connect(CmbTransport, &QComboBox::currentIndexChanged, this, [this] {
        // Runs after the index has changed, so typed() already sees the new transport. Moving to
        // TLS while the port is DefaultPort sets DefaultTlsPort; moving away from TLS while it is
        // DefaultTlsPort sets DefaultPort back. Any other port the operator typed is left alone.
        const bool tls = typed().transport == SipTransport::Tls;
        if (EdtPort->value() == (tls ? SipSettings::DefaultPort : SipSettings::DefaultTlsPort))
            EdtPort->setValue(tls ? SipSettings::DefaultTlsPort : SipSettings::DefaultPort);
    });
    // The dialog is the connection's context object, so the connection ends when the dialog is
    // destroyed.
    connect(line_, &SipLine::stateChanged, this, &TSipLineForm::showState);
    // Loads before the first showState, so the fields show the saved settings and the label shows
    // the line's current state without waiting for a signal.
    showSettings(SipSettings::Load());
    showState();
}

void TSipLineForm::showSettings(const SipSettings& settings) {
    ChkEnabled->setChecked(settings.enabled);
    EdtRegistrar->setText(settings.registrar);
    // The transport is set before the port: changing the transport may move the port, and the
    // saved port set next overrides that move.
    CmbTransport->setCurrentIndex(CmbTransport->findText(SipTransportName(settings.transport)));
    EdtPort->setValue(settings.port);
    EdtAccount->setText(settings.account);
    EdtAuthName->setText(settings.authName);
    EdtPassword->setText(settings.password);
    EdtCaFile->setText(settings.caFile);
    EdtPrefixRules->setText(settings.prefixRules);
    EdtExtensions->setText(settings.extensions);
    EdtRegisterSeconds->setValue(settings.registerSeconds);
}

// Builds new settings from the widgets alone; registrar, account, auth name and CA file are
// trimmed, while password, prefix rules and extensions stay exactly as typed.
SipSettings TSipLineForm::typed() const {
    SipSettings settings;
    settings.enabled = ChkEnabled->isChecked();
    settings.registrar = EdtRegistrar->text().trimmed();
    settings.port = EdtPort->value();
    settings.account = EdtAccount->text().trimmed();
    settings.authName = EdtAuthName->text().trimmed();
    settings.password = EdtPassword->text();
    settings.transport = SipTransportFromName(CmbTransport->currentText());
    settings.caFile = EdtCaFile->text().trimmed();
    settings.prefixRules = EdtPrefixRules->text();
    settings.extensions = EdtExtensions->text();
    settings.registerSeconds = EdtRegisterSeconds->value();
    return settings;
}

// Off and Registering get their words here because SipLineStatusText gives an empty string for
// them.
void TSipLineForm::showState() {
    switch (line_->state()) {
        case SipLine::State::Off:
            LblState->setText(QStringLiteral("未启用"));
            break;
        case SipLine::State::Registering:
            LblState->setText(QStringLiteral("正在注册…"));
            break;
        default:
            LblState->setText(SipLineStatusText(line_->state(), line_->reason()));
            break;
    }
    // The address is known once the line listens, which is before its first answer.
    LblLocalAddress->setText(line_->localAddress());
}

// Saved or not, what was typed stays in the window; a saved line starts again with it.
void TSipLineForm::BBtnSaveClick() {
    const SipSettings settings = typed();
    QString error;
    // On failure nothing reaches the line, and error holds the reason shown to the operator.
    if (!settings.save(&error)) {
        ShowInfo(QStringLiteral("SIP线路设置没有保存：") + error);
        return;
    }
    // A line switched off stops here.
    line_->start(settings);
    // Refreshes the label at once instead of waiting for the line's next stateChanged.
    showState();
}

// The dialog lives on the stack: exec blocks until it closes, and its connection to the line goes
// with it.
void ShowSipLineForm(SipLine* line, QWidget* parent) {
    TSipLineForm form(line, parent);
    form.exec();
}
