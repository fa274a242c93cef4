/*
 * Is the logon dialog. The constructor builds the widgets and, when Korvane.ini is present, reads
 * the title and the remembered users. Enter in the user box moves to the password, and Enter in
 * the password submits. BBtnOKClick checks the input, calls CheckLogon, sets CurUserName, writes
 * LogInfo and posts WM_LOGONOK. It then queues the password offer and accepts. The destructor
 * stores the logged-on user in the history.
 */
#include "ui/logon/tlogonform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "appstate.h"
#include "config/korvanesettings.h"
#include "config/storabletext.h"
#include "data/dmwater.h"
#include "messages.h"
#include "ui/logon/defaultpassword.h"
#include "ui/logon/operatorlog.h"
#include "ui/logon/rememberedusers.h"
#include "ui/messageservice.h"
#include "ui/textinputguard.h"

namespace {
// The password edit takes at most ten characters.
constexpr int MaxPasswordLength = 10;

bool isEnterKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main Return key and the keypad Enter key count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

TLogonForm::TLogonForm(QObject* mainForm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      LblTitle(new QLabel(this)),
      cmbUser(new QComboBox(this)),
      EdtPwd(new QLineEdit(this)),
      BBtnOK(new QPushButton(QStringLiteral("确定"), this)),
      BBtnCancel(new QPushButton(QStringLiteral("取消"), this)),
      mainForm_(mainForm) {
    setObjectName(QStringLiteral("LogonForm"));
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    cmbUser->setObjectName(QStringLiteral("cmbUser"));
    EdtPwd->setObjectName(QStringLiteral("EdtPwd"));
    BBtnOK->setObjectName(QStringLiteral("BBtnOK"));
    BBtnCancel->setObjectName(QStringLiteral("BBtnCancel"));
    buildLayout();

    connect(BBtnOK, &QPushButton::clicked, this, &TLogonForm::BBtnOKClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &TLogonForm::BBtnCancelClick);

    // Without Korvane.ini the default title goes only to the window; the label stays empty and no
    // users are loaded.
    if (!CheckKorvaneIni()) {
        setWindowTitle(KorvaneIni::LogonDefaultTitle);
        return;
    }
    LblTitle->setText(ReadLogonTitle());
    setWindowTitle(LblTitle->text());
    loadRememberedUsers();
}

TLogonForm::~TLogonForm() {
    // Runs on every destruction, a cancel included. Nothing is written while CurUserName is empty
    // or when Korvane.ini is missing.
    if (App().CurUserName.isEmpty() || !CheckKorvaneIni())
        return;
    if (const QString character = FirstUnlistableCharacter(App().CurUserName); !character.isEmpty()) {
        ShowInfo(UnstorableCharacterText(QStringLiteral("用户名称"), character) +
                 QStringLiteral("，未记入登录列表"));
        return;
    }
    // The history is read again here rather than reusing the copy loaded by the constructor.
    WriteLogonHistory(RememberUser(ReadLogonHistory(), App().CurUserName));
}

void TLogonForm::buildLayout() {
    setFixedSize(420, 260);
    QFont titleFont = font();
    titleFont.setPointSize(titleFont.pointSize() + 8);
    titleFont.setBold(true);
    LblTitle->setFont(titleFont);
    LblTitle->setAlignment(Qt::AlignCenter);
    LblTitle->setStyleSheet(QStringLiteral("color: white;"));

    // Editable so that a new name can be typed. NoInsert keeps a typed name out of the list, which
    // only RememberUser adds after a logon.
    cmbUser->setEditable(true);
    cmbUser->setInsertPolicy(QComboBox::NoInsert);
    EdtPwd->setEchoMode(QLineEdit::Password);
    LimitLength(EdtPwd, MaxPasswordLength);
    for (QPushButton* button : {BBtnOK, BBtnCancel}) {
        // With autoDefault off, no button takes Enter as the dialog's default; eventFilter handles
        // Enter instead.
        button->setAutoDefault(false);
        button->setMinimumWidth(80);
    }
    // The filters route the two edits' key presses through eventFilter.
    cmbUser->installEventFilter(this);
    EdtPwd->installEventFilter(this);

    auto* userLabel = new QLabel(QStringLiteral("用户："), this);
    auto* pwdLabel = new QLabel(QStringLiteral("密码："), this);
    for (QLabel* label : {userLabel, pwdLabel})
        label->setStyleSheet(QStringLiteral("color: white;"));

    auto* fields = new QGridLayout;
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(cmbUser, 0, 1);
    fields->addWidget(pwdLabel, 1, 0);
    fields->addWidget(EdtPwd, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBtnOK);
    buttons->addWidget(BBtnCancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(60, 24, 60, 24);
    layout->addWidget(LblTitle);
    layout->addStretch();
    layout->addLayout(fields);
    layout->addSpacing(16);
    layout->addLayout(buttons);
    setTabOrder(cmbUser, EdtPwd);
    setTabOrder(EdtPwd, BBtnOK);
    setTabOrder(BBtnOK, BBtnCancel);
}

void TLogonForm::loadRememberedUsers() {
    const LogonHistory history = ReadLogonHistory();
    if (history.Users.trimmed().isEmpty())
        return;
    cmbUser->addItems(SplitToItems(history.Users));
    // The index is checked against the combo's count after the names have been added. For example,
    // LastUser "2" with three names selects the third name.
    const int index = LastUserIndex(history.LastUser, cmbUser->count());
    if (index == LastUserNotAnInteger)
        ShowInfo(QStringLiteral("上次登录用户索引应为整形"));
    // An index that is out of range or not a number leaves no item selected.
    cmbUser->setCurrentIndex(index >= 0 ? index : -1);
}

void TLogonForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // When a remembered user is preselected, focus goes straight to the password.
    if (cmbUser->currentText().isEmpty())
        cmbUser->setFocus();
    else
        EdtPwd->setFocus();
}

void TLogonForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(76, 126, 206));
    sky.setColorAt(1, QColor(20, 60, 130));
    painter.fillRect(rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    // Three translucent ellipses at the lower right, each 50 px further left, 6 px lower and 15 px
    // narrower: radii 70, 55 and 40 by 20.
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(width() - 60 - i * 50, height() - 30 + i * 6), 70 - i * 15, 20);
}

bool TLogonForm::eventFilter(QObject* watched, QEvent* event) {
    if (isEnterKey(event)) {
        if (watched == cmbUser) {
            EdtPwd->setFocus();
            // Consuming the key keeps the combo from also acting on Enter.
            return true;
        }
        if (watched == EdtPwd) {
            BBtnOKClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TLogonForm::BBtnOKClick() {
    // Only the emptiness check trims; CheckLogon and CurUserName get the texts as typed.
    if (cmbUser->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入登录用户！"));
        cmbUser->setFocus();
        return;
    }
    if (EdtPwd->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入密码"));
        EdtPwd->setFocus();
        return;
    }
    // 1 means no such user and 2 a wrong password. Any other result is taken as a successful
    // logon.
    const int result = DataModule().CheckLogon(cmbUser->currentText(), EdtPwd->text());
    if (result == 1) {
        ShowInfo(QStringLiteral("无此用户！"));
        cmbUser->setFocus();
        return;
    }
    if (result == 2) {
        ShowInfo(QStringLiteral("用户密码错误！"));
        EdtPwd->setFocus();
        return;
    }
    App().CurUserName = cmbUser->currentText();
    WriteOperatorLog(App().CurUserName, LogonLogText);
    hide();
    postMessage(mainForm_, WM_LOGONOK);
    // Queued after WM_LOGONOK, so the question comes once the main window has handled the logon.
    if (UsesDefaultPassword(cmbUser->currentText(), EdtPwd->text()))
        OfferPasswordChangeLater(App().CurUserName, mainForm_);
    // Ends exec() with Accepted, so RunLogon returns true.
    accept();
}

void TLogonForm::BBtnCancelClick() {
    reject();
}

// The dialog lives on the stack, so its destructor, which remembers the user, runs as RunLogon
// returns.
bool RunLogon(QObject* mainForm, QWidget* parent) {
    TLogonForm dialog(mainForm, parent);
    return dialog.exec() == QDialog::Accepted;
}
