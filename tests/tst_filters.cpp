// The apply filters: excluded ids, the already-applied list, the price range,
// excluded and wanted title keywords, copies and applicants limits, and their
// order.

#include "engine/AccountTally.h"
#include "engine/AppliedList.h"
#include "engine/ApplyFilters.h"
#include "testutil.h"

#include <QtTest>

using namespace engine;

// Qt Test runs the private slots in the order they are declared. A slot that has a matching _data
// slot runs once for each row that the _data slot adds, and reads that row's columns with QFETCH.
// The order matters here: appliedEntries clears the process-wide applied list, and
// appliedListRecords expects to find it empty.
class TestFilters : public QObject
{
    Q_OBJECT
private slots:
    void pieces_data();
    void pieces();
    void numbers_data();
    void numbers();
    void excludedIds_data();
    void excludedIds();
    void appliedEntries_data();
    void appliedEntries();
    void appliedListRecords();
    void priceRange_data();
    void priceRange();
    void titleKeywords_data();
    void titleKeywords();
    void limits_data();
    void limits();
    void contentChain_data();
    void contentChain();
    void tallyKinds_data();
    void tallyKinds();
    void tallyPerAccount();
};

// The rows show how filterPieces splits on '*'. Each piece is trimmed, empty pieces are kept, and
// even empty text gives one empty piece. So "*a**" yields four pieces, and only the second one
// holds text.
void TestFilters::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("two, blanks around") << "  a * b  " << QStringList{"a", "b"};
    QTest::addRow("empty pieces kept") << "*a**" << QStringList{"", "a", "", ""};
    QTest::addRow("only star") << "*" << QStringList{"", ""};
    QTest::addRow("empty") << "" << QStringList{""};
}

void TestFilters::pieces()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(filterPieces(text), expected);
}

// readNumber reads the trimmed text as one base-10 int and gives 0 for anything else, so its
// result alone cannot tell a failed read from a real zero.
void TestFilters::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::addRow("plain") << "1000" << 1000;
    QTest::addRow("blanks") << " 42 " << 42;
    QTest::addRow("leading zero is decimal") << "010" << 10;
    QTest::addRow("hex is no number") << "0x10" << 0;
    QTest::addRow("decimals are no integer") << "39.90" << 0;
    QTest::addRow("words") << "一千" << 0;
    QTest::addRow("empty") << "" << 0;
    QTest::addRow("negative") << "-5" << -5;
    // 99999999999 is above the int maximum of 2147483647, so the read fails and gives 0 instead of
    // a wrapped value.
    QTest::addRow("past 32 bits") << "99999999999" << 0;
}

void TestFilters::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(readNumber(text), expected);
}

// idExcluded checks each piece against the end of the link, ignoring case. The query-string row
// shows that the id must be the last thing in the link. The star-only and empty rows show that
// empty pieces never exclude, even though every link ends with an empty string.
void TestFilters::excludedIds_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("excluded");
    const QString link = QStringLiteral("http://try.example/free/product/detail/");
    QTest::addRow("first id") << " 123456 * 234567 " << link + "123456" << true;
    QTest::addRow("second id") << " 123456 * 234567 " << link + "234567" << true;
    QTest::addRow("other id") << " 123456 * 234567 " << link + "345678" << false;
    QTest::addRow("only star") << "*" << link + "123456" << false;
    QTest::addRow("empty") << "" << link + "123456" << false;
    QTest::addRow("end of the link only") << "123456" << link + "123456?x=1" << false;
    QTest::addRow("ignoring case") << "ABC" << link + "abc" << true;
}

void TestFilters::excludedIds()
{
    QFETCH(QString, ids);
    QFETCH(QString, link);
    QFETCH(bool, excluded);
    QCOMPARE(idExcluded(link, ids), excluded);
}

// An entry counts only when it splits into exactly an account name and a link, and both equal the
// ones asked for, ignoring case. A bare link, a third part, or a stray ampersand that lands in the
// link part all fail. One matching entry anywhere in the list is enough.
void TestFilters::appliedEntries_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("applied");
    const QString link = QStringLiteral("http://try.example/free/product/detail/123456");
    QTest::addRow("same name and link") << QStringList{"alice&&" + link} << true;
    QTest::addRow("letter case differs") << QStringList{"ALICE&&" + link.toUpper()} << true;
    QTest::addRow("link alone") << QStringList{link} << false;
    QTest::addRow("other account") << QStringList{"bob&&" + link} << false;
    QTest::addRow("other link") << QStringList{"alice&&" + link + "7"} << false;
    QTest::addRow("three parts") << QStringList{"alice&&" + link + "&&x"} << false;
    QTest::addRow("third ampersand") << QStringList{"alice&&&" + link} << false;
    QTest::addRow("later entry") << QStringList{link, "bob&&" + link, "alice&&" + link} << true;
    QTest::addRow("empty list") << QStringList{} << false;
}

void TestFilters::appliedEntries()
{
    QFETCH(QStringList, list);
    QFETCH(bool, applied);
    const QString link = QStringLiteral("http://try.example/free/product/detail/123456");
    QCOMPARE(alreadyApplied(list, link, QStringLiteral("Alice")), applied);
    // The process-wide list answers the same, also when one list of the same
    // length replaces another from row to row.
    appliedList() = list;
    QCOMPARE(alreadyApplied(link, QStringLiteral("Alice")), applied);
    // Clearing stops the global list from leaking into the next row and into appliedListRecords,
    // which begins by asserting that the list is empty.
    appliedList().clear();
}

void TestFilters::appliedListRecords()
{
    const QString link = QStringLiteral("http://try.example/free/product/detail/654321");
    QVERIFY(appliedList().isEmpty());
    QVERIFY(!alreadyApplied(link, QStringLiteral("alice")));
    // recordApplied appends two entries in this order: the bare link, then name&&link. Only the
    // second one makes the link count as applied for this account.
    recordApplied(link, QStringLiteral("alice"));
    QCOMPARE(appliedList(), (QStringList{link, "alice&&" + link}));
    // The lookup ignores case, so the name recorded in lower case still matches here, while
    // another account does not.
    QVERIFY(alreadyApplied(link, QStringLiteral("Alice")));
    QVERIFY(!alreadyApplied(link, QStringLiteral("bob")));
}

// priceInRange treats both bounds as exclusive, so with 0 and 10000 only 1 to 9999 pass. Empty
// price text passes any range. Other unreadable text reads as 0 and is then compared: "abc" with
// low -1 gives -1 < 0 < 100 and passes.
void TestFilters::priceRange_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<bool>("passes");
    QTest::addRow("0 at the low bound") << "0" << 0 << 10000 << false;
    QTest::addRow("1 inside") << "1" << 0 << 10000 << true;
    QTest::addRow("9999 inside") << "9999" << 0 << 10000 << true;
    QTest::addRow("10000 at the high bound") << "10000" << 0 << 10000 << false;
    QTest::addRow("empty price passes") << "" << 50 << 60 << true;
    QTest::addRow("no number reads 0") << "abc" << 0 << 100 << false;
    QTest::addRow("no number inside a negative low") << "abc" << -1 << 100 << true;
}

void TestFilters::priceRange()
{
    QFETCH(QString, price);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(bool, passes);
    QCOMPARE(priceInRange(price, low, high), passes);
}

// Both checks look for each non-empty piece in the title, ignoring case. They differ on blank
// text: blank keywords make every title wanted, even an empty one, while "*", whose pieces are all
// empty, makes no title wanted.
void TestFilters::titleKeywords_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<bool>("excluded");
    QTest::addColumn<bool>("wanted");
    QTest::addRow("mixed case keyword") << "hydrating facemask x5"
                                        << "FaceMask*" << true << true;
    QTest::addRow("Chinese keyword") << "补水面膜 10片"
                                     << "洗发水 * 面膜" << true << true;
    QTest::addRow("no keyword in the title") << "soap"
                                             << "mask*cream" << false << false;
    QTest::addRow("only star") << "soap"
                               << "*" << false << false;
    QTest::addRow("blank keywords") << "soap"
                                    << "  " << false << true;
    QTest::addRow("empty title") << ""
                                 << "soap" << false << false;
    QTest::addRow("empty title, blank keywords") << ""
                                                 << "" << false << true;
}

void TestFilters::titleKeywords()
{
    QFETCH(QString, title);
    QFETCH(QString, keywords);
    QFETCH(bool, excluded);
    QFETCH(bool, wanted);
    QCOMPARE(titleExcluded(title, keywords), excluded);
    QCOMPARE(titleWanted(title, keywords), wanted);
}

// Copies pass only when the count is above the limit, and applicants only when it is below, so
// 1000 against 1000 fails both. Unreadable text reads as 0. Count "" against 1000 fails copies but
// passes applicants. Count 5 against "many" passes copies (5 > 0) but fails applicants.
void TestFilters::limits_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<bool>("copiesPass");
    QTest::addColumn<bool>("applicantsPass");
    QTest::addRow("999") << true << "999"
                         << "1000" << false << true;
    QTest::addRow("1000") << true << "1000"
                          << " 1000 " << false << false;
    QTest::addRow("1001") << true << "1001"
                          << "1000" << true << false;
    QTest::addRow("unreadable count") << true << ""
                                      << "1000" << false << true;
    QTest::addRow("unreadable limit") << true << "5"
                                      << "many" << true << false;
    QTest::addRow("unticked") << false << "0"
                              << "1000" << true << true;
}

void TestFilters::limits()
{
    QFETCH(bool, ticked);
    QFETCH(QString, count);
    QFETCH(QString, limit);
    QFETCH(bool, copiesPass);
    QFETCH(bool, applicantsPass);
    QCOMPARE(copiesAllowed(ticked, count, limit), copiesPass);
    QCOMPARE(applicantsAllowed(ticked, count, limit), applicantsPass);
}

namespace {

// This is a function-local static so that the message handler, a plain function pointer that
// cannot carry state, can append to it. It keeps its contents across rows, so each row clears it
// first.
QStringList &captured()
{
    static QStringList lines;
    return lines;
}

// Only the text is kept; the message type and context are dropped, so every message of any level
// emitted while this handler is installed lands in the list.
void capture(QtMsgType, const QMessageLogContext &, const QString &text)
{
    captured() << text;
}

} // namespace

// Each filter is set right at its boundary so that it rejects. The price 30 meets an exclusive low
// bound of 30, "SOAP" is found in "Soap bar" ignoring case, and "mask" is not in the title. 20
// copies are not above 20, and 50 applicants are not below 50. The rows with several letters show
// the order: price, excluded, wanted, copies, applicants.
void TestFilters::contentChain_data()
{
    QTest::addColumn<QString>("switches"); // P price, E exclude, W wanted, C copies, A applicants
    QTest::addColumn<QString>("log");      // the one skip line, "" when the product passes
    // The product: title "Soap bar", 20 copies, 50 applicants, price 30.
    // Every filter that is on rejects it; the first one in the order wins.
    QTest::addRow("all off") << ""
                             << "";
    QTest::addRow("price") << "P"
                           << "价格不再此区间 因此退出30";
    QTest::addRow("excluded keyword") << "E"
                                      << "paichu_Soap barsoquit";
    QTest::addRow("wanted keyword") << "W"
                                    << "zhi_Soap barsoquit";
    QTest::addRow("copies") << "C"
                            << "保留的份数20低于设置的数量,因此采集下一个";
    QTest::addRow("applicants") << "A"
                                << "申请人数50不低于设置的数量,因此采集下一个";
    QTest::addRow("all on: price first") << "PEWCA"
                                         << "价格不再此区间 因此退出30";
    QTest::addRow("keywords before limits") << "EWCA"
                                            << "paichu_Soap barsoquit";
    QTest::addRow("copies before applicants") << "CA"
                                              << "保留的份数20低于设置的数量,因此采集下一个";
}

void TestFilters::contentChain()
{
    QFETCH(QString, switches);
    QFETCH(QString, log);

    ProductDetail detail;
    detail.title = QStringLiteral("Soap bar");
    detail.fenshu = QStringLiteral("20");
    detail.renshu = QStringLiteral("50");
    detail.price = QStringLiteral("30");

    ContentFilterInputs in;
    in.priceOn = switches.contains('P');
    in.priceLow = 30;
    in.priceHigh = 100;
    in.excludeOn = switches.contains('E');
    in.excludeText = QStringLiteral("cream*SOAP");
    in.wantedOn = switches.contains('W');
    in.wantedText = QStringLiteral("mask");
    in.copiesOn = switches.contains('C');
    in.copiesLimit = QStringLiteral("20");
    in.applicantsOn = switches.contains('A');
    in.applicantsLimit = QStringLiteral("50");

    captured().clear();
    // The handler is installed only around the call, so only the chain's own messages are
    // captured. The previous handler is back in place before any QCOMPARE reports.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const bool passes = passesContentFilters(detail, in);
    qInstallMessageHandler(previous);
    QCOMPARE(passes, log.isEmpty());
    // One captured line on a rejection and none on a pass shows that the chain stops at the first
    // filter that rejects and logs nothing when the product gets through.
    QCOMPARE(captured(), log.isEmpty() ? QStringList{} : QStringList{log});

    // Once its input allows it, every filter lets the product through.
    in.priceLow = 29;
    // Together with the low bound of 29 above, each input moves one step past its boundary: 29 <
    // 30, "cream" is absent from the title, "bar" is present, 20 > 19 and 50 < 51.
    in.excludeText = QStringLiteral("cream");
    in.wantedText = QStringLiteral("bar");
    in.copiesLimit = QStringLiteral("19");
    in.applicantsLimit = QStringLiteral("51");
    QVERIFY(passesContentFilters(detail, in));
}

// tallyKind compares the whole status text. The trailing-blank row shows the text is not trimmed,
// and any text other than the exact success or already-applied text counts as Failed.
void TestFilters::tallyKinds_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("kind");
    QTest::addRow("success") << QStringLiteral("申请成功") << int(engine::TallyKind::Success);
    QTest::addRow("already applied") << QStringLiteral("已申请") << int(engine::TallyKind::Skipped);
    QTest::addRow("shared shopping account")
        << QStringLiteral("申请失败,已有其他账号申请过") << int(engine::TallyKind::Failed);
    QTest::addRow("no binding") << QStringLiteral("请先绑定淘宝账号后再申请")
                                << int(engine::TallyKind::Failed);
    QTest::addRow("login needed") << QStringLiteral("本次操作需要登录") << int(engine::TallyKind::Failed);
    QTest::addRow("success with a blank") << QStringLiteral("申请成功 ") << int(engine::TallyKind::Failed);
}

void TestFilters::tallyKinds()
{
    QFETCH(QString, status);
    QFETCH(int, kind);
    QCOMPARE(int(engine::tallyKind(status)), kind);
}

// The calls show record returning 1 for a success status and 0 otherwise, not a running total. The
// rows hold one entry per account in the order each account was first recorded, so the account
// seen first is row 0. Each row keeps the counts by kind and the last status text.
void TestFilters::tallyPerAccount()
{
    engine::AccountTally tally;
    QCOMPARE(tally.record(QStringLiteral("demo04"), QStringLiteral("申请失败,已有其他账号申请过")), 0);
    QCOMPARE(tally.record(QStringLiteral("demo01"), QStringLiteral("申请成功")), 1);
    QCOMPARE(tally.record(QStringLiteral("demo04"), QStringLiteral("已申请")), 0);
    QCOMPARE(tally.record(QStringLiteral("demo01"), QStringLiteral("申请成功")), 1);
    QCOMPARE(tally.rows().size(), 2);
    const engine::AccountCounts &stuck = tally.rows().at(0);
    QCOMPARE(stuck.account, QStringLiteral("demo04"));
    QCOMPARE(stuck.successes, 0);
    QCOMPARE(stuck.skipped, 1);
    QCOMPARE(stuck.failed, 1);
    QCOMPARE(stuck.lastStatus, QStringLiteral("已申请"));
    QCOMPARE(tally.rows().at(1).successes, 2);
}

KESTROV_TEST_MAIN(TestFilters)
#include "tst_filters.moc"
