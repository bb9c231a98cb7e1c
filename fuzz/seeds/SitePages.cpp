/*
 * Builds seed inputs for the listing, detail, passed, JSON and account-file targets by asking one
 * simulated site for its pages and answers. Every writer reaches the site through site(), which on
 * first use creates its state, adds the demo accounts and begins it on the fuzz port, so the seeds
 * hold the addresses the fuzz targets hand to the readers. Each writer numbers its own seeds, so
 * names inside one target folder never collide.
 */
#include "seeds/SitePages.h"

#include "FuzzSite.h"
#include "seeds/SeedWriter.h"

#include "account/AccountFile.h"

#include "Pages.h"
#include "SimSite.h"
#include "SiteState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace seeds {
namespace {

// A target that ListingQuery::fromTarget cannot read is skipped by writeListingPages, not written.
const char *const kListings[] = {
    "/index6?try",          "/index6?shouye",           "/free/list",     "/free/list?category=0104&status=0",
    "/free/list?sf=4&st=1", "/free/list?keywords=ACME", "/free/boutique", "/free/rewardfree",
};

sim::SiteState &site()
{
    // Built once, on the first call, and kept for the whole process; every demo account is added
    // before begin is called.
    static sim::SiteState *state = [] {
        auto *s = new sim::SiteState(sim::Options());
        for (const sim::Account &account : sim::SimSite::demoAccounts())
            s->addAccount(account);
        s->begin(fuzz::kSitePort);
        return s;
    }();
    return *state;
}

// An account the site does not know gives an empty binding list.
QList<sim::Binding> bindingsOf(const QString &account)
{
    const auto found = site().account(account);
    return found ? found->bindings : QList<sim::Binding>();
}

// Pads the number to three digits: prefix listing and n 7 give listing-007.html, while 1234 keeps
// all four digits.
QString seedName(const QString &prefix, int n)
{
    return QStringLiteral("%1-%2.html").arg(prefix).arg(n, 3, 10, QLatin1Char('0'));
}

QByteArray answer(const sim::ApplyAnswer &a)
{
    const QJsonObject json{{QStringLiteral("success"), a.success},
                           {QStringLiteral("msg"), a.msg},
                           {QStringLiteral("errorcode"), a.errorcode}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// The binding's member name goes under the key tbaccount.
QByteArray bindingList(const QList<sim::Binding> &bindings)
{
    QJsonArray list;
    for (const sim::Binding &b : bindings)
        list.append(
            QJsonObject{{QStringLiteral("tbpkid"), b.tbpkid}, {QStringLiteral("tbaccount"), b.memberName}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

} // namespace

void writeListingPages(SeedWriter &out)
{
    int n = 0;
    for (const char *target : kListings) {
        const auto query = sim::ListingQuery::fromTarget(QString::fromLatin1(target));
        if (!query)
            continue;
        const int pages = site().pageCount(*query);
        // The first and last page, both with page links; when the query has only one page, both
        // seeds are page 1.
        for (int page : {1, pages}) {
            const QList<sim::Product> items = site().listingPage(*query, page);
            out.add(QStringLiteral("listing"), seedName(QStringLiteral("listing"), n++),
                    sim::pages::listing(*query, items, page, pages, true, QStringLiteral("demo01")));
        }
        // A single page of results carries no page links.
        out.add(QStringLiteral("listing"), seedName(QStringLiteral("listing"), n++),
                sim::pages::listing(*query, site().listingPage(*query, 1), 1, 1, false, QString()));
    }
}

void writeDetailPages(SeedWriter &out)
{
    // Chosen by seed number modulo four, so seed 0 has no account, seed 1 demo01 and seed 4 none
    // again, and the accounts keep cycling across directories.
    const QString accounts[] = {QString(), QStringLiteral("demo01"), QStringLiteral("测试账号"),
                                QStringLiteral("demo05")};
    int n = 0;
    for (sim::Directory dir :
         {sim::Directory::List, sim::Directory::Try, sim::Directory::Boutique, sim::Directory::Reward}) {
        // The first page of every directory holds each markup variant.
        const QList<sim::Product> products =
            site().products(dir).mid(0, dir == sim::Directory::List ? 10 : 3);
        for (const sim::Product &product : products) {
            const QString &account = accounts[n % 4];
            out.add(QStringLiteral("detail"), seedName(QStringLiteral("detail"), n++),
                    sim::pages::detail(product, account, bindingsOf(account), site().links()));
        }
    }
}

void writePassedPages(SeedWriter &out)
{
    const QList<sim::Product> products = site().products(sim::Directory::List);
    const QList<sim::Product> passed = products.mid(0, 3);
    int n = 0;
    // Zero, one and three passed rows; passed holds at most three products, so count 3 takes all
    // of them.
    for (int count : {0, 1, 3}) {
        out.add(QStringLiteral("passed"), seedName(QStringLiteral("passed"), n++),
                sim::pages::passedList(QStringLiteral("demo01"), passed.mid(0, count), 2, site().links()));
    }
    // The same rows under a non-ASCII account name.
    out.add(QStringLiteral("passed"), seedName(QStringLiteral("passed"), n++),
            sim::pages::passedList(QStringLiteral("测试账号"), passed, 0, site().links()));
    out.add(QStringLiteral("passed"), seedName(QStringLiteral("passed"), n++),
            sim::pages::waitList(QStringLiteral("demo01"), products.mid(3, 5), 1, 2, site().links()));
}

void writeJsonTexts(SeedWriter &out)
{
    // The site's answers, in the order its checks run.
    const sim::Product product = site().products(sim::Directory::List).first();
    const QString user = QStringLiteral("demo01");
    // Needs the list directory to hold a product and demo01 to have a binding, since first() is
    // called on both lists.
    const QString tbpkid = QString::number(bindingsOf(user).first().tbpkid);
    // The same request appears twice in a row, so the seeds hold both its first answer and the
    // answer to its repeat.
    const sim::ApplyAnswer answers[] = {
        site().apply(QString(), product.id, product.md, tbpkid),
        site().apply(user, QStringLiteral("000000"), product.md, tbpkid),
        site().apply(user, product.id, QStringLiteral("stale"), tbpkid),
        site().apply(user, product.id, product.md, QStringLiteral("1")),
        site().apply(user, product.id, product.md, tbpkid),
        site().apply(user, product.id, product.md, tbpkid),
        site().apply(QStringLiteral("demo04"), product.id, product.md, tbpkid),
    };
    // One counter runs through the answer, binding and text seeds, so their numbers continue
    // across the three name prefixes.
    int n = 0;
    for (const sim::ApplyAnswer &a : answers)
        out.add(QStringLiteral("json"), QStringLiteral("answer-%1.json").arg(n++), answer(a));
    for (const sim::Account &account : sim::SimSite::demoAccounts())
        out.add(QStringLiteral("json"), QStringLiteral("bindings-%1.json").arg(n++),
                bindingList(account.bindings));

    // What the reader tolerates.
    const char *const texts[] = {
        "[1,,2]",
        "[1 2]",
        "[,1]",
        "{\"a\":1 \"b\":2}",
        "-3",
        "3.0",
        "1e5",
        "1.5e3",
        "\"\\u4e2d\\u6587 \\q \\ud83d\\ude00 \\b\\f\\n\\r\\t\\/\\\\\"",
        "{\"a\":[1,2}",
        "\"open",
        "truex",
        "{\"x\":null,\"y\":false,\"z\":[true,{}],\"n\":-0.5}",
        "18446744073709551616",
    };
    for (const char *text : texts)
        out.add(QStringLiteral("json"), QStringLiteral("text-%1.json").arg(n++), QByteArray(text));
}

void writeAccountFiles(SeedWriter &out)
{
    QList<account::AccountRecord> records;
    for (const sim::Account &account : sim::SimSite::demoAccounts())
        records << account::AccountRecord{account.name, account.password};
    const QByteArray exported = account::accountFileBytes(records);
    out.add(QStringLiteral("accountfile"), QStringLiteral("exported.txt"), exported);
    // replace changes the array in place, so lf is a copy and exported keeps its own line ends.
    QByteArray lf = exported;
    out.add(QStringLiteral("accountfile"), QStringLiteral("lf.txt"), lf.replace("\r\n", "\n"));
    // Lines the import skips between lines it reads, a euro sign that only
    // Windows GBK knows, GBK Chinese, a NUL and a last line without its end.
    QByteArray mixed("a*b*c\r\n*x\r\n y * z \r\nno separator\r\n\xa2\xe3*\x80pw\r\n");
    // The NUL is appended as a single char because a string literal would end at it.
    mixed.append("nul", 3).append('\0').append("*x\r\n\xff\xfe*y\r\n");
    mixed.append("\xd5\xcb\xba\xc5*\xc3\xdc\xc2\xeb\r\nlast*line");
    out.add(QStringLiteral("accountfile"), QStringLiteral("mixed.txt"), mixed);
}

} // namespace seeds
