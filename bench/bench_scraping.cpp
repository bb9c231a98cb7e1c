// Speed of reading the site's pages, next to one plain QString::indexOf pass
// over the same text. Bytes are those of the page as the program holds it
// (UTF-16), so the MB/s figures of the three kinds of work compare directly.
//
//   BM_DetailPage        parseDetailPage on a realistic 200 KiB detail page
//   BM_DetailPageSummaryLast/N  the same with the markers after N KiB of text
//   BM_ListingPage/K     listing area + product split, directory kind K,
//                        100 products
//   BM_IndexOf*          one indexOf of an absent marker over the same text
//
// The summary lines compare each routine with one indexOf pass over a page of
// the same size: the ratio says how many plain searches the routine costs.

#include "PeerRatioReporter.h"
#include "engine/DetailPageParser.h"
#include "engine/PageScraper.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

const QString kShopHome = QStringLiteral("https://shop.example/");
const QString kAbsent = QStringLiteral("class=\"no-such-marker\">");

// The page chrome every page of the site carries: head, styles, scripts
// and navigation, about 60 KiB.
QString pageHead()
{
    QString head =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>免费试用</title>\n");
    for (int i = 0; i < 12; ++i)
        head +=
            QStringLiteral("<link rel=\"stylesheet\" href=\"//static.example/css/part%1.css?v=20170214\">\n")
                .arg(i);
    head += QStringLiteral("<style>\n");
    for (int i = 0; i < 260; ++i)
        head += QStringLiteral(
                    ".c%1{margin:0 %1px;padding:2px 4px;color:#3a3a3a;font-size:12px;line-height:1.5}\n")
                    .arg(i);
    head += QStringLiteral("</style>\n<script>\n");
    for (int i = 0; i < 320; ++i)
        head += QStringLiteral(
                    "var m%1 = function(e){ if (e && e.target) { track('click', %1, e.target.id); } };\n")
                    .arg(i);
    head += QStringLiteral("</script>\n</head><body>\n<div class=\"header\"><ul class=\"nav\">\n");
    for (int i = 0; i < 40; ++i)
        head += QStringLiteral(
                    "<li><a href=\"/free/list?category=01%1&status=0\">分类%1 美容护肤 服装</a></li>\n")
                    .arg(i, 2, 10, QLatin1Char('0'));
    head += QStringLiteral("</ul></div>\n");
    return head;
}

QString pageFoot()
{
    QString foot = QStringLiteral("<div class=\"footer\">");
    for (int i = 0; i < 30; ++i)
        foot += QStringLiteral("<a href=\"/help/%1\">帮助中心 %1</a> | ").arg(i);
    return foot + QStringLiteral("</div>\n</body></html>\n");
}

// The summary block of a detail page with every marker the parser reads.
QString detailSummary()
{
    return QStringLiteral(
        "<div class=\"summary\">\n<h1 class=\"summary-title\">【新品】补水保湿面膜 玻尿酸精华 10片装</h1>\n"
        "<p class=\"hot\"><b>12034</b>人关注，<b>5678</b>人申请</p>\n"
        "<span>提供份数 <em>30</em>份</span>\n<span>下单金额 ￥<em>39.90</em>元</span>\n"
        "<a target=\"_blank\" href=\"https://shop.example/\" rel=nofollow>好物旗舰店<i "
        "class=\"ico-shop\"></i></a>\n"
        "<div id=\"apply\" data-md=\"9f8e7d6c5b4a39281706f5e4d3c2b1a0\" "
        "data-tbbound=\"[{&quot;tbpkid&quot;:700123,"
        "&quot;tbaccount&quot;:&quot;alice_tb&quot;},{&quot;tbpkid&quot;:700456,&quot;tbaccount&quot;:&quot;"
        "bob_tb&quot;}]\" data-pid=\"123456\"></div>\n</div>\n");
}

// A detail page of about kib KiB: chrome, the summary, then the long
// description and comments that fill the rest. With summaryLast the summary
// follows the description instead, so every marker search runs over the
// whole page (the worst case for the parser).
QString detailPage(int kib, bool summaryLast)
{
    QString page = pageHead();
    if (!summaryLast)
        page += detailSummary();
    page += QStringLiteral("<div class=\"detail-content\">\n");
    const QString foot = pageFoot();
    const int summarySize = summaryLast ? detailSummary().size() : 0;
    for (int i = 0; page.size() + summarySize + foot.size() < kib * 1024 / 2; ++i) {
        page += QStringLiteral(
                    "<p class=\"c%1\">产品详情第%1段：本品采用天然植物精华，温和不刺激，适合各种肤质。"
                    "<img src=\"//img.example/desc/%1.jpg\" width=\"750\" height=\"420\" alt=\"详情图%1\">"
                    "</p>\n<div class=\"comment\"><span class=\"user\">用户%1</span>"
                    "<span class=\"text\">试用了一周，效果很好，会回购。</span></div>\n")
                    .arg(i);
    }
    page += QStringLiteral("</div>\n");
    if (summaryLast)
        page += detailSummary();
    return page + foot;
}

QString listingProduct(int kind, int i)
{
    const QString id = QString::number(300000 + i * 37);
    const QString body =
        QStringLiteral(
            "<h3 class=\"title\">试用商品%1 补水保湿套装 限量</h3><p class=\"num\">提供份数 <em>%2</em> "
            "份 已有 <em>%3</em> 人申请</p><span class=\"price\">￥%4.90</span><p class=\"desc\">"
            "本期试用由品牌方提供，申请成功后请按时下单并提交试用报告，逾期将影响信用。</p>"
            "<div class=\"time\">剩余 3 天 12 小时</div>")
            .arg(i)
            .arg(10 + i)
            .arg(1000 + 13 * i)
            .arg(20 + i);
    switch (kind) {
    case 1:
        return QStringLiteral("<li data-supplierid=\"%1\"><a href=\"/free/product/detail/%2\" class=\"pic\" "
                              "target=\"_blank\"><img src=\"//img.example/p/%2.jpg\"></a>%3</li>\n")
            .arg(8000 + i)
            .arg(id, body);
    case 2:
    case 3:
        return QStringLiteral("<li class=\"box\"><a href=\"/free/product/detail/%1\" target=\"_blank\">"
                              "<img src=\"//img.example/p/%1.jpg\"></a>%2</li>\n")
            .arg(id, body);
    default:
        return QStringLiteral("<li class=\"item\" data-productid=\"%1\"><a href=\"/free/product/detail/%1\" "
                              "target=\"_blank\"><img src=\"//img.example/p/%1.jpg\"></a>%2</li>\n")
            .arg(id, body);
    }
}

// A listing page of one directory kind with 100 products and page links.
QString listingPage(int kind)
{
    QString page = pageHead();
    switch (kind) {
    case 2:
        page += QStringLiteral("<div class=\"tab\"><h2>精品试用专区</h2></div><ul>\n");
        break;
    case 3:
        page += QStringLiteral("<div class=\"prize-list-box clearfix\"><ul>\n");
        break;
    default:
        page += QStringLiteral("<ul id=\"SDtry_product_list\">\n");
    }
    for (int i = 0; i < 100; ++i)
        page += listingProduct(kind, i);
    page += QStringLiteral("</ul>\n");
    page += kind == 2 || kind == 3 ? QStringLiteral("<div class=\"try_cutPage\">")
                                   : QStringLiteral("<!-- E  产品列表 -->\n<div class=\"pages\">");
    for (int p = 1; p <= 12; ++p)
        page += QStringLiteral("<a href=\"?pg=%1\" class=\"page\">%1</a>").arg(p);
    return page + QStringLiteral("</div>\n") + pageFoot();
}

void setBytes(benchmark::State &state, const QString &text)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size() * 2);
    state.counters["KiB"] = text.size() * 2 / 1024.0;
}

void BM_DetailPage(benchmark::State &state)
{
    const QString html = detailPage(200, false);
    if (engine::parseDetailPage(html, QString(), kShopHome).md.isEmpty())
        state.SkipWithError("detail page not read");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::parseDetailPage(html, QString(), kShopHome));
    setBytes(state, html);
}

void BM_DetailPageSummaryLast(benchmark::State &state)
{
    const QString html = detailPage(static_cast<int>(state.range(0)), true);
    if (engine::parseDetailPage(html, QString(), kShopHome).md.isEmpty())
        state.SkipWithError("detail page not read");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::parseDetailPage(html, QString(), kShopHome));
    setBytes(state, html);
}

void BM_DetailPageBoundMember(benchmark::State &state)
{
    const QString html = detailPage(200, false);
    const QString member = QStringLiteral("bob_tb");
    if (engine::parseDetailPage(html, member, kShopHome).tbpkid != QLatin1String("700456"))
        state.SkipWithError("tbpkid not read");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::parseDetailPage(html, member, kShopHome));
    setBytes(state, html);
}

void BM_IndexOfDetail(benchmark::State &state)
{
    const QString html = detailPage(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(html.indexOf(kAbsent));
    setBytes(state, html);
}

void BM_ListingPage(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(0));
    const QString html = listingPage(kind);
    if (engine::splitListingProducts(engine::listingArea(html, kind), kind).ids.size() != 100)
        state.SkipWithError("listing not read");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::splitListingProducts(engine::listingArea(html, kind), kind));
    setBytes(state, html);
}

void BM_IndexOfListing(benchmark::State &state)
{
    const QString html = listingPage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(html.indexOf(kAbsent));
    setBytes(state, html);
}

void BM_PageCount(benchmark::State &state)
{
    const QString html = listingPage(0);
    if (engine::parsePageCount(html, false, QString()) != 12)
        state.SkipWithError("page count not read");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::parsePageCount(html, false, QString()));
    setBytes(state, html);
}

// The routines write to the debug log; the benchmark keeps it quiet.
void quietLog(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

// A realistic 200 KiB detail page; then the worst case at 200 KiB, 1 MiB and
// 5 MiB, whose MB/s stays flat when the time grows with the page size alone.
BENCHMARK(BM_DetailPage);
BENCHMARK(BM_DetailPageSummaryLast)->Arg(200)->Arg(1024)->Arg(5120);
BENCHMARK(BM_IndexOfDetail)->Arg(200)->Arg(1024)->Arg(5120);
BENCHMARK(BM_DetailPageBoundMember);
BENCHMARK(BM_ListingPage)->DenseRange(0, 3);
BENCHMARK(BM_IndexOfListing)->Arg(0);
BENCHMARK(BM_PageCount);

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietLog);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PeerRatioReporter reporter({
        {"parseDetailPage / indexOf, 200 KiB detail page", "BM_DetailPage", "BM_IndexOfDetail/200"},
        {"parseDetailPage / indexOf, markers last, 200 KiB", "BM_DetailPageSummaryLast/200",
         "BM_IndexOfDetail/200"},
        {"parseDetailPage / indexOf, markers last, 1 MiB", "BM_DetailPageSummaryLast/1024",
         "BM_IndexOfDetail/1024"},
        {"parseDetailPage / indexOf, markers last, 5 MiB", "BM_DetailPageSummaryLast/5120",
         "BM_IndexOfDetail/5120"},
        {"listingArea + splitListingProducts / indexOf", "BM_ListingPage/0", "BM_IndexOfListing/0"},
        {"parsePageCount / indexOf, listing page", "BM_PageCount", "BM_IndexOfListing/0"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
