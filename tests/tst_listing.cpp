// Listing addresses: directory, category and sort clicks in sequence, the
// listing address of a run, its page addresses, keyword searches.

#include "engine/ListingRules.h"
#include "testutil.h"

#include <QtTest>

using namespace engine;

namespace {

// Site root placed in front of every expected path.
const QString kRoot = QStringLiteral("http://try.example");

// The three listing members of the trial page, driven by clicks as the
// trial page's slots drive them.
struct ListingChoice
{
    // Starts as after directory radio 1 with no sort radio clicked: an empty sort and no shouye
    // address.
    QString fenleistr = directoryPath(1);
    QString paixuType;
    QString shouyeUrl;
    int dirType = 1;

    // clicks: space-separated "dN" (directory radio), "cN" (category
    // radio), "sN" (sort radio), "iN" (sort combo box index).
    void click(const QString &clicks)
    {
        const QStringList steps = clicks.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &step : steps) {
            // The number after the letter. toInt gives 0 for text that is not a number.
            const int n = step.mid(1).toInt();
            switch (step.at(0).toLatin1()) {
            // A directory click replaces any category path, as the row "directory clears category"
            // expects.
            case 'd':
                dirType = n;
                fenleistr = directoryPath(n);
                break;
            case 'c':
                // A category with an empty path leaves the current choice in place. So "c3 c0"
                // keeps category 0104.
                if (!categoryPath(n).isEmpty())
                    fenleistr = categoryPath(n);
                break;
            // A sort radio sets both the sort text and the shouye address. For example, "s1" gives
            // the /index6?shouye listing, and "s0" clears it again.
            case 's': {
                const SortChoice choice = sortRadioChoice(n, kRoot);
                paixuType = choice.paixuType;
                shouyeUrl = choice.shouyeUrl;
                break;
            }
            case 'i':
                // The combo box only flips the order in the current sort text. Unknown step
                // letters fall through the switch and are ignored.
                paixuType = swapSortOrder(paixuType, n);
                break;
            }
        }
    }
    QString url() const { return listingUrl(kRoot, fenleistr, paixuType, shouyeUrl, dirType); }
};

} // namespace

class TestListing : public QObject
{
    Q_OBJECT
private slots:
    void runAddress_data();
    void runAddress();
    void sortSwap_data();
    void sortSwap();
    void keywordSearch_data();
    void keywordSearch();
    void newestListing();
};

void TestListing::runAddress_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("expected");

    QTest::addRow("popular, all, default") << "d1 c0 s0" << 1 << "/free/list?pg=1";
    QTest::addRow("red envelope") << "d0" << 1 << "/index6?try&pg=1";
    QTest::addRow("boutique") << "d2" << 3 << "/free/boutique?pg=3";
    QTest::addRow("rewarded") << "d3" << 2 << "/free/rewardfree?pg=2";
    // Sort radio 2 gives "sf=4", and combo index 1 sets "st=1". With "i0" after it, the order goes
    // back to "st=0".
    QTest::addRow("price high to low") << "d1 s2 i1" << 1 << "/free/list?sf=4&st=1&pg=1";
    QTest::addRow("price high to low, page 2") << "d1 s2 i1" << 2 << "/free/list?sf=4&st=1&pg=2";
    QTest::addRow("price back to low to high") << "d1 s2 i1 i0" << 1 << "/free/list?sf=4&st=0&pg=1";
    // A sort radio takes its combo item 0, whatever the combo box shows.
    QTest::addRow("sort radio ignores combo") << "d1 s4 i0 s3" << 1 << "/free/list?sf=1&st=0&pg=1";
    QTest::addRow("copies few to many") << "d1 s4 i1" << 1 << "/free/list?sf=3&st=0&pg=1";
    // The shouye address replaces the directory listing, so the page number is added with "&".
    QTest::addRow("listing time") << "d1 s1" << 2 << "/index6?shouye&pg=2";
    QTest::addRow("listing time, back to default") << "d1 s1 s0" << 1 << "/free/list?pg=1";
    QTest::addRow("boutique ignores category") << "d2 c3" << 1 << "/free/boutique?pg=1";
    // In directory 0, a category moves the listing to /free/list with the category code and
    // status=0.
    QTest::addRow("red envelope with category") << "d0 c3" << 1 << "/free/list?category=0104&status=0&pg=1";
    QTest::addRow("category code out of radio order")
        << "d1 c5" << 1 << "/free/list?category=0105&status=0&pg=1";
    QTest::addRow("all products keeps category")
        << "d1 c3 c0" << 1 << "/free/list?category=0104&status=0&pg=1";
    QTest::addRow("directory clears category") << "d1 c3 c0 d1" << 1 << "/free/list?pg=1";
    QTest::addRow("category ignores sort") << "d1 c1 s2" << 1 << "/free/list?category=0101&status=0&pg=1";
    QTest::addRow("boutique ignores sort") << "d2 s1" << 1 << "/free/boutique?pg=1";
    // An unknown directory number gives the bare /free/ path, followed by "&pg=".
    QTest::addRow("no directory selected") << "d5" << 1 << "/free/&pg=1";
}

void TestListing::runAddress()
{
    QFETCH(QString, clicks);
    QFETCH(int, page);
    QFETCH(QString, expected);
    ListingChoice choice;
    choice.click(clicks);
    // pageUrl adds the page number to the run's listing address.
    QCOMPARE(pageUrl(choice.url(), kRoot, page), kRoot + expected);
}

void TestListing::sortSwap_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("after");

    // For sf=4 and sf=1, index 0 gives st=0 and index 1 gives st=1. For sf=3 the mapping is
    // reversed: index 0 gives st=1.
    QTest::addRow("price to 0") << "sf=4&st=1" << 0 << "sf=4&st=0";
    QTest::addRow("popularity to 0") << "sf=1&st=1" << 0 << "sf=1&st=0";
    QTest::addRow("copies to 0") << "sf=3&st=0" << 0 << "sf=3&st=1";
    QTest::addRow("price to 1") << "sf=4&st=0" << 1 << "sf=4&st=1";
    QTest::addRow("popularity to 1") << "sf=1&st=0" << 1 << "sf=1&st=1";
    QTest::addRow("copies to 1") << "sf=3&st=1" << 1 << "sf=3&st=0";
    QTest::addRow("already in order") << "sf=4&st=0" << 0 << "sf=4&st=0";
    // Empty text, an unknown sf, or index -1 leave the sort text unchanged.
    QTest::addRow("empty stays") << "" << 1 << "";
    QTest::addRow("other text stays") << "sf=9&st=0" << 1 << "sf=9&st=0";
    QTest::addRow("index -1 stays") << "sf=4&st=0" << -1 << "sf=4&st=0";
}

void TestListing::sortSwap()
{
    QFETCH(QString, before);
    QFETCH(int, index);
    QFETCH(QString, after);
    QCOMPARE(swapSortOrder(before, index), after);
}

void TestListing::keywordSearch_data()
{
    QTest::addColumn<int>("zhiSwitch");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dirType");
    QTest::addColumn<QStringList>("urls"); // paths after the root; empty: no search

    const QString base = QStringLiteral("/free/list?keywords=");
    // The text is split at "*", each piece is trimmed, and empty pieces are dropped. Each
    // remaining piece becomes one search address.
    QTest::addRow("two keywords") << 1 << " 面膜 * soap " << 1 << QStringList{base + "面膜", base + "soap"};
    QTest::addRow("empty pieces skipped") << 1 << "*a**b*" << 1 << QStringList{base + "a", base + "b"};
    QTest::addRow("inner blank kept") << 1 << "face mask" << 1 << QStringList{base + "face mask"};
    QTest::addRow("query characters stay in the keyword")
        << 1 << "a&b#c+d%" << 1 << QStringList{base + "a%26b%23c%2Bd%25"};
    // A search runs only when the switch is 1, the text is not blank, and directory 1 is chosen.
    QTest::addRow("switch off") << 0 << "a" << 1 << QStringList{};
    QTest::addRow("blank field") << 1 << "   " << 1 << QStringList{};
    QTest::addRow("other directory") << 1 << "a" << 2 << QStringList{};
}

void TestListing::keywordSearch()
{
    QFETCH(int, zhiSwitch);
    QFETCH(QString, text);
    QFETCH(int, dirType);
    QFETCH(QStringList, urls);

    // keywordSearchOn must agree with whether the row lists any addresses.
    QCOMPARE(keywordSearchOn(zhiSwitch, text, dirType), !urls.isEmpty());
    if (urls.isEmpty())
        return;
    QStringList expected;
    for (const QString &path : urls)
        expected << kRoot + path;
    const QStringList got = keywordSearchUrls(kRoot, text);
    QCOMPARE(got, expected);
    // A search address is no bare folder: its pages take "&pg=".
    QCOMPARE(pageUrl(got.first(), kRoot, 2), expected.first() + "&pg=2");
}

void TestListing::newestListing()
{
    // The detect-newest loop watches the directory alone.
    QCOMPARE(newestListingUrl(kRoot, 0), kRoot + "/index6?try");
    QCOMPARE(newestListingUrl(kRoot, 1), kRoot + "/free/list");
    QCOMPARE(newestListingUrl(kRoot, 2), kRoot + "/free/boutique");
    QCOMPARE(newestListingUrl(kRoot, 3), kRoot + "/free/rewardfree");
    // An unknown directory number such as 7 gives the same listing as directory 0.
    QCOMPARE(newestListingUrl(kRoot, 7), kRoot + "/index6?try");
}

KESTROV_TEST_MAIN(TestListing)
#include "tst_listing.moc"
