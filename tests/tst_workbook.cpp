// The workbook readers (.xls and .xlsx) and the link rules built on them:
// used range and cell texts of workbooks written by a spreadsheet program,
// the parts of the .xlsx format, the trial-site link test, the four-column
// read, and files that are damaged, hostile or huge.

#include "testutil.h"

#include "extras/ExcelLinks.h"
#include "extras/WorkbookReader.h"
#include "extras/XlsProcessReader.h"
#include "fixtures/crashingxls.h"
#include "fixtures/xlsxfixture.h"

#include <QTemporaryDir>

using xlsxfixture::Part;

namespace {

// Host passed to readLinks in fixtureLinks and hundredThousandRows and to most isSiteLink rows;
// link(n) spells the same host, so every link it builds counts as a site link.
const char kHost[] = "try.velmora.example";

// The source-folder macro is pasted next to the literal at compile time, so it has to expand to a
// string literal; the result is an absolute path into the fixtures folder of the source tree.
QString fixture(const QString &name)
{
    return QStringLiteral(KESTROV_SOURCE_DIR "/tests/fixtures/") + name;
}

QString link(int n)
{
    // Ids are offset by 100000, so link(3) ends in /100003; the hand-written spellings of ids
    // 100004 and 100005 in fixtureLinks_data follow the same scheme.
    return QStringLiteral("http://try.velmora.example/free/product/detail/%1").arg(100000 + n);
}

std::unique_ptr<WorkbookReader> openReader(const QString &path)
{
    // Gives null both when no reader exists for the path and when open fails, so callers need one
    // QVERIFY; the error text is lost then, which is why badFiles calls create and open itself.
    std::unique_ptr<WorkbookReader> reader = WorkbookReader::create(path);
    if (!reader || !reader->open(path))
        return nullptr;
    return reader;
}

QByteArray inlineCell(const QByteArray &ref, const QByteArray &text)
{
    // Ref and text go in unescaped, so callers pass text that is already valid XML; an empty ref
    // gives r="", which the "rows and cells without r" row strips out.
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A row holding one inline-string cell.
QByteArray inlineRow(const QByteArray &ref, const QByteArray &text)
{
    // Keeps only the row digits of the reference: "B10" becomes "10" and "XFE1" becomes "1"; a
    // reference with no digits ends up empty.
    QByteArray row = ref;
    while (!row.isEmpty() && !(row.at(0) >= '0' && row.at(0) <= '9'))
        row.remove(0, 1);
    return "<row r=\"" + row + "\">" + inlineCell(ref, text) + "</row>";
}

// Keeps debug output of the code under test out of the test log.
struct QuietLog
{
    // One counter for every QuietLog, kept in a function-local static and reset to zero by each
    // constructor, so it counts only messages since the latest QuietLog was made.
    static int &readStrings()
    {
        static int count = 0;
        return count;
    }
    // Swallows every message; only those starting with excel_readstr are counted, and
    // hundredThousandRows checks that count against the number of rows.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        if (text.startsWith(QLatin1String("excel_readstr")))
            ++readStrings();
    }
    // Messages logged before construction, such as those from openReader, still go to the previous
    // handler; the destructor puts that handler back when the scope ends.
    QuietLog() : previous(qInstallMessageHandler(handler)) { readStrings() = 0; }
    ~QuietLog() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

} // namespace

// Each slot with a _data companion runs once per row added there, with the columns read through
// QFETCH.
class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void fixtureRangeAndCells_data();
    void fixtureRangeAndCells();
    void fixtureLinks_data();
    void fixtureLinks();
    void isSiteLink_data();
    void isSiteLink();
    void joinAndSplit();
    void xlsxParts_data();
    void xlsxParts();
    void xlsxFirstWorksheetInTabOrder();
    void badFiles_data();
    void badFiles();
    void hundredThousandRows();
    void xlsThatCrashesTheLibrary_data();
    void xlsThatCrashesTheLibrary();
    void misbehavingXlsReader_data();
    void misbehavingXlsReader();

private:
    // One temporary folder for the whole test object; rows reuse the same file names in it, so
    // badFiles and misbehavingXlsReader remove their file before writing.
    QTemporaryDir m_dir;
};

void TestWorkbook::fixtureRangeAndCells_data()
{
    // Both formats hold the same cells, so one set of checks covers the .xls and the .xlsx reader.
    QTest::addColumn<QString>("file");
    QTest::addRow("xls") << fixture("links.xls");
    QTest::addRow("xlsx") << fixture("links.xlsx");
}

// The first sheet's used range is C3:G12: columns A, B and rows 1, 2 are
// empty; the second sheet is never looked at.
void TestWorkbook::fixtureRangeAndCells()
{
    QFETCH(QString, file);
    auto reader = openReader(file);
    QVERIFY(reader);
    // Rows and columns are 1-based: first column 3 is C, and a row count of 10 covers rows 3 to
    // 12.
    QCOMPARE(reader->firstRow(), 3);
    QCOMPARE(reader->firstColumn(), 3);
    QCOMPARE(reader->rowCount(), 10);

    const auto check = [&](int row, int column, const QString &text, bool isString) {
        const WorkbookCell cell = reader->cell(row, column);
        QCOMPARE(cell.text, text);
        QCOMPARE(cell.isString, isString);
    };
    check(3, 3, QStringLiteral("商品链接"), true);
    // A numeric cell reads as its digits with no decimal part and is not flagged as a string.
    check(3, 6, QStringLiteral("12345"), false);
    // Cell text keeps its leading and trailing spaces; the reader does no trimming.
    check(4, 5, QStringLiteral("  ") + link(3) + QStringLiteral(" "), true);
    check(10, 5, link(8), true); // two rich-text runs
    check(12, 7, link(93), true);
    // Cells above or left of the used range read as empty and not a string rather than failing.
    check(2, 3, QString(), false);
    check(1, 1, QString(), false);
    reader->close();
}

void TestWorkbook::fixtureLinks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    // Reading order; D4 repeats D3 exactly; E4 and F4 differ by spaces; C5
    // has the host in upper case; F7 has no scheme; G is the fifth column.
    const QStringList links = {link(1),
                               link(2),
                               QStringLiteral("  ") + link(3) + QStringLiteral(" "),
                               link(3),
                               QStringLiteral("HTTP://TRY.VELMORA.EXAMPLE/free/product/detail/100004"),
                               QStringLiteral("try.velmora.example/free/product/detail/100005"),
                               link(8),
                               link(6)};
    // Each format gets a links row and a nolinks row; a workbook with no site links must give an
    // empty list, not an error.
    for (const char *suffix : {"xls", "xlsx"}) {
        QTest::addRow("links.%s", suffix) << fixture(QStringLiteral("links.") + suffix) << links;
        // The expected links list keeps the spaced and the plain spelling of link 3 and puts
        // link(8) before link(6), so readLinks returns raw cell text in cell order, not sorted or
        // trimmed.
        QTest::addRow("nolinks.%s", suffix) << fixture(QStringLiteral("nolinks.") + suffix) << QStringList();
    }
}

void TestWorkbook::fixtureLinks()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    auto reader = openReader(file);
    QVERIFY(reader);
    // Made after openReader, so only messages logged while readLinks runs are swallowed.
    QuietLog quiet;
    QCOMPARE(excel_links::readLinks(*reader, QLatin1String(kHost)), expected);
}

void TestWorkbook::isSiteLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("expected");
    const QString host = QLatin1String(kHost);
    QTest::addRow("plain") << link(1) << host << true;
    // Both http and https count, and the rows below show that the scheme and host are matched
    // without regard to case.
    QTest::addRow("https") << "https://try.velmora.example/free/product/detail/1" << host << true;
    QTest::addRow("upper-case host") << "http://TRY.Velmora.EXAMPLE/x" << host << true;
    QTest::addRow("spaces around") << "  " + link(1) + " " << host << true;
    // Text with no scheme still counts when it starts with the host.
    QTest::addRow("no scheme") << "try.velmora.example/free/product/detail/1" << host << true;
    // The configured host carries no port, yet a URL on that host with a port matches.
    QTest::addRow("port") << "http://127.0.0.1:45678/free/product/detail/1"
                          << "127.0.0.1" << true;
    QTest::addRow("other site") << "http://www.other.example/detail/1" << host << false;
    // The host must be the URL's own host; showing up in the query, as the start of a longer host
    // or as the user part does not count.
    QTest::addRow("host in query") << "http://www.other.example/?u=try.velmora.example" << host << false;
    QTest::addRow("host as prefix") << "http://try.velmora.example.other.example/1" << host << false;
    QTest::addRow("host as user") << "http://try.velmora.example@other.example/1" << host << false;
    // Only web schemes count, even when the host part matches.
    QTest::addRow("other scheme") << "javascript://try.velmora.example/%0Aalert(1)" << host << false;
    // The whole trimmed text must be the link; other words before it make the cell no link.
    QTest::addRow("text around") << "好评 " + link(1) << host << false;
    // With no host configured nothing matches, not even a well-formed link.
    QTest::addRow("no host configured") << link(1) << QString() << false;
}

void TestWorkbook::isSiteLink()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(bool, expected);
    QCOMPARE(excel_links::isSiteLink(text, host), expected);
}

void TestWorkbook::joinAndSplit()
{
    // siteHost lower-cases the host and drops the scheme and port, so both calls give the bare
    // host.
    QCOMPARE(excel_links::siteHost(QStringLiteral("http://Try.Velmora.example")), QLatin1String(kHost));
    QCOMPARE(excel_links::siteHost(QStringLiteral("http://127.0.0.1:4000")), QStringLiteral("127.0.0.1"));
    // Each link is trimmed and followed by &, the last one too, and duplicates stay: " a ", "a",
    // "b" gives "a&a&b&".
    QCOMPARE(excel_links::joinLinks({QStringLiteral(" a "), QStringLiteral("a"), QStringLiteral("b")}),
             QStringLiteral("a&a&b&"));
    // Splitting keeps empty pieces, so "a&&b&" gives four items with an empty one in the middle
    // and at the end; a joined list of n links splits back into n + 1 items.
    QCOMPARE(excel_links::splitLinks(QStringLiteral("a&&b&")),
             (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));
}

void TestWorkbook::xlsxParts_data()
{
    // Worksheet rows go into the sheetData element of a generated sheet part; dimension, when not
    // empty, becomes the sheet's used-range reference.
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QByteArray>("dimension");
    QTest::addColumn<QByteArray>("strings"); // <si> items; none: no shared-strings part
    QTest::addColumn<QList<int>>("range");   // first row, first column, row count
    QTest::addColumn<QList<int>>("probe");   // row, column
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isString");

    // inlineRow("B2", ...) puts the cell in row 2, so the range starts at row 2, column 2 with one
    // row.
    QTest::addRow("inline string") << inlineRow("B2", "inline") << QByteArray() << QByteArray()
                                   << QList<int>{2, 2, 1} << QList<int>{2, 2} << "inline" << true;
    // For a t="str" formula cell the cached value in <v> is the text; the formula itself is not
    // read.
    QTest::addRow("formula string") << QByteArray(
                                           "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>B1</f><v>x y</v></c></row>")
                                    << QByteArray() << QByteArray() << QList<int>{1, 1, 1} << QList<int>{1, 1}
                                    << "x y" << true;
    // Shared string 0 is the runs joined in order, the preserved leading space of the second run
    // kept and the phonetic run dropped: "ab" + " c" gives "ab c".
    QTest::addRow("rich text, phonetic run left out")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>") << QByteArray()
        << QByteArray("<si><r><t>ab</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> c</t></r>"
                      "<rPh sb=\"0\" eb=\"1\"><t>フリ</t></rPh></si>")
        << QList<int>{1, 1, 1} << QList<int>{1, 1} << "ab c" << true;
    // An empty <si/> still takes index 0, so index 1 is the second item.
    QTest::addRow("empty item keeps indexes")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>") << QByteArray()
        << QByteArray("<si/><si><t>second</t></si>") << QList<int>{1, 1, 1} << QList<int>{1, 1} << "second"
        << true;
    // Without r, rows are numbered from 1 and cells from column A in order: the bare <c/> takes
    // A2, so "c" lands in B2 and the range spans two rows.
    QTest::addRow("rows and cells without r")
        << QByteArray("<row>" + inlineCell("", "a").replace(" r=\"\"", "") + "</row><row><c/>" +
                      inlineCell("", "c").replace(" r=\"\"", "") + "</row>")
        << QByteArray() << QByteArray() << QList<int>{1, 1, 2} << QList<int>{2, 2} << "c" << true;
    // Without xml:space="preserve" the spaces around the text are dropped, leaving "x".
    QTest::addRow("space without preserve") << inlineRow("A1", "  x  ") << QByteArray() << QByteArray()
                                            << QList<int>{1, 1, 1} << QList<int>{1, 1} << "x" << true;
    // The _x000D_ escape is turned into a carriage return between a and b.
    QTest::addRow("escaped character") << inlineRow("A1", "a_x000D_b") << QByteArray() << QByteArray()
                                       << QList<int>{1, 1, 1} << QList<int>{1, 1} << "a\rb" << true;
    // A t="b" cell with value 1 reads as TRUE and is not a string; the untyped A1 is there so the
    // range starts at column 1.
    QTest::addRow("boolean is no string")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>42</v></c><c r=\"B1\" t=\"b\"><v>1</v></c></row>")
        << QByteArray() << QByteArray() << QList<int>{1, 1, 1} << QList<int>{1, 2} << "TRUE" << false;
    // The dimension wins when it is wider than the values: B2:H20 gives first row 2, first column
    // 2 and 20 - 2 + 1 = 19 rows, though only D5 holds a value.
    QTest::addRow("dimension wider than the values")
        << inlineRow("D5", "v") << QByteArray("B2:H20") << QByteArray() << QList<int>{2, 2, 19}
        << QList<int>{5, 4} << "v" << true;
    // A dimension of A1 is taken as no dimension, so the range comes from the values alone: C3
    // gives 3, 3, 1.
    QTest::addRow("dimension A1 means unknown") << inlineRow("C3", "v") << QByteArray("A1") << QByteArray()
                                                << QList<int>{3, 3, 1} << QList<int>{3, 3} << "v" << true;
    // Values outside the dimension widen it: C3:D4 plus a value in B10 gives first row 3, first
    // column 2 (B) and rows 3 to 10, that is 8.
    QTest::addRow("values outside the dimension")
        << inlineRow("B10", "v") << QByteArray("C3:D4") << QByteArray() << QList<int>{3, 2, 8}
        << QList<int>{10, 2} << "v" << true;
    // Row order in the file does not matter: rows 2 to 5 give a count of 4, and column B gives
    // first column 2.
    QTest::addRow("rows out of order")
        << QByteArray("<row r=\"5\">" + inlineCell("C5", "late") + "</row><row r=\"2\">" +
                      inlineCell("B2", "early") + "</row>")
        << QByteArray() << QByteArray() << QList<int>{2, 2, 4} << QList<int>{5, 3} << "late" << true;
    // A sheet with no cells still opens, with range 1, 1, 1 and an empty non-string cell.
    QTest::addRow("empty sheet") << QByteArray() << QByteArray() << QByteArray() << QList<int>{1, 1, 1}
                                 << QList<int>{1, 1} << QString() << false;
}

void TestWorkbook::xlsxParts()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QByteArray, dimension);
    QFETCH(QByteArray, strings);
    QFETCH(QList<int>, range);
    QFETCH(QList<int>, probe);
    QFETCH(QString, text);
    QFETCH(bool, isString);

    // Every row writes to the same file name, overwriting the file of the row before.
    const QString path = m_dir.filePath(QStringLiteral("parts.xlsx"));
    // An empty strings column means no shared-strings part is passed at all, not an empty one.
    QVERIFY(xlsxfixture::write(
        path, xlsxfixture::workbook(xlsxfixture::sheet(sheetData, dimension),
                                    strings.isEmpty() ? QByteArray() : xlsxfixture::sharedStrings(strings))));
    auto reader = openReader(path);
    QVERIFY(reader);
    QCOMPARE((QList<int>{reader->firstRow(), reader->firstColumn(), reader->rowCount()}), range);
    const WorkbookCell cell = reader->cell(probe.at(0), probe.at(1));
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.isString, isString);
}

// The first worksheet is the first <sheet> of the workbook that is a
// worksheet (not a chart sheet), whatever its member is called; targets
// may be absolute.
void TestWorkbook::xlsxFirstWorksheetInTabOrder()
{
    // Common prefix of the relationship types; only the last word tells a worksheet from a chart
    // sheet.
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Starts from the default workbook parts and then replaces the second sheet, the workbook and
    // its relationships.
    QList<Part> parts = xlsxfixture::workbook(xlsxfixture::sheet(inlineRow("A1", "sheet1")));
    xlsxfixture::setPart(
        parts, {QStringLiteral("xl/worksheets/sheet2.xml"), xlsxfixture::sheet(inlineRow("A1", "sheet2"))});
    // Tab order is Chart (rId3), Front (rId2), Back (rId1); the sheetIds run the other way, so
    // neither sheetId nor the member name picks the sheet.
    xlsxfixture::setPart(parts,
                         {QStringLiteral("xl/workbook.xml"),
                          QByteArray("<workbook ") + xlsxfixture::sheetNamespaces() +
                              "><sheets><sheet name=\"Chart\" sheetId=\"3\" r:id=\"rId3\"/>"
                              "<sheet name=\"Front\" sheetId=\"2\" r:id=\"rId2\"/>"
                              "<sheet name=\"Back\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
    // rId2, the first worksheet in tab order, has an absolute target under /xl, while rId1 is
    // relative; rId3 is typed as a chart sheet and must be skipped.
    xlsxfixture::setPart(
        parts,
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
             "worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/><Relationship Id=\"rId3\" Type=\"" + rel +
             "chartsheet\" Target=\"chartsheets/sheet1.xml\"/></Relationships>"});
    const QString path = m_dir.filePath(QStringLiteral("order.xlsx"));
    QVERIFY(xlsxfixture::write(path, parts));
    auto reader = openReader(path);
    QVERIFY(reader);
    // The text of sheet2 proves the chart sheet was skipped and the absolute target was resolved.
    QCOMPARE(reader->cell(1, 1).text, QStringLiteral("sheet2"));
}

void TestWorkbook::badFiles_data()
{
    QTest::addColumn<QString>("kind");
    // Kind names double as row names and pick both the file's extension and the way it is made in
    // badFiles.
    for (const char *kind :
         {"missing file", "empty file", "text file", "truncated xls", "truncated xlsx", "encrypted xls",
          "encrypted xlsx", "zip without workbook", "no worksheet", "sheet bomb", "shared strings bomb",
          "malformed sheet", "entity expansion", "deep nesting", "row outside the sheet",
          "cell outside the sheet", "binary sheet"})
        QTest::addRow("%s", kind) << QString::fromLatin1(kind);
}

// Every one of these ends in a failed open, never in a crash or a wait.
void TestWorkbook::badFiles()
{
    QFETCH(QString, kind);
    // Kinds holding "xls" but not ending in "xlsx" get .xls, so "truncated xls" and "encrypted
    // xls" do; every other kind, "missing file" too, gets .xlsx.
    const QString path =
        m_dir.filePath(kind + (kind.contains(QLatin1String("xls")) && !kind.endsWith(QLatin1String("xlsx"))
                                   ? QStringLiteral(".xls")
                                   : QStringLiteral(".xlsx")));
    // Nothing is written for "missing file", so removing the path is what makes it missing; it
    // also clears what an earlier run left.
    QFile::remove(path);
    const auto writeFile = [&](const QByteArray &bytes) {
        QFile file(path);
        // Counts as made only when every byte was written.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto readFixture = [](const QString &name) {
        QFile file(fixture(name));
        // An unreadable fixture gives empty bytes, so the truncated file would be empty and still
        // has to fail to open.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto withSheet = [&](const QByteArray &sheetXml) {
        // The argument is the whole sheet part, handed to the workbook without wrapping.
        return xlsxfixture::write(path, xlsxfixture::workbook(sheetXml));
    };
    const QByteArray sheetHead = QByteArray("<worksheet ") + xlsxfixture::sheetNamespaces() + "><sheetData>";
    const QByteArray sheetTail = "</sheetData></worksheet>";

    // Stays true for "missing file", the one kind no branch makes.
    bool made = true;
    if (kind == QLatin1String("empty file"))
        made = writeFile(QByteArray());
    else if (kind == QLatin1String("text file"))
        made = writeFile("http://try.velmora.example/free/product/detail/1\n");
    else if (kind == QLatin1String("truncated xls"))
        made = writeFile(readFixture(QStringLiteral("links.xls")).left(3000));
    else if (kind == QLatin1String("truncated xlsx"))
        made = writeFile(readFixture(QStringLiteral("links.xlsx")).left(3000));
    else if (kind.startsWith(QLatin1String("encrypted")))
        made = QFile::copy(fixture(kind == QLatin1String("encrypted xls") ? QStringLiteral("encrypted.xls")
                                                                          : QStringLiteral("encrypted.xlsx")),
                           path);
    else if (kind == QLatin1String("zip without workbook"))
        made = xlsxfixture::write(path, {{QStringLiteral("hello.txt"), "hello"}});
    else if (kind == QLatin1String("no worksheet")) {
        // The default parts are kept and only the sheet list is emptied, so a worksheet part
        // exists but no sheet refers to it.
        QList<Part> parts = xlsxfixture::workbook(xlsxfixture::sheet(inlineRow("A1", "x")));
        xlsxfixture::setPart(
            parts, {QStringLiteral("xl/workbook.xml"),
                    QByteArray("<workbook ") + xlsxfixture::sheetNamespaces() + "><sheets/></workbook>"});
        made = xlsxfixture::write(path, parts);
    } else if (kind == QLatin1String("sheet bomb")) {
        QList<Part> parts = xlsxfixture::workbook(QByteArray());
        // The sheet part is given as a head, a byte count of 65 MiB and a tail rather than as
        // literal bytes.
        xlsxfixture::setPart(
            parts, {QStringLiteral("xl/worksheets/sheet1.xml"), sheetHead, 65 * 1024 * 1024, sheetTail});
        made = xlsxfixture::write(path, parts);
    } else if (kind == QLatin1String("shared strings bomb")) {
        QList<Part> parts = xlsxfixture::workbook(xlsxfixture::sheet(QByteArray()),
                                                  xlsxfixture::sharedStrings("<si><t>x</t></si>"));
        // The shared-strings part holds one <si> whose text is given as a byte count of 33 MiB
        // between head and tail.
        xlsxfixture::setPart(parts, {QStringLiteral("xl/sharedStrings.xml"),
                                     QByteArray("<sst ") + xlsxfixture::sheetNamespaces() + "><si><t>",
                                     33 * 1024 * 1024, "</t></si></sst>"});
        made = xlsxfixture::write(path, parts);
    } else if (kind == QLatin1String("malformed sheet"))
        made = withSheet(sheetHead + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</is></c>");
    else if (kind == QLatin1String("entity expansion")) {
        QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">";
        // Entity a is 10 characters and each later one refers to the one before five times, so &j;
        // would expand to 10 * 5^9 = 19,531,250 characters.
        for (char e = 'b'; e <= 'j'; ++e)
            doctype += QByteArray("<!ENTITY ") + e + " \"" + QByteArray("&") + char(e - 1) + ";" +
                       QByteArray("&") + char(e - 1) + ";&" + char(e - 1) + ";&" + char(e - 1) + ";&" +
                       char(e - 1) + ";\">";
        made =
            withSheet(doctype + "]>" + sheetHead +
                      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&j;</t></is></c></row>" + sheetTail);
    } else if (kind == QLatin1String("deep nesting"))
        made = withSheet(sheetHead + QByteArray("<x>").repeated(200000) +
                         QByteArray("</x>").repeated(200000) + sheetTail);
    else if (kind == QLatin1String("row outside the sheet"))
        made =
            withSheet(sheetHead + "<row r=\"1048577\">" + inlineCell("A1048577", "x") + "</row>" + sheetTail);
    else if (kind == QLatin1String("cell outside the sheet"))
        made = withSheet(sheetHead + "<row r=\"1\">" + inlineCell("XFE1", "x") + "</row>" + sheetTail);
    else if (kind == QLatin1String("binary sheet"))
        made = withSheet(QByteArray::fromHex("00ff10203040506070d0cf11e0a1b11ae1"));
    QVERIFY(made);

    // A null reader, when no reader fits the file, also counts as a pass; a reader that exists
    // must fail to open and give an error text.
    std::unique_ptr<WorkbookReader> reader = WorkbookReader::create(path);
    if (reader) {
        QVERIFY(!reader->open(path));
        QVERIFY(!reader->errorText().isEmpty());
    }
}

// A sheet of 100,000 rows is read whole: every row's link is found once.
void TestWorkbook::hundredThousandRows()
{
    const int rows = 100000;
    QByteArray data;
    // About 140 bytes per row is reserved so the 100,000 appends do not keep reallocating.
    data.reserve(rows * 140);
    for (int row = 1; row <= rows; ++row) {
        const QByteArray r = QByteArray::number(row);
        // Column A holds the row's link as an inline string and column B the row number as a plain
        // value.
        data += "<row r=\"" + r + "\">" + inlineCell("A" + r, link(row).toLatin1()) + "<c r=\"B" + r +
                "\"><v>" + r + "</v></c></row>";
    }
    const QString path = m_dir.filePath(QStringLiteral("large.xlsx"));
    // The dimension matches the data, A1:B100000.
    QVERIFY(xlsxfixture::write(path, xlsxfixture::workbook(xlsxfixture::sheet(data, "A1:B100000"))));
    // The sheet XML is freed before reading so it is not held through the large read.
    data.clear();

    auto reader = openReader(path);
    QVERIFY(reader);
    QCOMPARE(reader->rowCount(), rows);
    // Made after open, so only readLinks' messages are counted.
    QuietLog quiet;
    const QStringList links = excel_links::readLinks(*reader, QLatin1String(kHost));
    QCOMPARE(links.size(), rows);
    QCOMPARE(links.first(), link(1));
    QCOMPARE(links.last(), link(rows));
    // The count of excel_readstr messages must equal the number of rows.
    QCOMPARE(QuietLog::readStrings(), rows);
}

void TestWorkbook::xlsThatCrashesTheLibrary_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    // One row per entry of kChanges, named after the changed byte's offset and its new value in
    // hex.
    for (const crashingxls::Change &change : crashingxls::kChanges)
        QTest::addRow("byte %d = 0x%02x", change.offset, change.value) << change.offset << int(change.value);
}

// The library dies on these files inside the reader process; the program
// gets a failed open that says so.
void TestWorkbook::xlsThatCrashesTheLibrary()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    // A name per offset keeps the rows' files apart.
    const QString path = m_dir.filePath(QStringLiteral("crash-%1.xls").arg(offset));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The links fixture with the one byte of this row changed.
    file.write(crashingxls::changedLinksXls({offset, static_cast<unsigned char>(value)}));
    file.close();
    std::unique_ptr<WorkbookReader> reader = WorkbookReader::create(path);
    QVERIFY(reader);
    QVERIFY(!reader->open(path));
    // The exact text is checked, so the crash has to be reported as a crash and not as some other
    // failure.
    QCOMPARE(reader->errorText(), QStringLiteral("the .xls reader crashed"));
    // The sound file still reads through the same process.
    QVERIFY(openReader(fixture(QStringLiteral("links.xls"))));
}

void TestWorkbook::misbehavingXlsReader_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("error");
    // exec replaces the shell, so sleep itself is the reader process and runs 30 s, far past the
    // 400 ms limit set in misbehavingXlsReader.
    QTest::addRow("hangs") << QByteArray("exec sleep 30") << "the .xls reader took longer than 400 ms";
    // The shell sends a segmentation fault signal to itself, so the reader dies by signal.
    QTest::addRow("crashes") << QByteArray("kill -SEGV $$") << "the .xls reader crashed";
    // The answer starts with the record tag KXLS, then no valid record follows.
    QTest::addRow("answers garbage") << QByteArray("printf 'KXLS garbage'")
                                     << "the reader's answer is not a record";
    QTest::addRow("fails without an answer")
        << QByteArray("exit 1") << "the .xls reader ended with status 1 and no answer";
    // The doubled backslashes reach printf as octal escapes; the bytes after KXLS parse but give a
    // used range that is reported as outside the sheet.
    QTest::addRow("answers a cut record")
        << QByteArray("printf 'KXLS\\000\\001\\001\\000\\000\\000\\001'; exit 0")
        << "the reader's used range is outside the sheet";
    // An empty script writes no file, so the configured path names nothing that can be started.
    QTest::addRow("is missing") << QByteArray() << "the .xls reader could not be started";
}

// Whatever the reader process does, the program gets a failed open within
// the time limit.
void TestWorkbook::misbehavingXlsReader()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, error);
    const QString program = m_dir.filePath(QStringLiteral("reader.sh"));
    QFile::remove(program);
    if (!script.isEmpty()) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script + "\n");
        file.close();
        // Owner read and execute only, enough for the shell to run the script.
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // The configured reader path is kept so it can be put back after the open.
    const QByteArray configured = qgetenv("KESTROV_XLS_READER");
    qputenv("KESTROV_XLS_READER", QFile::encodeName(program));
    // The limit is set back to 0 right after open and before any QVERIFY, which returns early on
    // failure and would leave the short limit in place for later tests.
    XlsProcessReader::setTimeLimitMs(400);
    XlsProcessReader reader;
    const bool opened = reader.open(fixture(QStringLiteral("links.xls")));
    XlsProcessReader::setTimeLimitMs(0);
    qputenv("KESTROV_XLS_READER", configured);
    QVERIFY(!opened);
    // Only the start of the text is checked, so the message may carry more detail; QVERIFY2 prints
    // the actual text on failure.
    QVERIFY2(reader.errorText().startsWith(error), qPrintable(reader.errorText()));
}

KESTROV_TEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
