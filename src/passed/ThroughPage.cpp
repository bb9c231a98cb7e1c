#include "passed/ThroughPage.h"

#include "config/ConfigSk.h"
#include "passed/PassedPageRules.h"
#include "passed/ThroughWebview.h"
#include "platform/Platform.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char kHeaderStyle[] = "QHeaderView::section {background-color:rgb(169,208,241);color: "
                            "black;font-weight:bold;color:rgb(40,40,40);}";
const int kLinkColumn = 2;

void storeBox(ConfigSk::Key key, int state)
{
    ConfigSk::instance()->store(key, state == Qt::Checked ? 1 : 0);
}

} // namespace

ThroughPage::ThroughPage(QWidget *parent) : QWidget(parent), m_beeper(platform::beep)
{
    m_fetchBox = new QCheckBox(QStringLiteral("是否获取已通过的待提交商品"));
    m_fetchBox->setChecked(ConfigSk::instance()->switchOn(ConfigSk::RunDlqNum));
    m_intervalEdit = new QLineEdit(QString::number(ConfigSk::instance()->intValue(ConfigSk::RunSeconds)));
    m_popupBox = new QCheckBox(QStringLiteral("是否弹出已通过待提交商品对话框"));
    m_popupBox->setChecked(ConfigSk::instance()->switchOn(ConfigSk::RunDlqTishi));
    m_soundBox = new QCheckBox(QStringLiteral("是否发出已通过待提交商品提示音"));
    m_soundBox->setChecked(ConfigSk::instance()->switchOn(ConfigSk::RunDlqSound));
    buildTable();

    auto *fetchRow = new QHBoxLayout;
    fetchRow->addWidget(m_fetchBox);
    fetchRow->addWidget(new QLabel(QStringLiteral("间隔")));
    fetchRow->addWidget(m_intervalEdit);
    fetchRow->addWidget(new QLabel(QStringLiteral("秒获取一次")));
    fetchRow->addStretch();
    auto *optionRow = new QHBoxLayout;
    optionRow->addWidget(m_popupBox);
    optionRow->addWidget(m_soundBox);
    optionRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fetchRow);
    layout->addLayout(optionRow);
    layout->addWidget(m_table);

    connect(m_fetchBox, &QCheckBox::stateChanged, this, &ThroughPage::slotDlqNum);
    connect(m_popupBox, &QCheckBox::stateChanged, this, &ThroughPage::slotDlqTishi);
    connect(m_soundBox, &QCheckBox::stateChanged, this, &ThroughPage::slotDlqSound);
    connect(m_intervalEdit, &QLineEdit::textChanged, this, &ThroughPage::slotDlqSeconds);
    connect(m_table, &QTableWidget::doubleClicked, this, &ThroughPage::slotTableDoubleClicked);
}

void ThroughPage::buildTable()
{
    m_table = new QTableWidget(0, 4);
    m_table->setHorizontalHeaderLabels({QStringLiteral("用户名"), QStringLiteral("商品名称"),
                                        QStringLiteral("商品链接(双击可打开)"), QStringLiteral("流程状态")});
    const int widths[] = {150, 220, 180, 100};
    for (int column = 0; column < 4; ++column)
        m_table->setColumnWidth(column, widths[column]);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->horizontalHeader()->setFixedHeight(25);
    m_table->horizontalHeader()->setStyleSheet(QString::fromUtf8(kHeaderStyle));
}

void ThroughPage::setBeeper(std::function<void()> beeper)
{
    m_beeper = std::move(beeper);
}

void ThroughPage::slotSendSucessToThrough(QMap<QString, QString> userpasswdMap)
{
    m_loginQueue = userpasswdMap;
    startNextFetcher();
}

void ThroughPage::slotLoginSucess(QString username, QString)
{
    m_loginQueue.remove(username);
    startNextFetcher();
}

void ThroughPage::startNextFetcher()
{
    if (m_loginQueue.isEmpty())
        return;
    // The smallest account name first; the others follow as logins go through.
    const auto first = m_loginQueue.constBegin();
    auto *fetcher = new ThroughWebview(nullptr, first.key(), first.value());
    m_fetchers << fetcher;
    connect(fetcher, &ThroughWebview::sigSucessThroughSource, this, &ThroughPage::slotSucessThroughSource);
    connect(fetcher, &ThroughWebview::sigLoginSucess, this, &ThroughPage::slotLoginSucess);
    fetcher->slotStartWebview();
}

void ThroughPage::slotSucessThroughSource(QString username, QString source)
{
    QStringList knownKeys;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *name = m_table->item(row, 0);
        const QTableWidgetItem *link = m_table->item(row, kLinkColumn);
        knownKeys << passed::rowKey(name ? name->text() : QString(), link ? link->text() : QString());
    }
    const QList<passed::PassedRow> rows =
        passed::newPassedRows(source, ConfigSk::instance()->siteRoot(), username, knownKeys);
    for (const passed::PassedRow &row : rows) {
        appendRow(username, row.title, row.link, row.status);
        if (m_soundBox->isChecked())
            m_beeper();
    }
    if (!m_popupBox->isChecked())
        return;
    for (const passed::PassedRow &row : rows)
        msg::showMessageWindow(passed::announcementCaption(), passed::announcementText(row.title), this);
}

void ThroughPage::appendRow(const QString &username, const QString &title, const QString &link,
                            const QString &status)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const QString texts[] = {username, title, link, status};
    for (int column = 0; column < 4; ++column) {
        auto *item = new QTableWidgetItem(texts[column]);
        item->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(row, column, item);
    }
    QTableWidgetItem *statusItem = m_table->item(row, 3);
    QFont bold = statusItem->font();
    bold.setBold(true);
    statusItem->setFont(bold);
    statusItem->setForeground(QColor(255, 0, 0));
}

void ThroughPage::slotDlqNum(int value)
{
    storeBox(ConfigSk::RunDlqNum, value);
}

void ThroughPage::slotDlqTishi(int value)
{
    storeBox(ConfigSk::RunDlqTishi, value);
}

void ThroughPage::slotDlqSound(int value)
{
    storeBox(ConfigSk::RunDlqSound, value);
}

void ThroughPage::slotDlqSeconds(QString seconds)
{
    ConfigSk::instance()->store(ConfigSk::RunSeconds, passed::intervalSeconds(seconds));
}

void ThroughPage::slotTableDoubleClicked(QModelIndex index)
{
    if (index.column() != kLinkColumn)
        return;
    const QTableWidgetItem *item = m_table->currentItem();
    if (item)
        platform::openUrl(QUrl(item->text()));
}
