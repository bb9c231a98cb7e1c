/*
 * Builds the apply panel: a group box holding the start and pause buttons. It forwards each click
 * as a signal and registers both buttons with the application state, which enables and disables
 * them from then on.
 */
#include "engine/ShenQingPage.h"

#include "state/AppState.h"
#include "ui/MessageDialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ShenQingPage::ShenQingPage(QWidget *parent) : QWidget(parent)
{
    auto *box = new QGroupBox(QStringLiteral("申请操作"), this);
    box->setStyleSheet(QStringLiteral("QGroupBox::title{color:white}"));

    m_startButton = new QPushButton(QStringLiteral("开始申请"), box);
    m_pauseButton = new QPushButton(QStringLiteral("暂停申请"), box);
    for (QPushButton *button : {m_startButton, m_pauseButton}) {
        msg::setDialogButtonStyle(button, QSize(72, 25));
        // Both buttons start disabled; slotLogSucToBtnState enables only Start.
        button->setEnabled(false);
    }
    connect(m_startButton, &QPushButton::clicked, this, &ShenQingPage::slotStartShenQing);
    connect(m_pauseButton, &QPushButton::clicked, this, &ShenQingPage::slotPauseShenQing);

    auto *row = new QHBoxLayout(box);
    row->addWidget(m_startButton, 0, Qt::AlignCenter);
    row->addWidget(m_pauseButton, 0, Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);

    // Registered after both buttons exist and are styled.
    state::registerApplyButtons(m_startButton, m_pauseButton);
}

void ShenQingPage::slotLogSucToBtnState()
{
    // Only Start is enabled; Pause keeps whatever state it had.
    m_startButton->setEnabled(true);
}

void ShenQingPage::slotStartShenQing()
{
    emit sigStartShenqing();
}

void ShenQingPage::slotPauseShenQing()
{
    emit sigPauseShenqing();
}
