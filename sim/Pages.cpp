/*
 * Builds every HTML page of the simulated site by filling the tpl templates with fill. Pages on
 * the main site go through wrap, which puts them in kPage with siteHeader, or with the member head
 * on the passed page. The wait list, the qq pages, admin, shop and the message pages are returned
 * as standalone documents. Plain text goes through esc before it is inserted. Markup fragments,
 * ids, prices and numbers are inserted as they are. listingStyle picks a listing's markup variant
 * from its address and page, so a given page always comes out the same.
 */
#include "Pages.h"

#include "PageTemplates.h"

namespace sim {
namespace pages {

namespace {

QString wrap(const QString &title, const QString &header, const QString &content)
{
    // The title is escaped here, but header and content are inserted as markup.
    return fill(tpl::kPage, {{"title", esc(title)}, {"header", header}, {"content", content}});
}

QString siteHeader(const QString &account, bool homeActive = false)
{
    // An empty account gives the logged-out links.
    const QString user = account.isEmpty() ? QString::fromUtf8(tpl::kUserOut)
                                           : fill(tpl::kUserIn, {{"account", esc(account)}});
    return fill(tpl::kHeader, {{"homeClass", homeActive ? QStringLiteral(" class=\"active\"") : QString()},
                               {"user", user}});
}

QString directoryName(Directory dir)
{
    switch (dir) {
    case Directory::Try:
        return QStringLiteral("赚红包");
    case Directory::Boutique:
        return QStringLiteral("精品试用");
    case Directory::Reward:
        return QStringLiteral("有奖试用");
    // Directory::List and any other value get the default name.
    default:
        return QStringLiteral("人气试用");
    }
}

QString directoryHref(Directory dir)
{
    switch (dir) {
    case Directory::Try:
        return QStringLiteral("/index6?try");
    case Directory::Boutique:
        return QStringLiteral("/free/boutique");
    case Directory::Reward:
        return QStringLiteral("/free/rewardfree");
    default:
        return QStringLiteral("/free/list");
    }
}

// Page-number links: the first five, the current page and the last, with
// an ellipsis over gaps; every number is a "page" link.
QString pager(const ListingQuery &query, int page, int pageCount)
{
    // With 10 pages and page 8, the numbers shown are 1 to 5, 8 and 10. A dots span comes before 8
    // (8 > 6) and before 10 (10 > 9), and a next link to page 9 ends the pager.
    QList<int> shown;
    for (int n = 1; n <= pageCount; ++n) {
        if (n <= 5 || n == page || n == pageCount)
            shown.append(n);
    }
    QString out;
    int previous = 0;
    for (int n : shown) {
        if (n > previous + 1)
            out += QStringLiteral("<span class=\"dots\">…</span>");
        // Addresses are escaped because a base with a query contains "&".
        out += fill(tpl::kPageLink, {{"href", esc(query.pageTarget(n))}, {"n", QString::number(n)}});
        previous = n;
    }
    // There is no next link on the last page, or past it.
    if (page < pageCount)
        out += fill(tpl::kNextLink, {{"href", esc(query.pageTarget(page + 1))}});
    return out;
}

QString listingItem(ListingQuery::Layout layout, const Product &p, bool quoted)
{
    // Only the Reward layout uses "prize". Boutique and Reward use the card template, and Try and
    // List use the try item.
    const char *kind = layout == ListingQuery::Layout::Reward ? "prize" : "goods";
    const bool card = layout == ListingQuery::Layout::Boutique || layout == ListingQuery::Layout::Reward;
    const char *tpl = card ? (quoted ? tpl::kItemCardQuoted : tpl::kItemCard)
                           : (quoted ? tpl::kItemTryQuoted : tpl::kItemTry);
    return fill(tpl, {{"kind", QString::fromLatin1(kind)},
                      {"id", p.id},
                      {"sid", QString::number(p.supplierId)},
                      {"title", esc(p.title)},
                      {"price", p.price},
                      {"copies", QString::number(p.copies)},
                      {"applicants", QString::number(p.applicants)}});
}

// The account's bindings as the detail page carries them: a JSON array in
// an attribute, each object starting with its tbpkid.
QString tbbound(const QList<Binding> &bindings)
{
    QStringList objects;
    for (int i = 0; i < bindings.size(); ++i) {
        // Backslashes are doubled before quotes are escaped, so the backslash added before a quote
        // is not doubled again: a"b becomes a\"b.
        QString name = bindings[i].memberName;
        name.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('"'), QLatin1String("\\\""));
        // Only the first binding is marked isdefault 1, and an empty list gives "[]".
        objects << QStringLiteral("{\"tbpkid\":%1,\"tbaccount\":\"%2\",\"isdefault\":%3}")
                       .arg(bindings[i].tbpkid)
                       .arg(name)
                       .arg(i == 0 ? 1 : 0);
    }
    // The whole array is HTML-escaped because it goes into a double-quoted attribute, so its
    // quotes arrive as &quot;.
    return esc(QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']'));
}

} // namespace

QString fill(const char *tpl, std::initializer_list<QPair<const char *, QString>> values)
{
    // Scans for each "{{" and the next "}}", copies the text between placeholders, and replaces
    // each key with the first value of that name. A key with no value comes out empty. A "{{" with
    // no closing "}}" is copied as it is. Inserted values are not scanned again, so braces inside
    // a value stay literal. For example, "a{{x}}b" with x = "1" gives "a1b".
    const QString text = QString::fromUtf8(tpl);
    QString out;
    // Twice the template length is only a guess at the size; the string still grows when values
    // are longer.
    out.reserve(text.size() * 2);
    int pos = 0;
    while (true) {
        const int open = text.indexOf(QLatin1String("{{"), pos);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1String("}}"), open + 2);
        if (close < 0) {
            out += text.midRef(pos);
            return out;
        }
        out += text.midRef(pos, open - pos);
        const QString key = text.mid(open + 2, close - open - 2);
        for (const auto &value : values) {
            if (key == QLatin1String(value.first)) {
                out += value.second;
                break;
            }
        }
        pos = close + 2;
    }
}

QString esc(const QString &text)
{
    // Escapes <, >, & and ", which is enough for text and for double-quoted attributes.
    return text.toHtmlEscaped();
}

QString login()
{
    return wrap(QStringLiteral("用户登录"), siteHeader(QString()), QString::fromUtf8(tpl::kLogin));
}

QString loginFailed()
{
    return wrap(QStringLiteral("登录失败"), siteHeader(QString()), QString::fromUtf8(tpl::kLoginFailed));
}

QString loginBoxError()
{
    return wrap(QStringLiteral("用户登录"), siteHeader(QString()), QString::fromUtf8(tpl::kLoginBoxError));
}

QString emptyLoginBox()
{
    return wrap(QStringLiteral("用户登录"), siteHeader(QString()), QString::fromUtf8(tpl::kEmptyLoginBox));
}

QString home(const QString &account)
{
    // The only page that marks the home link active.
    return wrap(QStringLiteral("首页"), siteHeader(account, true), QString::fromUtf8(tpl::kHome));
}

ListingStyle listingStyle(const ListingQuery &query, int page)
{
    // Varies with the page and with the listing's own address, so that the
    // pages of one listing and the first pages of different listings differ.
    const int turn = page + int(query.base.size());
    ListingStyle style;
    style.quotedAttributes = turn % 3 != 0;
    style.oneBlankEndMarker = turn % 2 != 0;
    return style;
}

QString listing(const ListingQuery &query, const QList<Product> &items, int page, int pageCount,
                bool withPager, const QString &account)
{
    const ListingStyle style = listingStyle(query, page);
    QString list;
    for (const Product &p : items)
        list += listingItem(query.layout, p, style.quotedAttributes);
    // An empty page shows the no-items paragraph instead of an empty list.
    if (items.isEmpty())
        list = QString::fromUtf8(tpl::kNoItems);
    const char *layout = query.layout == ListingQuery::Layout::Boutique ? tpl::kListBoutique
                         : query.layout == ListingQuery::Layout::Reward ? tpl::kListReward
                                                                        : tpl::kListTry;
    // A keyword listing's heading shows the escaped keyword; only the Try and List frame shows a
    // heading.
    const QString heading =
        query.keyword.isEmpty() ? directoryName(query.dir) : QStringLiteral("搜索：") + esc(query.keyword);
    const char *listEnd = style.oneBlankEndMarker ? tpl::kListEndOneBlank : tpl::kListEndTwoBlanks;
    // Only the values a layout has slots for appear in the page; fill ignores the others.
    const QString content = fill(layout, {{"heading", heading},
                                          {"items", list},
                                          {"pager", withPager ? pager(query, page, pageCount) : QString()},
                                          {"listEnd", QString::fromUtf8(listEnd)}});
    return wrap(directoryName(query.dir), siteHeader(account), content);
}

QString detail(const Product &p, const QString &account, const QList<Binding> &bindings, const Links &links)
{
    // The title and copies markup follow the markers generate() gave the product, so a given
    // product always gets the same variant.
    const char *titleTpl = p.titleMarker == TitleMarker::ShopLink           ? tpl::kTitleShop
                           : p.titleMarker == TitleMarker::ShopLinkNofollow ? tpl::kTitleShopNofollow
                                                                            : tpl::kTitleSummary;
    const char *copiesTpl = p.copiesMarker == CopiesMarker::StrongText  ? tpl::kCopiesStrong
                            : p.copiesMarker == CopiesMarker::Remaining ? tpl::kCopiesRemaining
                                                                        : tpl::kCopiesProvided;
    const QString content =
        fill(tpl::kDetail,
             {{"dirHref", directoryHref(p.dir)},
              {"dirName", directoryName(p.dir)},
              {"titleBlock", fill(titleTpl, {{"title", esc(p.title)}, {"shop", esc(links.shopHome)}})},
              {"price", p.price},
              {"copiesBlock", fill(copiesTpl, {{"copies", QString::number(p.copies)}})},
              {"followers", QString::number(p.followers)},
              {"applicants", QString::number(p.applicants)},
              {"tbbound", tbbound(bindings)},
              {"md", esc(p.md)},
              {"id", p.id}});
    // wrap escapes the title for the page's title element.
    return wrap(p.title, siteHeader(account), content);
}

QString passedList(const QString &account, const QList<Product> &passed, int waitPages, const Links &links)
{
    QString rows;
    for (const Product &p : passed)
        rows += fill(tpl::kPassedRow, {{"id", p.id}, {"title", esc(p.title)}});
    // An account with no passed applications gets the single "none" row.
    if (passed.isEmpty())
        rows = QString::fromUtf8(tpl::kPassedNone);
    const QString content = fill(
        tpl::kPassedList,
        {{"memberHost", esc(links.memberHost)}, {"waitPages", QString::number(waitPages)}, {"rows", rows}});
    // Uses the member head instead of the site header, so this page has no site navigation.
    return wrap(QStringLiteral("我的试用"), fill(tpl::kMemberHead, {{"account", esc(account)}}), content);
}

QString waitList(const QString &account, const QList<Product> &items, int page, int pageCount,
                 const Links &links)
{
    QString list;
    for (const Product &p : items) {
        // Links are absolute, from links.root. An empty item list leaves the list empty, with no
        // placeholder row.
        list +=
            fill(tpl::kWaitItem, {{"link", esc(links.root + QStringLiteral("/free/product/detail/") + p.id)},
                                  {"title", esc(p.title)}});
    }
    // Returned without wrap, as its own document.
    return fill(tpl::kWaitList, {{"account", esc(account)},
                                 {"root", esc(links.root)},
                                 {"items", list},
                                 {"page", QString::number(page)},
                                 {"pages", QString::number(pageCount)}});
}

QString qqLogin(const QString &clientId, const QString &redirectUri, const QString &notice)
{
    return fill(tpl::kQqLogin,
                {{"clientId", esc(clientId)}, {"redirect", esc(redirectUri)}, {"notice", esc(notice)}});
}

QString qqClientError()
{
    return QString::fromUtf8(tpl::kQqClientError);
}

QString qqReturn(const QString &mainRoot, const QString &refhost)
{
    // Only refhost is escaped; mainRoot is inserted as given.
    return fill(tpl::kQqReturn, {{"mainRoot", mainRoot}, {"refhost", esc(refhost)}});
}

QString admin(const QList<QPair<Application, Product>> &applications)
{
    QString rows;
    for (const auto &entry : applications) {
        // Each pair is an application and its product. The account and id come from the
        // application, the title from the product, and the state shows whether the application has
        // passed.
        rows += fill(tpl::kAdminRow,
                     {{"account", esc(entry.first.account)},
                      {"id", esc(entry.first.productId)},
                      {"title", esc(entry.second.title)},
                      {"state", entry.first.passed ? QStringLiteral("已通过") : QStringLiteral("审核中")}});
    }
    return fill(tpl::kAdmin, {{"rows", rows}});
}

QString shop()
{
    return QString::fromUtf8(tpl::kShop);
}

QString notFound()
{
    // The message pages share kMessage, whose title fills both the title and the heading.
    return fill(tpl::kMessage,
                {{"title", QStringLiteral("404 Not Found")}, {"text", QStringLiteral("页面不存在")}});
}

QString errorPage(int status)
{
    return fill(tpl::kMessage,
                {{"title", QStringLiteral("%1 错误").arg(status)}, {"text", QStringLiteral("服务器错误")}});
}

QString busy()
{
    return fill(tpl::kMessage,
                {{"title", QStringLiteral("系统繁忙")}, {"text", QStringLiteral("系统繁忙，请稍后再试")}});
}

} // namespace pages
} // namespace sim
