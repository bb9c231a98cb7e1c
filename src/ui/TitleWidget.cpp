/*
 * Builds the title bar: a title label on the left, a stretch, then the minimise and close picture
 * buttons at the top right, in a strip 20 pixels high. The minimise click is passed on unchanged
 * as sigShowMin for the owning window to handle, and the close click ends the whole process.
 */
#include "ui/TitleWidget.h"

#include "app/ProcessEnd.h"
#include "ui/PushButton2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TitleWidget::TitleWidget(QWidget *parent) : QWidget(parent)
{
    auto *minButton = new PushButton2(this);
    auto *closeButton = new PushButton2(this);
    minButton->setObjectName(QStringLiteral("minButton"));
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(minButton, &PushButton2::clicked, this, &TitleWidget::sigShowMin);
    connect(closeButton, &PushButton2::clicked, this, &TitleWidget::slotCloseApp);

    // setPicName also fixes each button's size to its normal picture, so the pictures decide the
    // buttons' sizes.
    minButton->setPicName(QStringLiteral("icon/sysButton/min"));
    minButton->setToolTip(QStringLiteral("最小化"));
    closeButton->setPicName(QStringLiteral("icon/sysButton/close"));
    closeButton->setToolTip(QStringLiteral("关闭"));

    // The label is created here, before any setTitle or title call can reach it.
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));

    auto *row = new QHBoxLayout;
    row->addWidget(m_titleLabel, 0, Qt::AlignRight);
    row->addStretch();
    row->addWidget(minButton, 0, Qt::AlignTop);
    row->addWidget(closeButton, 0, Qt::AlignTop);
    row->setSpacing(0);
    row->setContentsMargins(12, 0, 5, 0);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    setFixedHeight(20);
}

void TitleWidget::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

QString TitleWidget::title() const
{
    return m_titleLabel->text();
}

void TitleWidget::slotCloseApp()
{
    app::endProcess(-1);
}
