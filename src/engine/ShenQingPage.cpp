#include "engine/ShenQingPage.h"

#include <QGroupBox>
#include <QVBoxLayout>

ShenQingPage::ShenQingPage(QWidget *parent) : QWidget(parent)
{
    auto *box = new QGroupBox(QStringLiteral("申请操作"), this);
    box->setStyleSheet(QStringLiteral("QGroupBox::title{color:white}"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
}
