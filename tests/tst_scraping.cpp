// Reading the site's pages: page count, listing areas, product ids, product
// links and detail pages, over small HTML fixtures and hostile pages.

#include "engine/DetailPageParser.h"
#include "engine/PageScraper.h"
#include "reference/PageReadersReference.h"
#include "testutil.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace engine;

namespace {

// Checks the engine page readers parsePageCount, listingArea, splitListingProducts, shangid and
// parseDetailPage in three stages: small HTML fixtures in Qt data-driven tests, then huge and
// malformed pages, then agreement with the pagereference readers on random pages. Each _data slot
// fills a table whose columns the slot of the same name fetches by name, so column names and types
// must match between the two. The helpers in the anonymous namespace build fixtures: page wraps a
// body, applyBox and bound build the apply element, and randomPage joins marker pieces and filler.
// kShopHome is the shop link passed to every parseDetailPage call, and its text also appears among
// the random pieces.
const QString kShopHome = QStringLiteral("https://shop.example/");

// A page around body, so that no marker stands at the first character.
QString page(const QString &body)
{
    // The head text keeps every marker off index 0. Rows that need a marker at index 0 pass bare
    // strings, because the readers treat that position specially: for example, "begin at position
    // 0" expects an empty area.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n") + body +
           QStringLiteral("\n</body></html>");
}

// Builds a pager of three page links, the last one holding last. The rows expect the count to come
// from that last link, so "12" gives 12 and " 7 " gives 7.
QString pageLinks(const QString &last)
{
    return page(QStringLiteral("<div class=\"pages\"><a class=\"page\">1</a><a class=\"page\">2</a>"
                               "<a class=\"page\">%1</a></div>")
                    .arg(last));
}

// Detail fixtures. The detail rows expect 345 from kRenshu, which is the second bold number, and
// 39 from kPrice, which is the part before the dot.
const QString kTitle = QStringLiteral("<h1 class=\"summary-title\">柔肤水 200ml</h1>");
const QString kFenshu = QStringLiteral("<span>提供份数 <em>30</em></span>");
const QString kRenshu = QStringLiteral("<p><b>1200</b>人关注，<b>345</b>人申请</p>");
const QString kPrice = QStringLiteral("<span>下单金额 ￥<em>39.90</em>元</span>");
// Apply element with md "a1b2c3". The data-x attribute after data-tbbound gives the binding value
// a closing quote followed by another data attribute, which is the shape the readers search for.
QString applyBox(const QString &bound)
{
    return QStringLiteral("<div id=\"apply\" data-md=\"a1b2c3\" data-tbbound=\"%1\" data-x=\"1\"></div>")
        .arg(bound);
}
// Two bindings in the site's attribute form; tbpkid first, as the site writes it.
const QString kBound = QStringLiteral("[{&quot;tbpkid&quot;:7001,&quot;tbaccount&quot;:&quot;alice_tb&quot;},"
                                      "{&quot;tbpkid&quot;:7002,&quot;tbaccount&quot;:&quot;bob_tb&quot;}]");

// Turns plain JSON into the attribute form by replacing every double quote with &quot;, so rows
// can write bindings as raw strings.
QString bound(const QString &json)
{
    return QString(json).replace(QLatin1String("\""), QLatin1String("&quot;"));
}

// A text of n characters that holds no marker.
QString filler(int n)
{
    QString text;
    text.reserve(n);
    const QString chunk = QStringLiteral("<div class=\"row\"><span>商品 item 0123456789</span></div>\n");
    // Appends whole chunks while they still fit. When n is below one chunk's length, no chunk is
    // added and the text is all 'x'.
    while (text.size() + chunk.size() <= n)
        text += chunk;
    // The remainder here is between zero and one chunk's length minus one, so the result is
    // exactly n characters long.
    text += QString(n - text.size(), QLatin1Char('x'));
    return text;
}

// Pieces the random pages are made of: every marker the readers look for,
// the ends they search, quotes, blanks and filler long enough that pages
// cross the readers' internal blocks.
const QStringList &pagePieces()
{
    // Built once on the first call and shared by every randomPage. Several pieces are partial
    // markers, such as "\" dat" or "<i cla", so random joins can either complete a marker or break
    // it.
    static const QStringList pieces = {
        QStringLiteral("data-md=\""),
        QStringLiteral("\" data"),
        QStringLiteral("tbpkid&quot;:"),
        QStringLiteral(","),
        QStringLiteral("data-tbbound=\""),
        QStringLiteral("\" dat"),
        QStringLiteral("下单金额 ￥<em>"),
        QStringLiteral("."),
        QStringLiteral("summary-title\">"),
        QStringLiteral("</h1>"),
        QStringLiteral("<H1>"),
        QStringLiteral("get=\"_blank\" href=\""),
        QStringLiteral("<i cla"),
        QStringLiteral("https://shop.example/>"),
        QStringLiteral("https://shop.example/ rel=nofollow>"),
        QStringLiteral("n>提供份数 <em>"),
        QStringLiteral("</em>"),
        QStringLiteral("class=\"strong-text\">"),
        QStringLiteral("</strong>"),
        QStringLiteral("<span>剩余份数 <em>"),
        QStringLiteral("</b>人关注，<b>"),
        QStringLiteral("</b>"),
        QStringLiteral("\""),
        QStringLiteral("  "),
        QStringLiteral("\t\r\n"),
        QStringLiteral("\u3000"),
        QStringLiteral("[{&quot;tbpkid&quot;:7001,&quot;tbaccount&quot;:&quot;bob_tb&quot;}]"),
        QStringLiteral("SDtry_product_list\">"),
        QStringLiteral("<!-- E  产品列表 -->"),
        QStringLiteral("精品试用专区"),
        QStringLiteral("class=\"prize-list-box"),
        QStringLiteral("class=\"try_cutPage\">"),
        QStringLiteral("class=item data-productid="),
        QStringLiteral("class=\"item\" data-productid=\""),
        QStringLiteral("data-supplierid="),
        QStringLiteral("ef=/free/product/detail/"),
        QStringLiteral("<a href=/free/product/detail/"),
        QStringLiteral("300037"),
        QStringLiteral("12345x"),
        QStringLiteral(" "),
        QStringLiteral("class=\"page\">"),
        QStringLiteral("</a>"),
        QStringLiteral("12"),
    };
    return pieces;
}

// Builds a page of 0 to 59 pieces. Each piece is, with a one-in-four chance, the detail filler
// repeated 1 to 200 times; otherwise it is one random entry of pagePieces. Drawing zero pieces
// gives an empty page.
QString randomPage(QRandomGenerator &random)
{
    static const QString filler =
        QStringLiteral("<p class=\"c1\">产品详情：本品采用天然植物精华，温和不刺激。<img "
                       "src=\"//img.example/1.jpg\"></p>\n");
    QString text;
    const int pieces = int(random.bounded(60));
    for (int i = 0; i < pieces; ++i) {
        if (random.bounded(4) == 0)
            text += filler.repeated(1 + int(random.bounded(200)));
        else
            text += pagePieces().at(int(random.bounded(pagePieces().size())));
    }
    return text;
}

// Handler that drops every message. It is installed around the random comparisons so that
// thousands of pages do not flood the test log.
void quietLog(QtMsgType, const QMessageLogContext &, const QString &) {}

// One-line dump of every ProductDetail field, used in the failure text when the two detail readers
// disagree.
QString describe(const ProductDetail &d)
{
    return QStringLiteral("md=%1 tbpkid=%2 price=%3 title=%4 fenshu=%5 renshu=%6")
        .arg(d.md, d.tbpkid, d.price, d.title, d.fenshu, d.renshu);
}

} // namespace

// QtTest runs each private slot, and a slot ending in _data supplies the rows for the slot of the
// same name without that suffix.
class TestScraping : public QObject
{
    Q_OBJECT
private slots:
    void pageCount_data();
    void pageCount();
    void area_data();
    void area();
    void products_data();
    void products();
    void productLinkId_data();
    void productLinkId();
    void detail_data();
    void detail();
    void hostilePages_data();
    void hostilePages();
    void detailMatchesTheReferenceReader();
    void listingMatchesTheReferenceReader();
};

// limit is text. With limitOn, the rows expect the trimmed number read from limit, capped at the
// page count, and 0 when it is not a number. With limitOn false, the limit text is ignored.
void TestScraping::pageCount_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("limitOn");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("expected");

    QTest::addRow("last link 12") << pageLinks("12") << false << "1000" << 12;
    // With the limit on, " 5 " gives min(5, 12) = 5, while "20" still gives 12 because the limit
    // never raises the count.
    QTest::addRow("limit 5") << pageLinks("12") << true << " 5 " << 5;
    QTest::addRow("limit 0") << pageLinks("12") << true << "0" << 0;
    QTest::addRow("limit above count") << pageLinks("12") << true << "20" << 12;
    QTest::addRow("limit not a number") << pageLinks("12") << true << "abc" << 0;
    QTest::addRow("limit off ignores its text") << pageLinks("12") << false << "3" << 12;
    QTest::addRow("no page links") << page("<div>only one page</div>") << false << "" << 0;
    QTest::addRow("last link is no number") << pageLinks("下一页") << false << "" << 0;
    QTest::addRow("blanks around the number") << pageLinks(" 7 ") << false << "" << 7;
    // A negative number and a number too large for the count both read as 0.
    QTest::addRow("negative") << pageLinks("-3") << false << "" << 0;
    QTest::addRow("too large") << pageLinks("99999999999") << false << "" << 0;
    // The last link has no closing </a>, so no number is read and the count is 0.
    QTest::addRow("no link end after the last")
        << page("<a class=\"page\">4</a><a class=\"page\">5") << false << "" << 0;
    // Unlike the area and title readers, the pager reader still finds its marker at index 0.
    QTest::addRow("marker at position 0") << "class=\"page\">4</a>" << false << "" << 4;
    QTest::addRow("empty page") << "" << false << "" << 0;
}

void TestScraping::pageCount()
{
    QFETCH(QString, html);
    QFETCH(bool, limitOn);
    QFETCH(QString, limit);
    QFETCH(int, expected);
    QCOMPARE(parsePageCount(html, limitOn, limit), expected);
}

// Kinds 0 and 1, and any kind other than 2 or 3, read between the product-list id and the end
// comment. Kind 2 reads between the boutique heading and the pager, and kind 3 between the
// prize-list class and the pager. The expected texts have double quotes removed and no outer
// blanks.
void TestScraping::area_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("dirType");
    QTest::addColumn<QString>("expected");

    const QString list = QStringLiteral("<ul id=\"SDtry_product_list\">A \"1\"</ul><!-- E  产品列表 -->");
    QTest::addRow("kind 0") << page(list) << 0 << "A 1</ul>";
    QTest::addRow("kind 1") << page(list) << 1 << "A 1</ul>";
    QTest::addRow("other kind reads like 0") << page(list) << 9 << "A 1</ul>";
    // A kind 2 page is read only through its own markers, so the product-list markers give an
    // empty area.
    QTest::addRow("kind 0 markers on a boutique page") << page(list) << 2 << "";
    QTest::addRow("kind 2") << page("<h2>精品试用专区</h2><ul>B</ul><div class=\"try_cutPage\">") << 2
                            << "</h2><ul>B</ul><div";
    QTest::addRow("kind 3") << page("<div class=\"prize-list-box clear\">C</div><div class=\"try_cutPage\">")
                            << 3 << "clear>C</div><div";
    QTest::addRow("end marker with one blank, kind 0")
        << page("SDtry_product_list\">A<!-- E 产品列表 -->") << 0 << "A";
    QTest::addRow("end marker with one blank, kind 1")
        << page("SDtry_product_list\">A<!-- E 产品列表 -->") << 1 << "A";
    // When both end forms are present, the two-blank form is used even if a one-blank form comes
    // first, so the area runs on to the later end.
    QTest::addRow("two blanks taken before an earlier one-blank form")
        << page("SDtry_product_list\">A<!-- E 产品列表 -->B<!-- E  产品列表 -->") << 0
        << "A<!-- E 产品列表 -->B";
    // Only the one-blank and two-blank forms of the end comment close an area.
    QTest::addRow("three blanks end nothing")
        << page("SDtry_product_list\">A<!-- E   产品列表 -->") << 0 << "";
    // An end comment that appears only before the begin marker closes nothing.
    QTest::addRow("one-blank form before begin only")
        << page("<!-- E 产品列表 -->SDtry_product_list\">A") << 0 << "";
    QTest::addRow("one-blank form does not end kind 2")
        << page("<h2>精品试用专区</h2>B<!-- E 产品列表 -->") << 2 << "";
    QTest::addRow("end before begin") << page("<!-- E  产品列表 -->SDtry_product_list\">A") << 0 << "";
    // Only the first begin/end pair is read; the second product list is dropped.
    QTest::addRow("repeated markers: first pair")
        << page("SDtry_product_list\">A<!-- E  产品列表 -->SDtry_product_list\">B<!-- E  产品列表 -->") << 0
        << "A";
    // A begin marker at index 0 is not found, so the area is empty.
    QTest::addRow("begin at position 0") << "SDtry_product_list\">A<!-- E  产品列表 -->" << 0 << "";
}

void TestScraping::area()
{
    QFETCH(QString, html);
    QFETCH(int, dirType);
    QFETCH(QString, expected);
    QCOMPARE(listingArea(html, dirType), expected);
}

// pieces is the number of parts the area is cut into at the kind's marker, which is the marker
// count plus one: two markers give 3 and no marker gives 1. invalidId holds "-" when no id should
// be reported invalid.
void TestScraping::products_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("dirType");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("invalidId"); // "-": no invalid id
    QTest::addColumn<int>("pieces");

    const QString m0 = QStringLiteral("class=item data-productid=");
    const QString m1 = QStringLiteral("data-supplierid=");
    const QString m2 = QStringLiteral("<a href=/free/product/detail/");
    QTest::addRow("kind 0") << "<ul>" + m0 + "123456 x" + m0 + "234567 y" << 0
                            << QStringList{"123456", "234567"} << "-" << 3;
    QTest::addRow("area starts at a marker") << m0 + "123456 x" << 0 << QStringList{"123456"} << "-" << 2;
    QTest::addRow("no marker") << "<ul><li>nothing</li></ul>" << 0 << QStringList{} << "-" << 1;
    QTest::addRow("empty area") << "" << 0 << QStringList{} << "-" << 1;
    // Reading stops at the second piece, whose id starts with a quote. Its first six characters,
    // "\"23456", are reported invalid and the third piece is never read, although all four pieces
    // are still counted.
    QTest::addRow("quote ends the page") << "<ul>" + m0 + "123456 " + m0 + "\"234567 " + m0 + "345678 " << 0
                                         << QStringList{"123456"} << "\"23456" << 4;
    // An id is the first six characters after the marker and must be all digits. "12345 " fails
    // and stops the reading, so the later 234567 is lost too.
    QTest::addRow("five digits") << "<ul>" + m0 + "12345 " + m0 + "234567" << 0 << QStringList{} << "12345 "
                                 << 3;
    // A piece shorter than six characters is reported whole as the invalid id.
    QTest::addRow("short last piece")
        << "<ul>" + m0 + "123456 " + m0 + "12" << 0 << QStringList{"123456"} << "12" << 3;
    // A longer digit run is cut to its first six characters.
    QTest::addRow("seven digits: first six")
        << "<ul>" + m0 + "1234567" << 0 << QStringList{"123456"} << "-" << 2;
    // Full-width digits are not accepted as digits.
    QTest::addRow("full-width digits")
        << "<ul>" + m0 + "１２３４５６" << 0 << QStringList{} << "１２３４５６" << 2;
    QTest::addRow("other kind reads like 0")
        << "<ul>" + m0 + "123456 " << 7 << QStringList{"123456"} << "-" << 2;
    // Kind 1 cuts at the supplier marker and takes the id from the detail link inside the same
    // piece.
    QTest::addRow("kind 1") << "<ul>" + m1 + "88 ><a href=/free/product/detail/123456 class=pic>" + m1 +
                                   "89 ><a href=/free/product/detail/234567 class=pic>"
                            << 1 << QStringList{"123456", "234567"} << "-" << 3;
    // The first piece has no detail link, so an empty invalid id is reported and the later piece's
    // 234567 is not read.
    QTest::addRow("kind 1 link in a later product only")
        << "<ul>" + m1 + "88 ><img>" + m1 + "89 ><a href=/free/product/detail/234567 class=pic>" << 1
        << QStringList{} << "" << 3;
    // In kind 1, the whole run after the detail path, here seven digits, is reported as invalid.
    QTest::addRow("kind 1 seven digits") << "<ul>" + m1 + "88 ><a href=/free/product/detail/1234567 x>" << 1
                                         << QStringList{} << "1234567" << 2;
    // Kinds 2 and 3 cut directly at the detail-link marker.
    QTest::addRow("kind 2") << "<ul>" + m2 + "123456 target=_blank>" + m2 + "234567>" << 2
                            << QStringList{"123456", "234567"} << "-" << 3;
    QTest::addRow("kind 3") << "<div>" + m2 + "345678>" << 3 << QStringList{"345678"} << "-" << 2;
    // Kind 2 does not see kind 0 markers, so the area stays one piece with no id.
    QTest::addRow("kind 0 marker on a kind 2 area")
        << "<ul>" + m0 + "123456" << 2 << QStringList{} << "-" << 1;
}

void TestScraping::products()
{
    QFETCH(QString, area);
    QFETCH(int, dirType);
    QFETCH(QStringList, ids);
    QFETCH(QString, invalidId);
    QFETCH(int, pieces);

    const ListingProducts products = splitListingProducts(area, dirType);
    QCOMPARE(products.ids, ids);
    // invalid is expected exactly when the row's invalidId is not "-", and the invalid id itself
    // is compared only in that case.
    QCOMPARE(products.invalid, invalidId != QLatin1String("-"));
    if (products.invalid)
        QCOMPARE(products.invalidId, invalidId);
    QCOMPARE(products.pieceCount, pieces);
}

// The rows expect shangid to return what follows "detail/", or otherwise what follows
// "productId=", keeping any query text and dropping double quotes. It returns "" when "detail/"
// sits at index 0 or neither marker occurs.
void TestScraping::productLinkId_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");

    QTest::addRow("detail path") << "http://try.example/free/product/detail/123456"
                                 << "123456";
    QTest::addRow("productId") << "http://try.example/apply?productId=234567"
                               << "234567";
    QTest::addRow("query after the id stays") << "http://try.example/free/product/detail/123456?from=list"
                                              << "123456?from=list";
    // "detail/" is tried first, so a later productId in the same link stays part of the result.
    QTest::addRow("detail path wins") << "http://x/free/product/detail/111111?productId=222222"
                                      << "111111?productId=222222";
    QTest::addRow("empty after detail/") << "http://x/free/product/detail/"
                                         << "";
    QTest::addRow("detail/ at position 0") << "detail/123456"
                                           << "";
    QTest::addRow("no id") << "http://try.example/free/list"
                           << "";
    QTest::addRow("empty link") << ""
                                << "";
    QTest::addRow("quotes dropped") << "http://x/detail/\"123456\""
                                    << "123456";
}

void TestScraping::productLinkId()
{
    QFETCH(QString, link);
    QFETCH(QString, expected);
    QCOMPARE(shangid(link), expected);
}

// member names the account whose binding supplies tbpkid. With no member, the rows expect the
// first binding's tbpkid, 7001.
void TestScraping::detail_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("member");
    // title, fenshu, renshu, price, md, tbpkid
    QTest::addColumn<QStringList>("expected");

    const QString all = kTitle + kFenshu + kRenshu + kPrice;
    QTest::addRow("every field, no member")
        << page(all + applyBox(kBound)) << ""
        << QStringList{"柔肤水 200ml", "30", "345", "39", "a1b2c3", "7001"};
    QTest::addRow("member picks its binding")
        << page(all + applyBox(kBound)) << "bob_tb"
        << QStringList{"柔肤水 200ml", "30", "345", "39", "a1b2c3", "7002"};
    // When several bindings carry the member's account, the last match supplies tbpkid, here 3.
    QTest::addRow("later binding wins")
        << page(applyBox(bound(R"([{"tbaccount":"m","tbpkid":1},{"tbaccount":"x","tbpkid":2},)"
                               R"({"tbaccount":"m","tbpkid":3}])")))
        << "m" << QStringList{"", "", "", "", "a1b2c3", "3"};
    QTest::addRow("member without binding")
        << page(applyBox(kBound)) << "carol" << QStringList{"", "", "", "", "a1b2c3", ""};
    QTest::addRow("member name is exact")
        << page(applyBox(kBound)) << "Bob_tb" << QStringList{"", "", "", "", "a1b2c3", ""};
    // Broken binding JSON, or JSON that is not an array, leaves tbpkid empty, while md is still
    // read.
    QTest::addRow("broken binding JSON") << page(applyBox("[{&quot;tbaccount&quot;:&quot;m&quot;,")) << "m"
                                         << QStringList{"", "", "", "", "a1b2c3", ""};
    QTest::addRow("binding JSON is no array") << page(applyBox(bound(R"({"tbaccount":"m","tbpkid":1})")))
                                              << "m" << QStringList{"", "", "", "", "a1b2c3", ""};
    // A tbpkid given as a JSON string reads as "0".
    QTest::addRow("tbpkid no number") << page(applyBox(bound(R"([{"tbaccount":"m","tbpkid":"77"}])"))) << "m"
                                      << QStringList{"", "", "", "", "a1b2c3", "0"};
    // tbpkid is not limited to 32 bits: 3000000000 comes back unchanged.
    QTest::addRow("tbpkid past 32 bits")
        << page(applyBox(bound(R"([{"tbaccount":"m","tbpkid":3000000000}])"))) << "m"
        << QStringList{"", "", "", "", "a1b2c3", "3000000000"};
    // Array elements that are not objects are skipped.
    QTest::addRow("element no object") << page(applyBox(bound(R"([1,"m",{"tbaccount":"m","tbpkid":5}])")))
                                       << "m" << QStringList{"", "", "", "", "a1b2c3", "5"};
    // Every <h1> or </h1> tag, in any letter case, is removed from the title, and the rest is
    // trimmed: " <H1>Soap <h1>Bar" becomes "Soap Bar".
    QTest::addRow("h1 removed ignoring case") << page("<h1 class=\"summary-title\"> <H1>Soap <h1>Bar</h1>")
                                              << "" << QStringList{"Soap Bar", "", "", "", "", ""};
    // With no summary title, the link to kShopHome supplies the title: the text from the link's
    // closing bracket up to "<i cla", trimmed. The rel=nofollow form of the link is recognised
    // too.
    QTest::addRow("title from the shop link")
        << page("<a target=\"_blank\" href=\"https://shop.example/\">好物小店<i class=\"ico\"></i></a>") << ""
        << QStringList{"好物小店", "", "", "", "", ""};
    QTest::addRow("title from the shop link, nofollow")
        << page(
               "<a target=\"_blank\" href=\"https://shop.example/\" rel=nofollow> 好物小店 <i class=\"ico\">")
        << "" << QStringList{"好物小店", "", "", "", "", ""};
    // A title of 101 characters is cut to 15, while exactly 100 characters stays whole.
    QTest::addRow("title 101 characters")
        << page("<h1 class=\"summary-title\">" + QString(101, 'T') + "</h1>") << ""
        << QStringList{QString(15, 'T'), "", "", "", "", ""};
    QTest::addRow("title 100 characters")
        << page("<h1 class=\"summary-title\">" + QString(100, 'T') + "</h1>") << ""
        << QStringList{QString(100, 'T'), "", "", "", "", ""};
    // Copies come from strong-text when it holds text. A blank strong-text falls back to the
    // remaining count.
    QTest::addRow("copies from strong text")
        << page("<strong class=\"strong-text\">12</strong>") << "" << QStringList{"", "12", "", "", "", ""};
    QTest::addRow("copies from remaining")
        << page("<strong class=\"strong-text\"> </strong><span>剩余份数 <em>8</em></span>") << ""
        << QStringList{"", "8", "", "", "", ""};
    // A count of 101 characters is cut to its first 10, for copies and applicants alike.
    QTest::addRow("copies 101 characters") << page("<span>提供份数 <em>" + QString(101, '9') + "</em>") << ""
                                           << QStringList{"", QString(10, '9'), "", "", "", ""};
    QTest::addRow("applicants 101 characters") << page("</b>人关注，<b>" + QString(101, '8') + "</b>") << ""
                                               << QStringList{"", "", QString(10, '8'), "", "", ""};
    // price is the trimmed text before the decimal point, so " 58 .00" gives "58". Without a
    // point, the price stays empty.
    QTest::addRow("price without decimals")
        << page("<span>下单金额 ￥<em>120</em></span>") << "" << QStringList{"", "", "", "", "", ""};
    QTest::addRow("price with a blank")
        << page("下单金额 ￥<em> 58 .00</em>") << "" << QStringList{"", "", "", "58", "", ""};
    // Only the full-width yuan sign marks the price.
    QTest::addRow("half-width yuan sign")
        << page("下单金额 ¥<em>58.00</em>") << "" << QStringList{"", "", "", "", "", ""};
    // A page without any marker leaves every field empty, even when a member is given.
    QTest::addRow("no marker at all") << page("<p>下架</p>") << "m" << QStringList{"", "", "", "", "", ""};
}

void TestScraping::detail()
{
    QFETCH(QString, html);
    QFETCH(QString, member);
    QFETCH(QStringList, expected);

    const ProductDetail d = parseDetailPage(html, member, kShopHome);
    QCOMPARE((QStringList{d.title, d.fenshu, d.renshu, d.price, d.md, d.tbpkid}), expected);
}

// Every row goes through all readers. Page count, kind 0 ids and title are compared with the row,
// and md, tbpkid, copies and applicants must stay empty.
void TestScraping::hostilePages_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("ids"); // kind 0 products of the page
    QTest::addColumn<QString>("title");

    // Pages of 5 MiB, far longer than any block a reader scans at once.
    const int big = 5 * 1024 * 1024;
    // Combines a pager link holding 3, a kind 0 area with product 123456, and a summary title.
    const QString listing =
        QStringLiteral("<div class=\"page\">3</a><ul id=\"SDtry_product_list\">"
                       "<li class=item data-productid=123456 x></li><!-- E  产品列表 -->") +
        kTitle;
    QTest::addRow("empty") << "" << 0 << QStringList{} << "";
    QTest::addRow("5 MB without markers") << filler(big) << 0 << QStringList{} << "";
    QTest::addRow("5 MB, markers at the end")
        << filler(big) + listing << 3 << QStringList{"123456"} << "柔肤水 200ml";
    // A 5 MiB area without any product marker gives no ids.
    QTest::addRow("5 MB listing area")
        << "<ul id=\"SDtry_product_list\">" + filler(big) + "<!-- E  产品列表 -->" << 0 << QStringList{}
        << "";
    // Area and title markers at index 0 are not found.
    QTest::addRow("area marker at position 0")
        << "SDtry_product_list\">class=item data-productid=123456 <!-- E  产品列表 -->" << 0 << QStringList{}
        << "";
    QTest::addRow("title marker at position 0") << "summary-title\">T</h1>" << 0 << QStringList{} << "";
    QTest::addRow("begin markers only")
        << page("<ul id=\"SDtry_product_list\"><h1 class=\"summary-title\">x") << 0 << QStringList{} << "";
    QTest::addRow("end markers only") << page("</h1><!-- E  产品列表 --></a>") << 0 << QStringList{} << "";
    // Each end marker comes before its begin marker, so nothing is read.
    QTest::addRow("markers out of order")
        << page("</a><!-- E  产品列表 --></h1><h1 class=\"summary-title\">A<ul id=\"SDtry_product_list\">"
                "class=item data-productid=123456 <a class=\"page\">")
        << 0 << QStringList{} << "";
    // With the listing twice, only the first copy counts, so the results match a single copy.
    QTest::addRow("repeated markers")
        << page(listing + listing) << 3 << QStringList{"123456"} << "柔肤水 200ml";
    QTest::addRow("markers cut in half") << page("<a class=\"pa") << 0 << QStringList{} << "";
}

void TestScraping::hostilePages()
{
    QFETCH(QString, html);
    QFETCH(int, pageCount);
    QFETCH(QStringList, ids);
    QFETCH(QString, title);

    QCOMPARE(parsePageCount(html, false, QString()), pageCount);
    QCOMPARE(splitListingProducts(listingArea(html, 0), 0).ids, ids);
    // Kinds 1 to 3 are run for their return only; their results are not compared.
    for (int kind = 1; kind <= 3; ++kind)
        splitListingProducts(listingArea(html, kind), kind);
    const ProductDetail d = parseDetailPage(html, QStringLiteral("m"), kShopHome);
    QCOMPARE(d.title, title);
    QVERIFY(d.md.isEmpty() && d.tbpkid.isEmpty() && d.fenshu.isEmpty() && d.renshu.isEmpty());
    // The whole page, taken as a link, must yield no product id.
    QCOMPARE(shangid(html), QString());
}

// Compares parseDetailPage with pagereference::parseDetailPage on 1500 random pages, once with no
// member and once with bob_tb. The seed comes from the global generator and is printed on failure,
// so seeding random with it replays the same pages.
void TestScraping::detailMatchesTheReferenceReader()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const QtMessageHandler previous = qInstallMessageHandler(quietLog);
    for (int i = 0; i < 1500; ++i) {
        const QString html = randomPage(random);
        for (const QString &member : {QString(), QStringLiteral("bob_tb")}) {
            const ProductDetail ours = parseDetailPage(html, member, kShopHome);
            const ProductDetail reference = pagereference::parseDetailPage(html, member, kShopHome);
            const bool same = ours.md == reference.md && ours.tbpkid == reference.tbpkid &&
                              ours.price == reference.price && ours.title == reference.title &&
                              ours.fenshu == reference.fenshu && ours.renshu == reference.renshu;
            // The previous handler is put back before QVERIFY2 fails and returns from the slot, so
            // the message is not swallowed by quietLog.
            if (!same)
                qInstallMessageHandler(previous);
            QVERIFY2(same, qPrintable(QStringLiteral("seed %1, page %2, member %3: %4 != %5")
                                          .arg(seed)
                                          .arg(i)
                                          .arg(member, describe(ours), describe(reference))));
        }
    }
    qInstallMessageHandler(previous);
}

// For each random page, checks listingArea for kinds 0 to 4, splitListingProducts on both the area
// and the raw page, parsePageCount with the limit off and with " 5 ", and shangid. The seed
// appears in every failure context.
void TestScraping::listingMatchesTheReferenceReader()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const QtMessageHandler previous = qInstallMessageHandler(quietLog);
    for (int i = 0; i < 1500; ++i) {
        const QString html = randomPage(random);
        const QString context = QStringLiteral("seed %1, page %2").arg(seed).arg(i);
        for (int kind = 0; kind <= 4; ++kind) {
            const QString area = listingArea(html, kind);
            QCOMPARE(area, pagereference::listingArea(html, kind));
            // The split also runs over the raw page, quotes and all.
            for (const QString &text : {area, html}) {
                const ListingProducts ours = splitListingProducts(text, kind);
                const ListingProducts reference = pagereference::splitListingProducts(text, kind);
                QVERIFY2(ours.pieceCount == reference.pieceCount && ours.ids == reference.ids &&
                             ours.invalid == reference.invalid && ours.invalidId == reference.invalidId,
                         qPrintable(context));
            }
        }
        QVERIFY2(parsePageCount(html, false, QString()) ==
                     pagereference::parsePageCount(html, false, QString()),
                 qPrintable(context));
        QVERIFY2(parsePageCount(html, true, QStringLiteral(" 5 ")) ==
                     pagereference::parsePageCount(html, true, QStringLiteral(" 5 ")),
                 qPrintable(context));
        // Takes the last 0 to 79 characters of the page as the link, or the whole page when it is
        // shorter.
        const QString link = html.right(int(random.bounded(80)));
        QVERIFY2(shangid(link) == pagereference::shangid(link), qPrintable(context));
    }
    qInstallMessageHandler(previous);
}

KESTROV_TEST_MAIN(TestScraping)
#include "tst_scraping.moc"
