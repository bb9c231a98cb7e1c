/*
 * Builds the about box from the settings. The box shows the title, a version line cut from the
 * title and a web-address link, beside the picture, with a button row below. Clicked links go
 * through info::openOutsideLink. Pressing the mouse on a free spot and moving it drags the window.
 */
#include "info/AboutUsDialog.h"

#include "config/ConfigSk.h"
#include "info/InfoRules.h"
#include "ui/MessageDialogs.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const char kPicture[] = "icon/title/about.ico";
const char kLabelStyle[] = "color:rgb(30,170,60);";
} // namespace

AboutUsDialog::AboutUsDialog(QWidget *parent) : QDialog(parent)
{
    const ConfigSk *settings = ConfigSk::instance();
    const QString title = settings->text(ConfigSk::ShowTitle);

    setWindowIcon(QIcon(QString::fromLatin1(kPicture)));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    msg::setWindowBackground(this, 254, 254, 254);

    m_titleLabel = new QLabel(title);
    QFont titleFont(QStringLiteral("微软雅黑"), 14);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);

    m_sloganLabel = new QLabel(QStringLiteral("方便 快捷 人性化"));
    QFont sloganFont = m_sloganLabel->font();
    sloganFont.setBold(true);
    m_sloganLabel->setFont(sloganFont);
    m_sloganLabel->setContentsMargins(0, 0, 0, 40);

    m_versionLabel = new QLabel(info::versionLabelText(title));

    // This text is empty when the settings hold no address or the agent carries the reserved code,
    // and the label then shows nothing.
    m_webAddressLabel = new QLabel(
        info::webAddressLabelText(settings->text(ConfigSk::ShowUrl), settings->text(ConfigSk::DailiName)));
    m_webAddressLabel->setObjectName(QStringLiteral("webAddressLabel"));
    m_webAddressLabel->setTextFormat(Qt::RichText);
    // A rich-text label reports a clicked link through linkActivated. Only web and mail links are
    // then opened.
    connect(m_webAddressLabel, &QLabel::linkActivated, this,
            [](const QString &link) { info::openOutsideLink(QUrl(link)); });

    // All four text labels get the same green text colour.
    for (QLabel *label : {m_titleLabel, m_sloganLabel, m_versionLabel, m_webAddressLabel})
        label->setStyleSheet(QString::fromLatin1(kLabelStyle));

    m_pictureLabel = new QLabel;
    m_pictureLabel->setPixmap(QPixmap(QString::fromLatin1(kPicture)));

    m_sureButton = new QPushButton(QStringLiteral("确定"));
    msg::setDialogButtonStyle(m_sureButton, QSize(75, 25));
    // The button hides the dialog rather than closing it, so the object stays and can be shown
    // again.
    connect(m_sureButton, &QPushButton::clicked, this, &QWidget::hide);

    auto *textColumn = new QVBoxLayout;
    textColumn->addWidget(m_titleLabel);
    textColumn->addWidget(m_sloganLabel);
    textColumn->addWidget(m_versionLabel);
    textColumn->addWidget(m_webAddressLabel);
    textColumn->addStretch();
    textColumn->setContentsMargins(0, 15, 0, 0);

    auto *topRow = new QHBoxLayout;
    topRow->addLayout(textColumn);
    topRow->addWidget(m_pictureLabel);
    topRow->setContentsMargins(40, 0, 20, 10);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_sureButton);
    buttonRow->setContentsMargins(0, 0, 30, 20);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topRow);
    layout->addLayout(buttonRow);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

void AboutUsDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
    // The offset between the cursor and the window's corner keeps the grab point under the cursor.
    // With the window at (100,100) and a press at (130,110), the offset is (30,10). A move to
    // (230,210) then puts the window at (200,200).
    m_dragOffset = event->globalPos() - pos();
}

void AboutUsDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
}
