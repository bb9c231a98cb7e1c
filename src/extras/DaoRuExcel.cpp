#include "extras/DaoRuExcel.h"

#include <QGroupBox>
#include <QVBoxLayout>

DaoRuExcel::DaoRuExcel(QWidget *parent) : QWidget(parent)
{
    auto *box = new QGroupBox(QStringLiteral("excel导入链接"), this);
    box->setStyleSheet(QStringLiteral("QGroupBox::title{color:white}"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
}
