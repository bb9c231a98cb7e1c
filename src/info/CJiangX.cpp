/*
 * Builds the daily feedback page and keeps its state in ConfigSk. A click on either mood button
 * goes through a QSignalMapper to slotTurnPage. slotTurnPage asks feedback::judgeClick about the
 * two edits and the stored last-click date. When the click counts, it raises the stored day count
 * and date, then shows the outcome's message and closes the page after a counted or repeated
 * click. Every close, by the window or by Escape through reject, runs closeEvent, which stores the
 * address and password. The "自动保存" box only writes the MailSave switch, which decides whether the
 * stored mailbox is filled in when the page opens.
 */
#include "info/CJiangX.h"

#include "config/ConfigSk.h"
#include "info/FeedbackRules.h"
#include "platform/Platform.h"
#include "ui/CToolButton.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalMapper>
#include <QVBoxLayout>

namespace {

const int kMoodTileHeight = 60;

const char kExplanation[] = "1. 每天点击任意一个按钮参与一次，每天只计一次；<br>"
                            "2. 活动结果在每个月月末通过邮件通知。<br>"
                            "设置发送的邮箱地址(支持163，126，qq邮箱，其他暂不支持):";

CToolButton *moodButton(const char *picture, const char *caption, QWidget *parent)
{
    // Each button is given the row widget as its parent, so the row owns it.
    auto *button = new CToolButton(QString::fromLatin1(picture), parent, kMoodTileHeight);
    button->setText(QString::fromUtf8(caption));
    return button;
}

} // namespace

CJiangX::CJiangX(QWidget *parent) : QDialog(parent)
{
    setFixedSize(443, 310);
    setWindowTitle(QStringLiteral("有奖参与"));
    setWindowIcon(QIcon(QStringLiteral("icon/title/jiang.ico")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    msg::setWindowBackground(this, 255, 255, 255);

    auto *explanation = new QLabel(QString::fromUtf8(kExplanation));
    explanation->setWordWrap(true);

    m_smtpButton = new QPushButton(QStringLiteral("开启smtp方法"));
    msg::setDialogButtonStyle(m_smtpButton, QSize(82, 25));
    // The caption must fit the button's fixed width at any desktop font size.
    QFont smtpFont = m_smtpButton->font();
    smtpFont.setPixelSize(12);
    m_smtpButton->setFont(smtpFont);
    connect(m_smtpButton, &QPushButton::clicked, this, &CJiangX::slotMailUse);
    auto *smtpRow = new QHBoxLayout;
    auto *smtpNote = new QLabel(QStringLiteral("如设置成qq邮箱，请将smtp服务开启，否则我们无法收到"));
    smtpNote->setWordWrap(true);
    smtpRow->addWidget(smtpNote, 1);
    smtpRow->addWidget(m_smtpButton);

    m_addressEdit = new QLineEdit;
    m_addressEdit->setObjectName(QStringLiteral("addressEdit"));
    m_passwdEdit = new QLineEdit;
    m_passwdEdit->setObjectName(QStringLiteral("passwdEdit"));
    m_passwdEdit->setEchoMode(QLineEdit::Password);
    m_saveCheck = new QCheckBox(QStringLiteral("自动保存"));
    m_saveCheck->setObjectName(QStringLiteral("saveCheck"));
    auto *mailRow = new QHBoxLayout;
    mailRow->addWidget(new QLabel(QStringLiteral("邮箱地址:")));
    mailRow->addWidget(m_addressEdit);
    mailRow->addWidget(new QLabel(QStringLiteral("密码:")));
    mailRow->addWidget(m_passwdEdit);
    mailRow->addWidget(m_saveCheck);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(buildMoodRow());
    layout->addWidget(explanation);
    layout->addLayout(smtpRow);
    layout->addLayout(mailRow);

    m_saveCheck->setFocus();
    const ConfigSk *settings = ConfigSk::instance();
    // The stored mailbox is filled in only when the MailSave switch is on.
    if (settings->switchOn(ConfigSk::MailSave)) {
        m_addressEdit->setText(settings->text(ConfigSk::MailAddress));
        m_passwdEdit->setText(settings->text(ConfigSk::MailPasswd));
        m_saveCheck->setChecked(true);
    }
    // The box is connected only after the stored state is set, so ticking it while loading does
    // not write MailSave back to the file.
    connect(m_saveCheck, &QCheckBox::stateChanged, this, &CJiangX::slotSaveMailCheck);
}

QWidget *CJiangX::buildMoodRow()
{
    auto *row = new QWidget;
    CToolButton *laugh =
        moodButton("icon/sysButton/Laugh.ico1", "<font color='blue' size=6><B>今天很给力</B></font>", row);
    laugh->setObjectName(QStringLiteral("laughButton"));
    CToolButton *sad =
        moodButton("icon/sysButton/Sad.ico1", "<font color='blue' size=6><B>今天不给力</B></font>", row);
    sad->setObjectName(QStringLiteral("sadButton"));

    // The mapper turns each button's click into a key, "0" for the laugh button and "1" for the
    // sad one, and delivers it through mappedString. Its parent is the dialog.
    auto *mapper = new QSignalMapper(this);
    mapper->setMapping(laugh, QStringLiteral("0"));
    mapper->setMapping(sad, QStringLiteral("1"));
    connect(laugh, &CToolButton::myToolClicked, mapper, qOverload<>(&QSignalMapper::map));
    connect(sad, &CToolButton::myToolClicked, mapper, qOverload<>(&QSignalMapper::map));
    connect(mapper, &QSignalMapper::mappedString, this, &CJiangX::slotTurnPage);

    // The number between the buttons starts from the count stored in the settings.
    m_countLabel = new QLabel(feedback::countText(ConfigSk::instance()->intValue(ConfigSk::MailClicknum)));
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setAlignment(Qt::AlignCenter);

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(laugh);
    layout->addWidget(m_countLabel, 1);
    layout->addWidget(sad);
    return row;
}

void CJiangX::slotSaveMailCheck(int state)
{
    // File only: the page opens filled or empty from the next start on.
    ConfigSk::instance()->storeInFile(ConfigSk::MailSave, state != 0 ? 1 : 0);
}

void CJiangX::slotTurnPage(const QString &)
{
    ConfigSk *settings = ConfigSk::instance();
    const QDate today = QDate::currentDate();
    const feedback::ClickOutcome outcome = feedback::judgeClick(
        m_addressEdit->text(), m_passwdEdit->text(), settings->date(ConfigSk::MailClickdate), today);
    if (outcome == feedback::ClickOutcome::Counted) {
        // The new count is read from the settings at the moment of the click. With 4 stored, both
        // the label and the settings become 5, and the stored date becomes today.
        const int clicks = settings->intValue(ConfigSk::MailClicknum) + 1;
        m_countLabel->setText(feedback::countText(clicks));
        settings->store(ConfigSk::MailClicknum, clicks);
        settings->store(ConfigSk::MailClickdate, today);
    }
    msg::showMessage(QStringLiteral("提示"), feedback::messageFor(outcome), this);
    // After a missing or unsupported mailbox the page stays open, so the user can correct the
    // fields.
    if (outcome == feedback::ClickOutcome::AlreadyToday || outcome == feedback::ClickOutcome::Counted)
        close();
}

void CJiangX::slotMailUse()
{
    // The pages open one after another: the SMTP help page first, then the mailbox's home page.
    for (const QUrl &page : feedback::smtpHelpPages())
        platform::openUrl(page);
}

void CJiangX::reject()
{
    // QDialog's own reject would hide the page without a close event. close() sends Escape through
    // closeEvent, so the mailbox is stored then too.
    close();
}

void CJiangX::closeEvent(QCloseEvent *event)
{
    // Stored whether or not "自动保存" is checked; the file keeps the texts as
    // typed, memory the trimmed texts.
    ConfigSk *settings = ConfigSk::instance();
    const QString address = m_addressEdit->text();
    const QString password = m_passwdEdit->text();
    settings->store(ConfigSk::MailAddress, address);
    settings->store(ConfigSk::MailPasswd, password);
    settings->setInMemory(ConfigSk::MailAddress, address.trimmed());
    settings->setInMemory(ConfigSk::MailPasswd, password.trimmed());
    // Accepting the event lets the close go ahead.
    event->accept();
}
