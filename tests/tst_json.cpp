// The tolerant JSON reader: value mapping, tolerances, failures and hostile
// input.

#include "config/JsonReader.h"
#include "reference/JsonReaderReference.h"
#include "testutil.h"

#include <QRandomGenerator>

#include <cstring>

namespace {

// Builds a QVariantMap from name/value pairs in the order given. A later pair with the same name
// replaces the earlier one, because insert overwrites.
QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> members)
{
    QVariantMap m;
    for (const auto &member : members)
        m.insert(member.first, member.second);
    return m;
}

// Short form for QString::fromUtf8, so the test texts can hold Chinese characters and emoji
// written directly in the source.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Compares values and, recursively, their types.
bool sameTyped(const QVariant &a, const QVariant &b)
{
    // The types are checked before the values because QVariant == may treat, for example,
    // qulonglong 3 and qlonglong 3 as equal. The reader's choice between signed, unsigned and
    // double is part of what is tested.
    if (a.userType() != b.userType() || a.isValid() != b.isValid())
        return false;
    if (a.userType() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        // Maps must have the same set of names before any value is compared. Each value is then
        // looked up by name, so the names' order does not matter here, unlike in identical.
        if (ma.keys() != mb.keys())
            return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it) {
            if (!sameTyped(it.value(), mb.value(it.key())))
                return false;
        }
        return true;
    }
    if (a.userType() == QMetaType::QVariantList) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (int i = 0; i < la.size(); ++i) {
            if (!sameTyped(la.at(i), lb.at(i)))
                return false;
        }
        return true;
    }
    // Leaves are compared with QVariant ==. Doubles get ordinary equality here, whereas identical
    // compares their bits.
    return a == b;
}

// The same tree down to the last detail: types, null versus empty strings,
// the bits of each double, the order of map keys.
bool identical(const QVariant &a, const QVariant &b)
{
    // Like sameTyped, the types are checked first. Further down, strings are also checked for null
    // versus empty, and doubles bit for bit.
    if (a.userType() != b.userType() || a.isValid() != b.isValid())
        return false;
    switch (a.userType()) {
    case QMetaType::QVariantMap: {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        // Both maps are walked in step, so names must match position by position. The size check
        // above keeps ib from running past the end of mb.
        for (auto ia = ma.cbegin(), ib = mb.cbegin(); ia != ma.cend(); ++ia, ++ib) {
            // QString() and QString("") compare equal with !=, so whether each name is null is
            // compared separately.
            if (ia.key() != ib.key() || ia.key().isNull() != ib.key().isNull() || !identical(*ia, *ib))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (int i = 0; i < la.size(); ++i) {
            if (!identical(la.at(i), lb.at(i)))
                return false;
        }
        return true;
    }
    case QMetaType::QString:
        // == alone would let a null string match an empty one. This check catches a reader
        // returning "" where the other returns a null string.
        return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
    case QMetaType::Double: {
        const double da = a.toDouble(), db = b.toDouble();
        // Comparing the bytes tells -0.0 from 0.0. It also lets two NaNs with the same bits match,
        // where == would report them unequal.
        return std::memcmp(&da, &db, sizeof da) == 0;
    }
    default:
        // Integers, bools and invalid (null) values need only type and value, both already covered
        // by the type check and ==.
        return a == b;
    }
}

// A text near the site's answers: a seed changed in a few random places, or
// random characters from the alphabet JSON is made of.
QString mutatedText(QRandomGenerator &random)
{
    // The seeds cover a success answer and a failure answer with nested data, a list of accounts,
    // a run of malformed numbers, every escape form, and missing or doubled commas. Being static,
    // the list is built only once.
    static const QStringList seeds = {
        QString::fromUtf8(R"({"errorcode":"0","msg":"申请成功，请耐心等待审核","success":true})"),
        QString::fromUtf8(
            R"({"success":false,"msg":"\u7533\u8bf7\u9891\u7e41","errorcode":"-11",)"
            R"("data":{"id":123456789,"price":19.90,"copies":5,"applied":true,"tags":["a","b"]}})"),
        QString::fromUtf8(R"([{"tbpkid":700123,"tbaccount":"alice_tb"},{"tbpkid":-7,"tbaccount":""}])"),
        QString::fromUtf8(
            R"( [1,,2 3, -0, 007, 1e5, 1.5e-3, -1.25E+2, 18446744073709551615, -9223372036854775808] )"),
        QString::fromUtf8(R"({"a":"\"\\\/\b\f\n\r\t\q\u00e9\ud83d\ude00\u 1F\u0x1f\u+001\u-001"})"),
        QString::fromUtf8(R"({"k":true "l":false,"m":null,,"n":[[],{}],"":""})"),
    };
    // The alphabet holds JSON punctuation, escape letters, number characters, blanks and two
    // non-ASCII characters. The emoji takes two QChars, so pick can yield half of a surrogate
    // pair.
    static const QString alphabet = QString::fromUtf8("{}[]:,\"\\/ubfnrtxE.+-0123456789 \t\r\nae申😀");
    // Picks one QChar uniformly from the alphabet by index.
    const auto pick = [&] { return alphabet.at(int(random.bounded(alphabet.size()))); };
    QString text;
    // One text in eight, on average, is pure noise instead of an edited seed.
    if (random.bounded(8) == 0) {
        // Noise texts are 0 to 39 characters long, so the empty text is among the cases.
        const int length = int(random.bounded(40));
        for (int i = 0; i < length; ++i)
            text += pick();
        return text;
    }
    text = seeds.at(int(random.bounded(seeds.size())));
    // Each seed gets 1 to 4 edits, so most texts stay close to a real answer.
    const int changes = 1 + int(random.bounded(4));
    for (int c = 0; c < changes; ++c) {
        // Falls back to position 0 when earlier edits have emptied the text, since bounded(0) is
        // not a usable range.
        const int at = text.isEmpty() ? 0 : int(random.bounded(text.size()));
        // The four edits are equally likely: insert one character, delete 1 to 3, replace one, or
        // cut the text off. Cutting off yields the unterminated strings, arrays and objects.
        switch (random.bounded(4)) {
        case 0:
            text.insert(at, pick());
            break;
        case 1:
            text.remove(at, 1 + int(random.bounded(3)));
            break;
        case 2:
            // Indexing an empty QString would be out of range, so replacement is skipped there.
            // Insert, remove and truncate all accept position 0 on an empty text.
            if (!text.isEmpty())
                text[at] = pick();
            break;
        default:
            text.truncate(at);
            break;
        }
    }
    return text;
}

// Renders a value through QDebug into a string, used only for failure messages.
QString describe(const QVariant &v)
{
    QString out;
    QDebug(&out) << v;
    return out;
}

} // namespace

class TestJson : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void hostile_data();
    void hostile();
    void nestingLimit();
    void hugeStringIsRead();
    void matchesTheReferenceReader_data();
    void matchesTheReferenceReader();
    void matchesTheReferenceReaderOnMutatedInput();
};

void TestJson::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");

    // An invalid QVariant is what the reader gives both for JSON null and for a text that yields
    // no value.
    const QVariant invalid;
    const QVariant emptyMap = QVariantMap();
    const QVariant emptyList = QVariantList();
    // Non-negative integers are expected as qulonglong. u keeps the rows short and makes that type
    // explicit.
    const auto u = [](qulonglong v) { return QVariant(v); };

    QTest::addRow("apply answer") << s(R"({"success":true,"msg":"ok","errorcode":"0"})")
                                  << QVariant(
                                         map({{"success", true}, {"msg", s("ok")}, {"errorcode", s("0")}}));
    QTest::addRow("blanks everywhere") << s(" \t\r\n{ \"a\" :\n[ 1 , false , null ] }")
                                       << QVariant(map({{"a", QVariantList{u(1), false, invalid}}}));
    // The next rows show the tolerated commas: doubled, missing and leading commas are all
    // skipped.
    QTest::addRow("double comma") << s("[1,,2]") << QVariant(QVariantList{u(1), u(2)});
    QTest::addRow("no comma") << s("[1 2]") << QVariant(QVariantList{u(1), u(2)});
    QTest::addRow("leading comma") << s("[,1]") << QVariant(QVariantList{u(1)});
    QTest::addRow("members without comma")
        << s(R"({"a":1 "b":2})") << QVariant(map({{"a", u(1)}, {"b", u(2)}}));
    // With duplicate names the last value is kept, including a change of type from number to
    // string.
    QTest::addRow("later member wins") << s(R"({"a":1,"a":"x"})") << QVariant(map({{"a", s("x")}}));
    QTest::addRow("nested") << s(R"({"d":{"l":[[],{}]}})")
                            << QVariant(map({{"d", map({{"l", QVariantList{emptyList, emptyMap}}})}}));
    // Integer type depends on the sign: "-3" is expected as qlonglong, "3" as qulonglong, and any
    // number with a point as double.
    QTest::addRow("signed") << s("-3") << QVariant(qlonglong(-3));
    QTest::addRow("unsigned") << s("3") << u(3);
    QTest::addRow("double") << s("3.0") << QVariant(3.0);
    // Expected: an exponent with no point reads as unsigned 0, and so does an integer one above
    // 18446744073709551615.
    QTest::addRow("exponent without point") << s("1e5") << u(0);
    QTest::addRow("exponent with point") << s("1.5e3") << QVariant(1500.0);
    QTest::addRow("beyond 64 bits") << s("18446744073709551616") << u(0);
    QTest::addRow("largest unsigned") << s("18446744073709551615") << u(18446744073709551615ULL);
    QTest::addRow("negative double") << s("-0.25") << QVariant(-0.25);
    // A leading plus sign starts no value, so the whole text gives invalid.
    QTest::addRow("plus starts nothing") << s("+1") << invalid;
    QTest::addRow("chinese escapes") << s(R"("\u4e2d\u6587")") << QVariant(s("中文"));
    QTest::addRow("surrogate pair") << s(R"("\ud83d\ude00")") << QVariant(s("😀"));
    QTest::addRow("not hex gives 0") << s(R"("a\uzzzzb")") << QVariant(s("a") + QChar(0) + s("b"));
    QTest::addRow("unknown escape dropped") << s(R"("a\qb")") << QVariant(s("ab"));
    QTest::addRow("simple escapes") << s(R"("\"\\\/\b\f\n\r\t")") << QVariant(s("\"\\/\b\f\n\r\t"));
    QTest::addRow("raw non-ASCII and control") << s("\"申请\x01成功\"") << QVariant(s("申请\x01成功"));
    // Keywords are matched as a prefix, so "truex" reads as true. "True" and "tru" below give
    // invalid because the match is case-sensitive and must be complete.
    QTest::addRow("true with trailing text") << s("truex") << QVariant(true);
    QTest::addRow("false") << s("false") << QVariant(false);
    QTest::addRow("null") << s("null") << invalid;
    QTest::addRow("upper-case keyword") << s("True") << invalid;
    QTest::addRow("short keyword") << s("tru") << invalid;
    // Only the first value is read, and anything after it is ignored.
    QTest::addRow("trailing text ignored") << s(R"({"a":1}{"b":2})") << QVariant(map({{"a", u(1)}}));
    // On any error inside a container the whole text fails. The result is then an empty value of
    // the outermost container's type, for example an empty map for {"a":[1,2}.
    QTest::addRow("missing bracket") << s(R"({"a":[1,2})") << emptyMap;
    QTest::addRow("missing colon") << s(R"({"a" 1})") << emptyMap;
    QTest::addRow("missing value") << s(R"({"a":})") << emptyMap;
    QTest::addRow("unterminated object") << s(R"({"a":1)") << emptyMap;
    QTest::addRow("unterminated array") << s("[1,2") << emptyList;
    QTest::addRow("close brace in array") << s("[1}") << emptyList;
    // An error outside any container gives invalid, as do the empty, null, blank-only and
    // lone-bracket texts below.
    QTest::addRow("unterminated string") << s(R"("abc)") << invalid;
    QTest::addRow("unterminated string in object") << s(R"({"a":"abc)") << emptyMap;
    QTest::addRow("empty text") << s("") << invalid;
    QTest::addRow("null text") << QString() << invalid;
    QTest::addRow("blanks only") << s(" \n") << invalid;
    QTest::addRow("closing bracket") << s("]") << invalid;
    QTest::addRow("unquoted name") << s("{a:1}") << emptyMap;
}

void TestJson::parse()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const QVariant actual = json::parse(text);
    // sameTyped is used instead of QCOMPARE so that the integer signedness also has to match.
    QVERIFY2(sameTyped(actual, expected),
             qPrintable(describe(actual) + QStringLiteral(" != ") + describe(expected)));
}

void TestJson::hostile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    // 100000 open brackets, far beyond the 512 levels allowed in nestingLimit, must give the
    // ordinary failure result: an empty outer container.
    QTest::addRow("100000 [") << s("[").repeated(100000) << QVariant(QVariantList());
    QTest::addRow("100000 [ closed") << s("[").repeated(100000) + s("]").repeated(100000)
                                     << QVariant(QVariantList());
    QTest::addRow("100000 {\"a\":") << s("{\"a\":").repeated(100000) << QVariant(QVariantMap());
    QTest::addRow("lone backslash at end") << s("\"abc\\") << QVariant();
    QTest::addRow("lone backslash in object") << s("{\"a\":\"abc\\") << QVariant(QVariantMap());
    QTest::addRow("\\u with three left") << s("\"\\u123") << QVariant();
    QTest::addRow("\\u at end in list") << s("[\"\\u") << QVariant(QVariantList());
}

void TestJson::hostile()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const QVariant actual = json::parse(text);
    // Prints only the actual value; the expected one is one of the empty or invalid values in the
    // rows.
    QVERIFY2(sameTyped(actual, expected), qPrintable(describe(actual)));
}

void TestJson::nestingLimit()
{
    // 512 nested lists around the number 7 are read in full.
    QVariant v = json::parse(s("[").repeated(512) + s("7") + s("]").repeated(512));
    // Walks down through the 512 lists, checking that each holds exactly one element.
    for (int depth = 0; depth < 512; ++depth) {
        QCOMPARE(v.userType(), int(QMetaType::QVariantList));
        QCOMPARE(v.toList().size(), 1);
        v = v.toList().first();
    }
    // The innermost value comes out as an unsigned 7.
    QCOMPARE(v, QVariant(qulonglong(7)));

    // One level more fails the whole text.
    QVERIFY(sameTyped(json::parse(s("[").repeated(513) + s("7") + s("]").repeated(513)), QVariantList()));
    QVERIFY(
        sameTyped(json::parse(s("{\"a\":").repeated(513) + s("1") + s("}").repeated(513)), QVariantMap()));
}

void TestJson::hugeStringIsRead()
{
    // Both characters are single QChars, so 4 Mi repetitions of two characters give 8 Mi QChars.
    const QString body = s("试用").repeated(4 * 1024 * 1024); // 8 Mi characters
    const QVariant v = json::parse(s("{\"msg\":\"") + body + s("\",\"success\":true}"));
    const QVariantMap m = v.toMap();
    QCOMPARE(m.value(QStringLiteral("msg")).toString(), body);
    // The member after the long string is still read, which shows that the reader resumes
    // correctly after it.
    QCOMPARE(m.value(QStringLiteral("success")), QVariant(true));
}

void TestJson::matchesTheReferenceReader_data()
{
    // Reuses every parse row. Only the text column is used here: the test compares against the
    // reference reader, not against the expected column.
    parse_data();
    QTest::addRow("hex escapes of every form")
        << s(R"("\u00e9\u00E9\u 1F \u0x1f\u+001\u-001\u1 2 ")") << QVariant();
    // The row name says empty strings read as null. identical's null check makes both readers
    // agree on this for names and values.
    QTest::addRow("empty strings are null") << s(R"({"":"","a":"\q"})") << QVariant();
    // Names with no opening quote, starting like a keyword, bracket or number.
    QTest::addRow("keyword as name") << s(R"({true":1,[":2,1":3})") << QVariant();
    // Covers leading zeros, both 64-bit limits and one past them, bare and doubled points, stray
    // signs, and exponents that underflow or overflow a double.
    QTest::addRow("numbers of every form")
        << s("[0,-0,007,-007,123456789012345678,1234567890123456789,-9223372036854775808,"
             "-9223372036854775809,1e5,1.,-.5,1.5.5,1-2,--1,-,0.1e-400,1.0e400,-1.5E+3]")
        << QVariant();
}

void TestJson::matchesTheReferenceReader()
{
    QFETCH(QString, text);
    const QVariant ours = json::parse(text);
    const QVariant reference = jsonreference::parse(text);
    // identical is stricter than sameTyped: it also requires null versus empty strings, double
    // bits and name order to match.
    QVERIFY2(identical(ours, reference),
             qPrintable(describe(ours) + QStringLiteral(" != ") + describe(reference)));
}

void TestJson::matchesTheReferenceReaderOnMutatedInput()
{
    // A fresh seed is drawn each run and printed on failure. Seeding QRandomGenerator with it
    // regenerates the same sequence of texts.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (int i = 0; i < 20000; ++i) {
        const QString text = mutatedText(random);
        const QVariant ours = json::parse(text);
        const QVariant reference = jsonreference::parse(text);
        // The message carries the seed and the failing text, so a failure can be reproduced
        // without rerunning all 20000 texts.
        QVERIFY2(identical(ours, reference), qPrintable(QStringLiteral("seed %1, text %2: %3 != %4")
                                                            .arg(seed)
                                                            .arg(text, describe(ours), describe(reference))));
    }
}

KESTROV_TEST_MAIN(TestJson)
#include "tst_json.moc"
