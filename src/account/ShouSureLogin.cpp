/*
 * Builds a side panel with one button. Its click enables the start action and turns the status
 * label of DuoUserLogin and DanUserLogin from a logging-in text into the logged-in text.
 */
#include "account/ShouSureLogin.h"

#include "account/DanUserLogin.h"
#include "account/DuoUserLogin.h"
#include "account/LoginTexts.h"
#include "state/AppState.h"
#include "ui/MessageDialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void confirmLabel(QLabel *label)
{
    // A null label is skipped. Only text containing the logging-in word is replaced, so any other
    // status stays as it is.
    if (label && label->text().contains(account::texts::loggingInWord()))
        label->setText(account::texts::statusLoggedIn());
}

} // namespace

ShouSureLogin::ShouSureLogin(QWidget *parent) : QWidget(parent)
{
    auto *box = new QGroupBox(QStringLiteral("手动确认登录成功操作"), this);
    box->setStyleSheet(QStringLiteral("QGroupBox::title{color:white}"));
    m_sureButton = new QPushButton(QStringLiteral("确定登录成功"), box);
    msg::setDialogButtonStyle(m_sureButton, QSize(85, 25));
    connect(m_sureButton, &QPushButton::clicked, this, &ShouSureLogin::slotSureLoginSucess);
    auto *row = new QHBoxLayout(box);
    row->addWidget(m_sureButton, 0, Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
}

void ShouSureLogin::slotSureLoginSucess()
{
    state::setStartEnabled(true);
    confirmLabel(DuoUserLogin::statusLabel());
    confirmLabel(DanUserLogin::statusLabel());
}
