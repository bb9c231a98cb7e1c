/*
 * Generates the simulated site's products from a seeded Mersenne Twister and answers listing
 * queries over them. generate() fills m_products directory by directory and records each id's
 * position in m_index; product, contains and update look products up through that index. listing()
 * filters one directory's products by category and keyword, then sorts them stably with lessFor.
 * page and pageCount cut that result into pages of m_pageSize. Every random draw happens in a
 * fixed order, so reordering any draw changes every product made from a given seed.
 */
#include "Catalogue.h"

#include <algorithm>
#include <random>

namespace sim {

namespace {

// Words for one category: its code and four item nouns used in titles.
struct CategoryWords
{
    const char *code;
    const char *items[4];
};

const CategoryWords kCategories[] = {
    {"0101", {"补水面膜", "爽肤水", "精华液", "洗面奶"}}, {"0102", {"口红", "香水", "眼影", "粉底液"}},
    {"0104", {"T恤", "连衣裙", "卫衣", "牛仔裤"}},        {"0105", {"帆布鞋", "双肩包", "棒球帽", "拉杆箱"}},
    {"0106", {"手链", "发夹", "围巾", "耳钉"}},           {"0107", {"保温杯", "收纳盒", "毛巾", "雨伞"}},
    {"0108", {"坚果", "绿茶", "蜂蜜", "维生素"}},
};
const char *const kBrands[] = {"Lumi", "ACME", "Nordy", "yoyo", "KissMe", "Moka"};
const char *const kAdjectives[] = {"新款", "清爽", "保湿", "加厚", "便携", "正品", "夏季", "韩版"};
const char *const kExtras[] = {"500ml", "2件装", "礼盒装", "XL码", "家用"};
const char *const kPhrases[] = {"官方旗舰店正品保证", "全国包邮顺丰速发", "买一送一限时特惠",
                                "七天无理由退换货",   "明星同款人气爆款", "Free Shipping Worldwide"};
const int kCopies[] = {1, 2, 3, 5, 10, 20, 30, 50, 100, 200, 500, 999, 1000, 1001};
const int kYuan[] = {0, 9, 19, 29, 39, 59, 99, 128, 199, 299, 599, 1299};
const char *const kCents[] = {"00", "50", "90", "99"};

// Uses the next draw modulo the array length, and always consumes exactly one draw.
template <typename T, std::size_t N> const T &pick(std::mt19937 &rng, const T (&list)[N])
{
    return list[rng() % N];
}

// All three words are drawn before any branch, so each title uses at least three draws; the long
// branch uses more. The variant depends on n modulo 9: n = 4, 13, 22 give long titles, and n = 7,
// 16 give short ones.
QString makeTitle(std::mt19937 &rng, int n, const CategoryWords &cat)
{
    const QString item = QString::fromUtf8(pick(rng, cat.items));
    const QString brand = QString::fromUtf8(pick(rng, kBrands));
    const QString adjective = QString::fromUtf8(pick(rng, kAdjectives));
    if (n % 9 == 7)
        return item + QStringLiteral("试用装"); // at most 8 characters
    QString title = brand + QLatin1Char(' ') + adjective + item;
    // Whole phrases are added until the title is over 100 characters, so the result can run well
    // past 100.
    if (n % 9 == 4) { // over 100 characters
        while (title.size() <= 100)
            title += QLatin1Char(' ') + QString::fromUtf8(pick(rng, kPhrases));
        return title;
    }
    return title + QLatin1Char(' ') + QString::fromUtf8(pick(rng, kExtras));
}

// Acts as a strict "a goes before b" test. The home listing sorts by listing time, newest first,
// whatever sort field is set. Prices are compared as numbers parsed from their "yuan.cents" text.
// Unknown fields return false, so the stable sort keeps the directory order.
bool lessFor(const ListingQuery &q, const Product &a, const Product &b)
{
    if (q.newestFirst)
        return a.listedAt > b.listedAt;
    switch (q.sortField) {
    case 4: // price: st=0 low to high
        return q.sortType == 0 ? a.price.toDouble() < b.price.toDouble()
                               : a.price.toDouble() > b.price.toDouble();
    case 1: // popularity: st=0 high to low
        return q.sortType == 0 ? a.applicants > b.applicants : a.applicants < b.applicants;
    case 3: // copies: st=1 many to few
        return q.sortType == 1 ? a.copies > b.copies : a.copies < b.copies;
    default:
        return false;
    }
}

} // namespace

// Clamping to at least 1 keeps the divisions in page and pageCount from ever dividing by zero.
Catalogue::Catalogue(const Options &options) : m_pageSize(qMax(1, options.pageSize))
{
    generate(options);
}

void Catalogue::generate(const Options &options)
{
    std::mt19937 rng(options.seed);
    // Directories are filled in this fixed order, each with its page count times the page size.
    const QPair<Directory, int> dirs[] = {{Directory::Try, options.tryPages},
                                          {Directory::List, options.listPages},
                                          {Directory::Boutique, options.boutiquePages},
                                          {Directory::Reward, options.rewardPages}};
    // n counts products across all directories, so the marker and boundary cycles below carry on
    // from one directory into the next.
    int n = 0;
    for (const auto &dir : dirs) {
        for (int i = 0; i < dir.second * m_pageSize; ++i, ++n) {
            Product p;
            do {
                // A six-digit id padded with zeros, redrawn until it is not already taken.
                p.id = QString::asprintf("%06u", unsigned(rng() % 1000000));
            } while (m_index.contains(p.id));
            p.dir = dir.first;
            const CategoryWords &cat = pick(rng, kCategories);
            p.category = QString::fromLatin1(cat.code);
            p.title = makeTitle(rng, n, cat);
            p.copies = pick(rng, kCopies);
            // Products 3 and 8 of every eleven get exactly 999 and 1000 applicants; the rest get 0
            // to 4999.
            p.applicants = n % 11 == 3 ? 999 : n % 11 == 8 ? 1000 : int(rng() % 5000);
            p.followers = p.applicants * 3 + int(rng() % 500);
            p.price =
                QStringLiteral("%1.%2").arg(pick(rng, kYuan)).arg(QString::fromLatin1(pick(rng, kCents)));
            // The high half is drawn in its own statement so the two draws happen in a fixed
            // order; argument evaluation order would leave it open.
            const quint32 hi = rng();
            p.md = QString::asprintf("%08x%08x", unsigned(hi), unsigned(rng()));
            p.supplierId = 1000 + int(rng() % 9000);
            p.listedAt = int(rng() % 1000000);
            // Product n uses the shop-link title when n % 7 is 3 and the nofollow one when it is
            // 5. Copies use strong text when n % 5 is 2 and "remaining" when it is 4.
            p.titleMarker = n % 7 == 3   ? TitleMarker::ShopLink
                            : n % 7 == 5 ? TitleMarker::ShopLinkNofollow
                                         : TitleMarker::Summary;
            p.copiesMarker = n % 5 == 2   ? CopiesMarker::StrongText
                             : n % 5 == 4 ? CopiesMarker::Remaining
                                          : CopiesMarker::Provided;
            // The position is recorded before the append, so it is the new product's index in
            // m_products.
            m_index.insert(p.id, m_products.size());
            m_products.append(p);
        }
    }
}

QList<Product> Catalogue::products(Directory dir) const
{
    // A linear scan that keeps the generation order.
    QList<Product> out;
    for (const Product &p : m_products) {
        if (p.dir == dir)
            out.append(p);
    }
    return out;
}

Product Catalogue::product(const QString &id) const
{
    const auto it = m_index.constFind(id);
    return it == m_index.constEnd() ? Product() : m_products.at(*it);
}

bool Catalogue::update(const Product &product)
{
    const auto it = m_index.constFind(product.id);
    if (it == m_index.constEnd())
        return false;
    // The index needs no change because the id, and therefore the position, stays the same.
    m_products[*it] = product;
    return true;
}

QList<Product> Catalogue::listing(const ListingQuery &query) const
{
    QList<Product> out;
    for (const Product &p : products(query.dir)) {
        if (!query.category.isEmpty() && p.category != query.category)
            continue;
        if (!query.keyword.isEmpty() && !p.title.contains(query.keyword, Qt::CaseInsensitive))
            continue;
        out.append(p);
    }
    // The sort is stable, so equal keys, and listings with no sort at all, keep the directory
    // order.
    std::stable_sort(out.begin(), out.end(),
                     [&query](const Product &a, const Product &b) { return lessFor(query, a, b); });
    return out;
}

QList<Product> Catalogue::page(const ListingQuery &query, int page) const
{
    // Page numbers below 1 are treated as page 1. With a page size of 20, page 3 is mid(40, 20),
    // which is empty when the listing has 40 or fewer products.
    return listing(query).mid((qMax(1, page) - 1) * m_pageSize, m_pageSize);
}

int Catalogue::pageCount(const ListingQuery &query) const
{
    // The whole listing is rebuilt on every call. For example, 41 products with a page size of 20
    // give (41 + 19) / 20 = 3 pages, and 0 products still give 1.
    const int count = listing(query).size();
    return qMax(1, (count + m_pageSize - 1) / m_pageSize);
}

} // namespace sim
