#include "account/ShouSureLogin.h"

#include <QGroupBox>
#include <QVBoxLayout>

ShouSureLogin::ShouSureLogin(QWidget *parent) : QWidget(parent)
{
    auto *box = new QGroupBox(QStringLiteral("手动确认登录成功操作"), this);
    box->setStyleSheet(QStringLiteral("QGroupBox::title{color:white}"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
}
