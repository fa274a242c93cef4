/*
 * Builds the rights dialog from the rights table: one group box per RightGroup and one check box
 * per RightDefinition placed in its group, ticked from the rights string of the edit it was opened
 * for. OK turns the ticked boxes back into a complete rights string written into that edit; Cancel
 * leaves the edit untouched. rightBoxes is filled in the order of RightDefinitions, and both the
 * initial ticking and OK depend on that index pairing.
 */
#include "ui/users/tsetauthform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/users/rights.h"

TSetAuthForm::TSetAuthForm(QLineEdit* authEdit, QWidget* parent)
    : QDialog(parent),
      cbAll(new QCheckBox(QStringLiteral("全部选中"), this)),
      BBtnOK(new QPushButton(QStringLiteral("确定"), this)),
      BBtnCancel(new QPushButton(QStringLiteral("取消"), this)),
      authEdit_(authEdit) {
    setObjectName(QStringLiteral("SetAuthForm"));
    setWindowTitle(QStringLiteral("用户设置权限"));
    cbAll->setObjectName(QStringLiteral("cbAll"));
    BBtnOK->setObjectName(QStringLiteral("BBtnOK"));
    BBtnCancel->setObjectName(QStringLiteral("BBtnCancel"));

    auto* groupsLayout = new QHBoxLayout;
    QVector<QVBoxLayout*> groupLayouts;
    for (const RightGroup& group : RightGroups()) {
        auto* box = new QGroupBox(group.caption, this);
        box->setObjectName(group.box);
        groupLayouts << new QVBoxLayout(box);
        groupsLayout->addWidget(box, 0, Qt::AlignTop);
    }
    for (const RightDefinition& right : RightDefinitions()) {
        auto* check = new QCheckBox(right.caption, this);
        check->setObjectName(right.checkBox);
        // Groups count from 1, so a definition's group picks layout group - 1; it must lie between
        // 1 and the number of groups.
        groupLayouts.at(right.right.group - 1)->addWidget(check);
        rightBoxes << check;
    }
    for (QVBoxLayout* layout : groupLayouts)
        layout->addStretch();

    // Any text is accepted: malformed or missing parts simply leave their boxes unticked.
    const QVector<Right> granted = GrantedRights(authEdit_->text());
    for (int i = 0; i < rightBoxes.size(); ++i)
        rightBoxes.at(i)->setChecked(granted.contains(RightDefinitions().at(i).right));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbAll);
    buttons->addStretch();
    buttons->addWidget(BBtnOK);
    buttons->addWidget(BBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groupsLayout);
    layout->addLayout(buttons);

    // clicked fires only on the operator's click, not when the program ticks boxes.
    connect(cbAll, &QCheckBox::clicked, this, &TSetAuthForm::cbAllClick);
    connect(BBtnOK, &QPushButton::clicked, this, &TSetAuthForm::BBtnOKClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetAuthForm::cbAllClick(bool checked) {
    // Unticking "all" clears nothing; it only ticks every box, and it is not updated when single
    // boxes change.
    if (!checked)
        return;
    for (QCheckBox* box : rightBoxes)
        box->setChecked(true);
}

void TSetAuthForm::BBtnOKClick() {
    QVector<Right> ticked;
    for (int i = 0; i < rightBoxes.size(); ++i) {
        if (rightBoxes.at(i)->isChecked())
            ticked << RightDefinitions().at(i).right;
    }
    // The string is written in full, so a short string read at opening comes back with every group
    // present.
    authEdit_->setText(BuildRightsString(ticked));
    accept();
}

void ShowSetAuth(QLineEdit* authEdit, QWidget* parent) {
    TSetAuthForm dialog(authEdit, parent);
    dialog.exec();
}
