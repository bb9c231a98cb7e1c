// The product step of the trial engine: each account reads the detail page,
// the filters run, the application goes out and its status is shown.

#include "account/CPostWeb.h"
#include "account/CQWebView.h"
#include "app/Layout.h"
#include "engine/AppliedList.h"
#include "engine/ApplyFilters.h"
#include "engine/ApplyRules.h"
#include "engine/ApplyTexts.h"
#include "engine/DetailPageParser.h"
#include "engine/PageScraper.h"
#include "engine/ResultsTable.h"
#include "engine/VelmoraPage.h"

#include <QCheckBox>
#include <QDebug>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QWebFrame>
#include <QWebPage>

namespace {

// Answers with success true since start-up.
int successCount = 0;

const ConfigSk *settings()
{
    return ConfigSk::instance();
}

bool switchOn(ConfigSk::Key key)
{
    return settings()->intValue(key) == 1;
}

QString fieldText(const QLineEdit *field)
{
    return field ? field->text() : QString();
}

} // namespace

void VelmoraPage::startPost(const QString &link)
{
    if (idExcluded(link))
        return;
    const QString shangid = engine::shangid(link);
    if (shangid.isEmpty()) {
        qDebug().noquote() << QStringLiteral("shangid_empty_soquit");
        return;
    }
    // The map may change while an account waits (a login adds clients), so
    // the next account is looked up after each one: clients added behind
    // the current key take part in this product.
    QString key;
    for (auto it = m_clients.begin(); it != m_clients.end(); it = m_clients.upperBound(key)) {
        key = it.key();
        if (!applyWithAccount(link, shangid, key, it.value()))
            return;
    }
}

bool VelmoraPage::applyWithAccount(const QString &link, const QString &shangid, const QString &key,
                                   CPostWeb *client)
{
    const engine::ClientKey names = engine::splitClientKey(key);
    if (!client || alreadyApplied(link, names.account))
        return true;

    const QString html = loadDetailPage(client, link);
    ConfigSk::writeTextFile(app::pageDumpPath(app::layout()), html);
    const engine::ProductDetail detail =
        engine::parseDetailPage(html, names.boundMember, settings()->siteShopHome());
    qDebug().noquote() << "startpost_title" << detail.title << "startpost_fenshu" << detail.fenshu
                       << "startpost_renshu" << detail.renshu << "startpost_price" << detail.price
                       << "startpost_md" << detail.md << "startpost_tbpkid" << detail.tbpkid;
    if (!engine::passesContentFilters(detail, contentFilterInputs()))
        return false;

    QElapsedTimer timer;
    timer.start();
    QString status;
    if (detail.md.isEmpty()) {
        qDebug().noquote() << QStringLiteral("md_kong_contine");
        status = QString::fromUtf8(engine::texts::kStatusApplied);
    } else {
        status = postAndReadResult(client, link, shangid, detail.md, detail.tbpkid);
    }
    qDebug().noquote() << QStringLiteral("startpost_state") << status;
    if (appliedListOn())
        engine::recordApplied(link, names.account);
    writeResultRow(detail.title, link, detail.fenshu, detail.renshu, status, names.account);
    ConfigSk::waitMs(settings()->intValue(ConfigSk::MainWaitsec) * 1000);
    showApplyTime(timer);
    return true;
}

QString VelmoraPage::loadDetailPage(CPostWeb *client, const QString &link)
{
    // When the load does not finish in time, the page may still show the
    // previous product: its fields and md must not be read for this link.
    QWebView *view = client->webView();
    QWebFrame *frame = view->page()->mainFrame();
    const QUrl before = frame->url();
    bool loaded = false;
    const QMetaObject::Connection finished =
        connect(view, &QWebView::loadFinished, this, [&loaded](bool ok) { loaded = loaded || ok; });
    const QString html = client->loadUrlHtml(link);
    disconnect(finished);
    if (loaded || frame->url() != before || before == QUrl(link))
        return html;
    qDebug().noquote() << QStringLiteral("detail_page_not_loaded") << link;
    view->stop(); // a late answer must not end the next page's wait
    return QString();
}

QString VelmoraPage::postAndReadResult(CPostWeb *client, const QString &link, const QString &shangid,
                                       const QString &md, const QString &tbpkid)
{
    QByteArray body;
    client->postApply(shangid, md, tbpkid, body);
    const engine::ApplyAnswer answer = engine::readApplyAnswer(body);
    qDebug().noquote() << QStringLiteral("json_data") << answer.msg << QStringLiteral("json_issuccess")
                       << answer.success << link;
    if (answer.success)
        qDebug().noquote() << QStringLiteral("sucess_num") << ++successCount;
    return answer.status;
}

void VelmoraPage::writeResultRow(const QString &title, const QString &link, const QString &fenshu,
                                 const QString &renshu, const QString &status, const QString &account)
{
    setApplyStatusText(engine::applyingText(m_table->rowCount()));
    setCurrentProductText(engine::productOutcomeText(title, status));
    if (status != QString::fromUtf8(engine::texts::kStatusSuccess)) {
        qDebug().noquote() << QStringLiteral("not_sucess_so_notwrite_database");
        return;
    }
    qDebug().noquote() << QStringLiteral("成功写入该商品信息到软件界面");
    const QString user =
        switchOn(ConfigSk::ShowKuaijielogin) ? QString::fromUtf8(engine::texts::kQuickLoginUser) : account;
    m_table->appendResult({title, link, fenshu, renshu, status, user});
}

void VelmoraPage::showApplyTime(const QElapsedTimer &timer)
{
    const qint64 elapsed = timer.elapsed();
    m_timeLabel->setText(engine::applyTimeText(elapsed));
    qDebug().noquote() << QStringLiteral("used_msec") << elapsed;
}

// ---- filters ---------------------------------------------------------------

bool VelmoraPage::idExcluded(const QString &link) const
{
    return switchOn(ConfigSk::DaoruExcel) && m_paiIdEdit && engine::idExcluded(link, m_paiIdEdit->text());
}

bool VelmoraPage::appliedListOn() const
{
    return switchOn(ConfigSk::ShowYsq) && switchOn(ConfigSk::YsqRun);
}

bool VelmoraPage::alreadyApplied(const QString &link, const QString &account) const
{
    return appliedListOn() && engine::alreadyApplied(link, account);
}

bool VelmoraPage::titleExcluded(const QString &title) const
{
    return switchOn(ConfigSk::ShowKeywordPai) && m_paiEdit && engine::titleExcluded(title, m_paiEdit->text());
}

bool VelmoraPage::titleWanted(const QString &title) const
{
    return !switchOn(ConfigSk::ShowKeywordZhi) || !m_zhiEdit || engine::titleWanted(title, m_zhiEdit->text());
}

bool VelmoraPage::copiesAllowed(const QString &fenshu) const
{
    return engine::copiesAllowed(m_copiesBox->isChecked(), fenshu, m_copiesEdit->text());
}

bool VelmoraPage::applicantsAllowed(const QString &renshu) const
{
    return engine::applicantsAllowed(m_applicantsBox->isChecked(), renshu, m_applicantsEdit->text());
}

engine::ContentFilterInputs VelmoraPage::contentFilterInputs() const
{
    engine::ContentFilterInputs inputs;
    inputs.priceOn = switchOn(ConfigSk::ShowKeywordPrice) && m_priceLowEdit;
    inputs.priceLow = m_priceLow;
    inputs.priceHigh = m_priceHigh;
    inputs.excludeOn = switchOn(ConfigSk::ShowKeywordPai) && m_paiEdit;
    inputs.excludeText = fieldText(m_paiEdit);
    inputs.wantedOn = switchOn(ConfigSk::ShowKeywordZhi) && m_zhiEdit;
    inputs.wantedText = fieldText(m_zhiEdit);
    inputs.copiesOn = m_copiesBox->isChecked();
    inputs.copiesLimit = m_copiesEdit->text();
    inputs.applicantsOn = m_applicantsBox->isChecked();
    inputs.applicantsLimit = m_applicantsEdit->text();
    return inputs;
}
