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
#include "state/AppState.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QDebug>
#include <QLineEdit>

void VelmoraPage::slotSendPostWeb(QMap<QString, CPostWeb *> clients)
{
    // The clients are handed to the run; the page keeps no copy of its own.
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
    // The price range is checked and captured only here, at the start. For example, low 500 and
    // high 500 fails the low < high test: a notice is shown and no run starts.
    if (state::settings()->switchOn(ConfigSk::ShowKeywordPrice) && m_priceLowEdit && m_priceHighEdit) {
        const int low = engine::readNumber(m_priceLowEdit->text());
        const int high = engine::readNumber(m_priceHighEdit->text());
        if (low >= high) {
            msg::showChoice(msg::Icon::Information, engine::texts::prompt(), engine::texts::priceRangeWrong(),
                            {engine::texts::ok()});
            return;
        }
        // The bounds are stored only when valid; priceAllowed reads these values for the whole
        // run.
        m_priceLow = low;
        m_priceHigh = high;
    }
    m_run->start();
}

void VelmoraPage::slotPauseShenQing()
{
    const int answer =
        msg::showChoice(msg::Icon::Question, engine::texts::prompt(), engine::texts::pauseQuestion(),
                        {engine::texts::ok(), engine::texts::cancel()});
    // Button 0 is the first button, OK. Any other answer, including cancel, leaves the run going.
    if (answer != 0)
        return;
    m_run->pause();
}

QString VelmoraPage::listingAddress() const
{
    // Joins the site root, the directory or category path, the sort string, the home address from
    // the sort choice and the directory type into the listing address.
    return engine::listingUrl(state::settings()->siteRoot(), m_fenleistr, m_paixu_type, m_shouyeurl,
                              state::settings()->dirType());
}

bool VelmoraPage::detectBoxTicked(const QCheckBox *box) const
{
    // Returns false when ShowEnumall is off or the box was never built.
    return state::settings()->switchOn(ConfigSk::ShowEnumall) && box && box->isChecked();
}

QString VelmoraPage::keywordText() const
{
    // Returns an empty keyword when the "only these keywords" row does not exist.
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
    // The page-limit box and field are read at each call and passed along, so the limit applies
    // when the page count is parsed.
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
