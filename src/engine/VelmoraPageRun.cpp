// The runs of the trial engine: start, pause, the choice of mode, page
// collection and the two special runs (detect newest products, imported
// links). The product step itself is in VelmoraPagePost.cpp.

#include "account/CPostWeb.h"
#include "engine/ApplyFilters.h"
#include "engine/ApplyRules.h"
#include "engine/ApplyState.h"
#include "engine/ApplyTexts.h"
#include "engine/EngineTexts.h"
#include "engine/ListingRules.h"
#include "engine/PageCollector.h"
#include "engine/PageScraper.h"
#include "engine/VelmoraPage.h"
#include "extras/ExcelLinkStore.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QDebug>
#include <QLineEdit>

namespace {

constexpr int kInformationIcon = 1;
constexpr int kCriticalIcon = 3;
constexpr int kQuestionIcon = 4;
constexpr int kNewestCycleWaitMs = 200;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const ConfigSk *settings()
{
    return ConfigSk::instance();
}

bool switchOn(ConfigSk::Key key)
{
    return settings()->intValue(key) == 1;
}

int currentDirType()
{
    return settings()->intValue(ConfigSk::DirType);
}

} // namespace

void VelmoraPage::slotSendPostWeb(QMap<QString, CPostWeb *> clients)
{
    for (auto it = clients.constBegin(); it != clients.constEnd(); ++it)
        m_clients.insert(it.key(), it.value());
    engine::setLoggedInAccounts(m_clients.size());
    qDebug() << "slotSendPostWeb__" << clients;
}

void VelmoraPage::slotStartShenQing()
{
    // A login during a run enables the start button again; a click then
    // would start a second run inside the first, so it is ignored.
    if (m_runActive) {
        qDebug() << "start_ignored_run_active";
        return;
    }
    if (switchOn(ConfigSk::ShowKeywordPrice) && m_priceLowEdit && m_priceHighEdit) {
        const int low = engine::readNumber(m_priceLowEdit->text());
        const int high = engine::readNumber(m_priceHighEdit->text());
        if (low >= high) {
            msg::showChoice(kInformationIcon, text(engine::texts::kPrompt),
                            text(engine::texts::kPriceRangeWrong), {text(engine::texts::kOk)});
            return;
        }
        m_priceLow = low;
        m_priceHigh = high;
    }
    m_runActive = true;
    engine::setRunActive(true);
    runApply();
    engine::setRunActive(false);
    m_runActive = false;
}

void VelmoraPage::slotPauseShenQing()
{
    const int answer =
        msg::showChoice(kQuestionIcon, text(engine::texts::kPrompt), text(engine::texts::kPauseQuestion),
                        {text(engine::texts::kOk), text(engine::texts::kCancel)});
    if (answer != 0)
        return;
    engine::setStopRequest(true);
    setStartEnabled(true);
    setPauseEnabled(false);
    setApplyStatusText(text(engine::texts::kPaused));
}

QString VelmoraPage::listingAddress() const
{
    return engine::listingUrl(settings()->siteRoot(), m_fenleistr, m_paixu_type, m_shouyeurl,
                              currentDirType());
}

bool VelmoraPage::detectBoxTicked(const QCheckBox *box) const
{
    return switchOn(ConfigSk::ShowEnumall) && box && box->isChecked();
}

void VelmoraPage::runApply()
{
    // A pause belongs to the run during which it was made.
    engine::setStopRequest(false);
    if (switchOn(ConfigSk::DaoruExcel) && switchOn(ConfigSk::DaoruExcelZhi)) {
        qDebug().noquote() << QStringLiteral("只申请导入的excel链接");
        applyExcelLinks();
        return;
    }
    const QString address = listingAddress();
    setPauseEnabled(true);
    setStartEnabled(false);
    for (CPostWeb *client : qAsConst(m_clients)) {
        if (client)
            client->hideWebView();
    }

    const QString keywords = m_zhiEdit ? m_zhiEdit->text() : QString();
    if (!engine::keywordSearchOn(settings()->intValue(ConfigSk::ShowKeywordZhi), keywords,
                                 currentDirType())) {
        if (detectBoxTicked(m_onlyNewBox)) {
            qDebug().noquote() << QStringLiteral("只检测最新商品");
            applyNewGoods();
            return;
        }
        if (applyAllGoods(address))
            return;
        if (detectBoxTicked(m_afterAllBox)) {
            qDebug().noquote() << QStringLiteral("申请完所有商品_自动进入检测商品模块");
            applyNewGoods();
        }
        return;
    }
    const QStringList urls = engine::keywordSearchUrls(settings()->siteRoot(), keywords);
    for (const QString &url : urls) {
        qDebug().noquote() << QStringLiteral("searchUrl") << url;
        setPauseEnabled(true);
        setStartEnabled(false);
        if (applyAllGoods(url)) {
            qDebug().noquote() << QStringLiteral("停止所有操作222");
            setApplyStatusText(text(engine::texts::kPaused));
            setStartEnabled(true);
            setPauseEnabled(false);
            return;
        }
    }
}

bool VelmoraPage::applyAllGoods(const QString &address)
{
    return engine::PageCollector(*this).applyAllGoods(address);
}

bool VelmoraPage::processListPage(const QString &area)
{
    return engine::PageCollector(*this).processListPage(area);
}

int VelmoraPage::parsePageCount(const QString &html) const
{
    return engine::parsePageCount(html, pageLimitOn(), pageLimitText());
}

void VelmoraPage::applyNewGoods()
{
    const QString root = settings()->siteRoot();
    qDebug().noquote() << QStringLiteral("开始自动检测商品");
    while (!stopRequested()) {
        ConfigSk::waitMs(kNewestCycleWaitMs);
        const int dirType = currentDirType();
        const QString url = engine::newestListingUrl(root, dirType);
        qDebug().noquote() << QStringLiteral("applyNewGoods_url") << url;
        const QString html = fetchListingPage(url, true);
        processListPage(engine::listingArea(html, dirType));
        qDebug().noquote() << QStringLiteral("开始自动检测商品");
    }
    setStartEnabled(true);
    setPauseEnabled(false);
    clearStopRequest();
}

void VelmoraPage::applyExcelLinks()
{
    const int count = engine::PageCollector(*this).fetchPageCount(
        settings()->siteRoot() + QStringLiteral("/free/list"), QStringLiteral("excel"));
    const QStringList okButton{text(engine::texts::kOk)};
    if (count == 0) {
        msg::showChoice(kCriticalIcon, text(engine::texts::kError), text(engine::texts::kParameterError),
                        okButton);
        return;
    }
    qDebug().noquote() << QStringLiteral("excel_number_%1").arg(count);
    const std::optional<QStringList> stored = excel_store::storedLinks();
    if (!stored) {
        msg::showChoice(kCriticalIcon, text(engine::texts::kError), text(engine::texts::kNoImportedLinks),
                        okButton);
        return;
    }
    setStartEnabled(false);
    setPauseEnabled(true);
    qDebug().noquote() << QStringLiteral("excel_post_urllist") << *stored;
    // Every link is applied for; a pause made meanwhile ends with the run.
    for (const QString &link : *stored) {
        if (!link.isEmpty())
            startPost(link);
    }
    setStartEnabled(true);
    clearStopRequest();
    setApplyStatusText(text(engine::texts::kAllApplied));
}
