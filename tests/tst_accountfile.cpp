// The account text file (lines, code page, bad input) and the account table
// tbUsers with its protected passwords.

#include "account/AccountFile.h"
#include "account/UserTable.h"
#include "config/Database.h"
#include "config/ProtectedText.h"
#include "testutil.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTextCodec>

using account::AccountRecord;
using Records = QList<AccountRecord>;

Q_DECLARE_METATYPE(AccountRecord)

namespace {

// Encodes text in the GBK code page, the form these tests build account files in.
QByteArray gbk(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

Records read(const QByteArray &bytes)
{
    // A read-only QBuffer lets readAccountFile read the bytes the way it would read a file.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return account::readAccountFile(buffer);
}

QStringList rawPasswords()
{
    // Reads the stored column directly, past the account layer, so the test sees what the table
    // really holds; ordering by mid lets callers pair the values by index with the records they
    // added.
    QStringList values;
    QSqlQuery query(QStringLiteral("select mpasswd from tbUsers order by mid"));
    while (query.next())
        values << query.value(0).toString();
    return values;
}

} // namespace

class TestAccountFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void parseAccountLine_data();
    void parseAccountLine();
    void decodeAccountLine_data();
    void decodeAccountLine();
    void fiveLineFile();
    void badInputKeepsTheValidLines();
    void passwordsStayOutOfTheLog();
    void writtenFileReadsBack();
    void tableStoresProtectedPasswords();
    void tableAddsOnlyNewPairs();
    void oldPlainRowStillReads();
};

void TestAccountFile::initTestCase()
{
    // Debug output stays off except inside the log test, which switches it on and off itself.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    static QTemporaryDir appDir; // holds the database until the process ends
    QVERIFY(db::start(appDir.path()));
}

void TestAccountFile::init()
{
    // Every test starts with an empty account table.
    QVERIFY(account::clearUsers());
}

void TestAccountFile::parseAccountLine_data()
{
    // The rows show the rules: whitespace around each side is trimmed, inner whitespace is kept,
    // exactly one separator is allowed, and both sides must be non-empty after trimming, so "c*
    // " fails just like "c*".
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("passwd");
    QTest::addRow("plain") << "a*1" << true << "a"
                           << "1";
    QTest::addRow("spaces and tabs trimmed") << " \td \t*  4 " << true << "d"
                                             << "4";
    QTest::addRow("inner spaces kept") << "my name*pass word" << true << "my name"
                                       << "pass word";
    QTest::addRow("quotes and backslashes") << "demo01*it's \"q\"\\" << true << "demo01"
                                            << "it's \"q\"\\";
    QTest::addRow("chinese") << "测试账号*密码Ünï☃3" << true << "测试账号"
                             << "密码Ünï☃3";
    QTest::addRow("two separators") << "b*2*x" << false << ""
                                    << "";
    QTest::addRow("nothing after separator") << "c*" << false << ""
                                             << "";
    QTest::addRow("only spaces after separator") << "c*   " << false << ""
                                                 << "";
    QTest::addRow("nothing before separator") << "*5" << false << ""
                                              << "";
    QTest::addRow("no separator") << "e 5" << false << ""
                                  << "";
    QTest::addRow("empty") << "" << false << ""
                           << "";
}

void TestAccountFile::parseAccountLine()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(QString, user);
    QFETCH(QString, passwd);
    AccountRecord record;
    QCOMPARE(account::parseAccountLine(line, &record), valid);
    // Only valid rows carry an expected record, so only they are compared.
    if (valid)
        QCOMPARE(record, (AccountRecord{user, passwd}));
}

void TestAccountFile::decodeAccountLine_data()
{
    // Accepted bytes decode as the GBK family, including four-byte GB18030 sequences and 0x80 as
    // the euro sign. NUL bytes, UTF-16 text, incomplete multibyte sequences, 0xFF, control
    // characters other than tab, and a carriage return inside the line are all rejected.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");
    QTest::addRow("ascii") << QByteArray("a*1") << true << "a*1";
    QTest::addRow("gbk") << gbk("测试*密码") << true << "测试*密码";
    QTest::addRow("gb18030 four bytes")
        << QTextCodec::codecForName("GB18030")->fromUnicode("x*Ü☃") << true << "x*Ü☃";
    QTest::addRow("windows euro") << QByteArray("a*\x80") << true << "a*€";
    QTest::addRow("tab") << QByteArray("a\t*1") << true << "a\t*1";
    QTest::addRow("nul") << QByteArray("a*1\0", 4) << false << "";
    QTest::addRow("utf-16") << QByteArray("a\0*\0001\0", 6) << false << "";
    QTest::addRow("lone lead byte") << QByteArray("a*\xb2") << false << "";
    QTest::addRow("lead byte before separator") << QByteArray("a\xb2*1") << false << "";
    QTest::addRow("byte ff") << QByteArray("a*\xff") << false << "";
    QTest::addRow("control character") << QByteArray("a*\x1b[1m") << false << "";
    QTest::addRow("carriage return inside") << QByteArray("a*1\r2") << false << "";
}

void TestAccountFile::decodeAccountLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    QString line;
    QCOMPARE(account::decodeAccountLine(bytes, &line), valid);
    if (valid)
        QCOMPARE(line, text);
}

void TestAccountFile::fiveLineFile()
{
    // Five lines: a valid one, one with two separators, one with an empty password, a padded valid
    // one and an empty one; only a and d survive.
    const QByteArray file = gbk("a*1\r\nb*2*x\r\nc*\r\n d * 4 \r\n\r\n");
    QCOMPARE(read(file), (Records{{"a", "1"}, {"d", "4"}}));
    // LF line ends and a last line without one read the same.
    QCOMPARE(read(gbk("a*1\nd*4")), (Records{{"a", "1"}, {"d", "4"}}));
}

void TestAccountFile::badInputKeepsTheValidLines()
{
    QByteArray file = gbk("first*1\r\n");
    // Ten bytes over the limit, so the whole line is dropped.
    file += QByteArray(account::kMaxLineBytes + 10, 'x') + "*long\r\n";
    file += gbk("second*2\n");
    // This NUL line, the UTF-16 line with its byte-order mark and the line with a lead byte before
    // the separator are each dropped.
    file += QByteArray("nul*\0x\r\n", 8);
    file += QByteArray("\xff\xfe"
                       "u\0*\0002\0\r\n",
                       10);
    file += QByteArray("bad\xb2*3\r\n");
    Records expected{{"first", "1"}, {"second", "2"}};
    // 3000 valid lines after the bad ones show that reading carries on past every rejected line.
    for (int i = 0; i < 3000; ++i) {
        const QString user = QStringLiteral("用户%1").arg(i);
        file += gbk(user + "*p" + QString::number(i) + "\r\n");
        expected.append({user, "p" + QString::number(i)});
    }
    // The longest line still read, then a line without any end that never stops.
    const QString longest = QString(account::kMaxLineBytes - 2, 'y');
    // The two bytes of "z*" plus kMaxLineBytes-2 make a line of exactly kMaxLineBytes before its
    // CR LF, and it must still be read.
    file += gbk("z*" + longest + "\r\n");
    expected.append({"z", longest});
    // 8 MiB with no line end: reading must finish and add nothing for it.
    file += QByteArray(8 * 1024 * 1024, 'q');
    QCOMPARE(read(file), expected);
}

QStringList &logged()
{
    // A static list lets a capture-free lambda, which converts to the function pointer
    // qInstallMessageHandler needs, collect the messages.
    static QStringList lines;
    return lines;
}

void TestAccountFile::passwordsStayOutOfTheLog()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { logged() << text; });
    // Only the first of the four lines is valid; the other three have no separator or two of them,
    // and each carries a secret word.
    const Records records = read(gbk("name*secret1\r\nsecret2\r\nname secret3\r\nname*secret4*x\r\n"));
    // Handler and rules are restored before any check, because a failing QCOMPARE returns at once
    // and would otherwise leave them in place.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    QCOMPARE(records, (Records{{"name", "secret1"}}));
    QCOMPARE(logged().filter("curList").size(), 2);
    QVERIFY(logged().filter("secret").isEmpty());
}

void TestAccountFile::writtenFileReadsBack()
{
    const Records records{{"测试账号", "密码Ünï☃3"}, {"demo01", "it's \"quoted\""}, {"a", "1"}};
    // The written bytes must read back to the same records, including text outside plain ASCII.
    const QByteArray bytes = account::accountFileBytes(records);
    // Text that GBK holds is written in GBK, with CR LF and one more at the end.
    QVERIFY(bytes.endsWith(gbk("demo01*it's \"quoted\"\r\na*1\r\n\r\n")));
    QVERIFY(bytes.startsWith(gbk("测试账号*密码")));
    QCOMPARE(read(bytes), records);
}

void TestAccountFile::tableStoresProtectedPasswords()
{
    const Records records{{"demo01", "it's \"quoted\""}, {"测试账号", "密码Ünï☃3"}};
    // addUsers returns the number of rows it added.
    QCOMPARE(account::addUsers(records), 2);
    QCOMPARE(account::readUsers(), records);
    const QStringList stored = rawPasswords();
    QCOMPARE(stored.size(), 2);
    for (int i = 0; i < stored.size(); ++i) {
        // Neither the stored text nor its Base64 decoding may contain the password, yet
        // unprotectText restores it.
        QVERIFY(!stored.at(i).contains(records.at(i).passwd));
        QVERIFY(!QByteArray::fromBase64(stored.at(i).toLatin1()).contains(records.at(i).passwd.toUtf8()));
        QCOMPARE(unprotectText(stored.at(i).toLatin1()), records.at(i).passwd);
    }
}

void TestAccountFile::tableAddsOnlyNewPairs()
{
    // First call: the repeated a/1 is added once, so 2. Second call: a/1 already exists, while A/1
    // and a/9 differ in user case or in password and are new, so 2 again.
    QCOMPARE(account::addUsers({{"a", "1"}, {"a", "1"}, {"b", "2"}}), 2);
    QCOMPARE(account::addUsers({{"a", "1"}, {"A", "1"}, {"a", "9"}}), 2);
    // readUsers returns the rows in the order they were added.
    QCOMPARE(account::readUsers(), (Records{{"a", "1"}, {"b", "2"}, {"A", "1"}, {"a", "9"}}));
}

void TestAccountFile::oldPlainRowStillReads()
{
    QSqlQuery insert;
    // These rows go straight into the table, bypassing protection, so they hold plain text; one
    // value is made only of Base64 characters.
    insert.prepare(QStringLiteral("insert into tbUsers(muser,mpasswd) values(?,?)"));
    for (const QString &passwd :
         {QStringLiteral("plain1234"), QStringLiteral("YWJj"), QStringLiteral("密码")}) {
        insert.addBindValue(QStringLiteral("old"));
        insert.addBindValue(passwd);
        QVERIFY(insert.exec());
    }
    // readUsers returns each such value as it is stored.
    QCOMPARE(account::readUsers(), (Records{{"old", "plain1234"}, {"old", "YWJj"}, {"old", "密码"}}));
    // An imported pair that an old row already holds adds nothing.
    QCOMPARE(account::addUsers({{"old", "plain1234"}}), 0);
}

// Isolated home folders and the offscreen platform are set up before the application object.
KESTROV_TEST_MAIN(TestAccountFile)
#include "tst_accountfile.moc"
