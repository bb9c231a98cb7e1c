/*
 * The passed tab. The constructor loads the four options from ConfigSk, and each later change is
 * stored back. Accounts arrive as a name-to-password map, and a ThroughWebview is created for the
 * smallest queued name; each reported login removes that name and starts the next, so fetchers log
 * in one after another. Every passed-list page a fetcher hands over is checked against the keys
 * already in the table, and its new rows are appended, beeped and, when chosen, announced in
 * offset message windows.
 */
#include "passed/ThroughPage.h"

#include "config/ConfigSk.h"
#include "passed/PassedPageRules.h"
#include "passed/ThroughWebview.h"
#include "platform/Platform.h"
#include "ui/ColumnFitter.h"
#include "ui/FieldWidth.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Both the known-key lookup and the double-click handler read the link from this column, so it
// must match the header order set in buildTable.
const int kLinkColumn = 2;
// Periods up to a day (86400 seconds) show whole.
const int kIntervalDigits = 5;
// A typed period reaches running fetchers this long after the last keystroke.
const int kPeriodSettleMs = 1000;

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
    m_intervalEdit->setObjectName(QStringLiteral("intervalEdit"));
    ui::fitNumberField(m_intervalEdit, kIntervalDigits);
    m_popupBox = new QCheckBox(QStringLiteral("是否弹出已通过待提交商品对话框"));
    m_popupBox->setChecked(ConfigSk::instance()->switchOn(ConfigSk::RunDlqTishi));
    m_soundBox = new QCheckBox(QStringLiteral("是否发出已通过待提交商品提示音"));
    m_soundBox->setChecked(ConfigSk::instance()->switchOn(ConfigSk::RunDlqSound));
    m_fetchTimesLabel = new QLabel;
    m_fetchTimesLabel->setObjectName(QStringLiteral("fetchTimesLabel"));
    // Single-shot and restarted by every keystroke, so a typed period reaches running fetchers
    // only after a second with no typing: typing "120" re-arms them once, not three times.
    m_periodSettle = new QTimer(this);
    m_periodSettle->setSingleShot(true);
    m_periodSettle->setInterval(kPeriodSettleMs);
    connect(m_periodSettle, &QTimer::timeout, this, &ThroughPage::applyPeriodToFetchers);
    buildTable();
    slotShowFetchTimes();

    auto *fetchRow = new QHBoxLayout;
    fetchRow->addWidget(m_fetchBox);
    fetchRow->addWidget(new QLabel(QStringLiteral("间隔")));
    fetchRow->addWidget(m_intervalEdit);
    fetchRow->addWidget(new QLabel(QStringLiteral("秒获取一次")));
    fetchRow->addSpacing(20);
    fetchRow->addWidget(m_fetchTimesLabel);
    fetchRow->addStretch();
    auto *optionRow = new QHBoxLayout;
    optionRow->addWidget(m_popupBox);
    optionRow->addWidget(m_soundBox);
    optionRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fetchRow);
    layout->addLayout(optionRow);
    layout->addWidget(m_table);

    // The boxes and the edit get their stored values before these connections exist, so loading
    // them stores nothing and starts no fetch.
    connect(m_fetchBox, &QCheckBox::stateChanged, this, &ThroughPage::slotDlqNum);
    connect(m_popupBox, &QCheckBox::stateChanged, this, &ThroughPage::slotDlqTishi);
    connect(m_soundBox, &QCheckBox::stateChanged, this, &ThroughPage::slotDlqSound);
    connect(m_intervalEdit, &QLineEdit::textChanged, this, &ThroughPage::slotDlqSeconds);
    connect(m_table, &QTableWidget::doubleClicked, this, &ThroughPage::slotTableDoubleClicked);
}

void ThroughPage::buildTable()
{
    m_table = new QTableWidget(0, 4);
    m_table->horizontalHeader()->setObjectName(QStringLiteral("tableHeader"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("用户名"), QStringLiteral("商品名称"),
                                        QStringLiteral("商品链接(双击可打开)"), QStringLiteral("流程状态")});
    new ColumnFitter(m_table, {150, 220, 180, 100});
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->horizontalHeader()->setFixedHeight(25);
}

void ThroughPage::setBeeper(std::function<void()> beeper)
{
    m_beeper = std::move(beeper);
}

void ThroughPage::slotSendSucessToThrough(QMap<QString, QString> userpasswdMap)
{
    // The map replaces any queue left from an earlier call, and only one fetcher is started here;
    // the others start from slotLoginSucess.
    m_loginQueue = userpasswdMap;
    startNextFetcher();
}

void ThroughPage::slotLoginSucess(QString username, QString)
{
    // Removing the name that just logged in moves the next smallest name to the front of the map
    // for startNextFetcher.
    m_loginQueue.remove(username);
    // A fresh login need not wait a whole period for its passed list.
    auto *fetcher = qobject_cast<ThroughWebview *>(sender());
    // When the slot is called directly, sender() is null or not a fetcher; then no fetch starts,
    // but the queue still advances.
    if (fetcher && m_fetchBox->isChecked())
        fetcher->fetchNow();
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
    connect(fetcher, &ThroughWebview::sigFetchTimesChanged, this, &ThroughPage::slotShowFetchTimes);
    fetcher->slotStartWebview();
    // The fetcher's constructor emitted sigFetchTimesChanged before this connection existed, so
    // the label is refreshed here for its next time and the new count.
    slotShowFetchTimes();
}

void ThroughPage::slotShowFetchTimes()
{
    passed::FetchTimes times;
    times.fetchOn = m_fetchBox->isChecked();
    times.fetchers = m_fetchers.size();
    // Across all fetchers the label takes the latest last load and the earliest next period,
    // skipping invalid times.
    for (const ThroughWebview *fetcher : qAsConst(m_fetchers)) {
        if (fetcher->lastFetch().isValid() && (!times.last.isValid() || fetcher->lastFetch() > times.last))
            times.last = fetcher->lastFetch();
        if (fetcher->nextFetch().isValid() && (!times.next.isValid() || fetcher->nextFetch() < times.next))
            times.next = fetcher->nextFetch();
    }
    m_fetchTimesLabel->setText(passed::fetchTimesText(times));
}

void ThroughPage::slotSucessThroughSource(QString username, QString source)
{
    // Known keys are rebuilt from the table for every page, so rows added from any account's
    // earlier pages are skipped. A missing cell counts as empty text.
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
        // One tone per new row: a page with three new products beeps three times.
        if (m_soundBox->isChecked())
            m_beeper();
    }
    if (!m_popupBox->isChecked())
        return;
    for (const passed::PassedRow &row : rows)
        showAnnouncement(row.title);
}

void ThroughPage::showAnnouncement(const QString &title)
{
    QList<int> held;
    // Entries whose window was deleted (the QPointer is null) or is hidden are dropped, which
    // frees their places for reuse.
    for (auto it = m_popups.begin(); it != m_popups.end();) {
        if (it->first && it->first->isVisible()) {
            held << it->second;
            ++it;
        } else {
            it = m_popups.erase(it);
        }
    }
    const int place = passed::freePopupPlace(held);
    QWidget *window =
        msg::showMessageWindow(passed::announcementCaption(), passed::announcementText(title), this);
    // The offset is added to wherever the message window opened; place 2 moves it 56 right and 56
    // down.
    window->move(window->pos() + passed::popupOffset(place));
    m_popups.append({QPointer<QWidget>(window), place});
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
        item->setToolTip(texts[column]);
        m_table->setItem(row, column, item);
    }
    // Only the status cell, column 3, gets the bold red font; all four cells are centred and carry
    // their full text as tooltip.
    QTableWidgetItem *statusItem = m_table->item(row, 3);
    QFont bold = statusItem->font();
    bold.setBold(true);
    statusItem->setFont(bold);
    statusItem->setForeground(QColor(255, 0, 0));
}

void ThroughPage::slotDlqNum(int value)
{
    // Unticking only stores 0: each fetcher reads the stored switch when its period begins and
    // then skips the load.
    storeBox(ConfigSk::RunDlqNum, value);
    // Ticking the box fetches at once instead of a period later; fetchers
    // still logging in fetch when their login goes through.
    if (value == Qt::Checked) {
        for (ThroughWebview *fetcher : qAsConst(m_fetchers)) {
            if (fetcher->loggedIn())
                fetcher->fetchNow();
        }
    }
    slotShowFetchTimes();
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
    // The cleaned value is stored at once (empty text stores 120), while the edit keeps what was
    // typed.
    ConfigSk::instance()->store(ConfigSk::RunSeconds, passed::intervalSeconds(seconds));
    m_periodSettle->start();
}

void ThroughPage::applyPeriodToFetchers()
{
    // The value is read back from ConfigSk rather than from the edit, so text that is no number
    // applies 120.
    const int seconds = ConfigSk::instance()->intValue(ConfigSk::RunSeconds);
    for (ThroughWebview *fetcher : qAsConst(m_fetchers))
        fetcher->setPeriodSeconds(seconds);
    slotShowFetchTimes();
}

void ThroughPage::slotTableDoubleClicked(QModelIndex index)
{
    if (index.column() != kLinkColumn)
        return;
    // The link is taken from the current item rather than from index; only the clicked column is
    // checked.
    const QTableWidgetItem *item = m_table->currentItem();
    if (item)
        platform::openUrl(QUrl(item->text()));
}
