// The trial page's side of a run: start, pause, the run's choices, and the
// run members that forward to engine::ApplyRun.

#include "account/CPostWeb.h"
#include "engine/ApplyFilters.h"
#include "engine/ApplyRun.h"
#include "engine/ApplyTexts.h"
#include "engine/EngineTexts.h"
#include "engine/ListingRules.h"
#include "engine/PageScraper.h"
#include "engine/VelmoraPage.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QDebug>
#include <QLineEdit>

namespace {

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
    m_run->addClients(clients);
    qDebug() << "slotSendPostWeb__" << clients;
}

void VelmoraPage::slotStartShenQing()
{
    // A login during a run enables the start button again; a click then
    // would start a second run inside the first, so it is ignored.
    if (m_run->active()) {
        qDebug() << "start_ignored_run_active";
        return;
    }
    if (switchOn(ConfigSk::ShowKeywordPrice) && m_priceLowEdit && m_priceHighEdit) {
        const int low = engine::readNumber(m_priceLowEdit->text());
        const int high = engine::readNumber(m_priceHighEdit->text());
        if (low >= high) {
            msg::showChoice(msg::Icon::Information, text(engine::texts::kPrompt),
                            text(engine::texts::kPriceRangeWrong), {text(engine::texts::kOk)});
            return;
        }
        m_priceLow = low;
        m_priceHigh = high;
    }
    m_run->start();
}

void VelmoraPage::slotPauseShenQing()
{
    const int answer = msg::showChoice(msg::Icon::Question, text(engine::texts::kPrompt),
                                       text(engine::texts::kPauseQuestion),
                                       {text(engine::texts::kOk), text(engine::texts::kCancel)});
    if (answer != 0)
        return;
    m_run->pause();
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

QString VelmoraPage::keywordText() const
{
    return m_zhiEdit ? m_zhiEdit->text() : QString();
}

bool VelmoraPage::detectOnlyNew() const
{
    return detectBoxTicked(m_onlyNewBox);
}

bool VelmoraPage::detectAfterAll() const
{
    return detectBoxTicked(m_afterAllBox);
}

int VelmoraPage::parsePageCount(const QString &html) const
{
    return engine::parsePageCount(html, pageLimitOn(), pageLimitText());
}

void VelmoraPage::runApply()
{
    m_run->runApply();
}

bool VelmoraPage::applyAllGoods(const QString &address)
{
    return m_run->applyAllGoods(address);
}

bool VelmoraPage::processListPage(const QString &area)
{
    return m_run->processListPage(area);
}

void VelmoraPage::applyNewGoods()
{
    m_run->applyNewGoods();
}

void VelmoraPage::applyExcelLinks()
{
    m_run->applyExcelLinks();
}
