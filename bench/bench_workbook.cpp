// Speed of the workbook link import on large sheets, as a spreadsheet
// program writes them (links in the shared-strings table, a number beside).
//
//   BM_OpenXlsx/N        open an .xlsx of N rows: unzip, shared strings, cells
//   BM_ReadLinks/N       the four-column read of those N rows with the link
//                        test (debug log switched off)
//   BM_RefuseSheetBomb   open of a 2 MB package whose sheet unpacks beyond the
//                        64 MiB cap: how long until it is refused

#include "../tests/fixtures/xlsxfixture.h"
#include "extras/ExcelLinks.h"
#include "extras/WorkbookReader.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString largeWorkbook(int rows)
{
    static std::map<int, QString> made;
    auto it = made.find(rows);
    if (it != made.end())
        return it->second;
    QByteArray items;
    QByteArray data;
    for (int row = 1; row <= rows; ++row) {
        const QByteArray r = QByteArray::number(row);
        items += "<si><t>http://try.velmora.example/free/product/detail/" + QByteArray::number(100000 + row) +
                 "</t></si>";
        data += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + QByteArray::number(row - 1) +
                "</v></c><c r=\"B" + r + "\"><v>" + r + "</v></c></row>";
    }
    const QString path = folder().filePath(QStringLiteral("rows%1.xlsx").arg(rows));
    xlsxfixture::write(path,
                       xlsxfixture::workbook(xlsxfixture::sheet(data, "A1:B" + QByteArray::number(rows)),
                                             xlsxfixture::sharedStrings(items)));
    made[rows] = path;
    return path;
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void BM_OpenXlsx(benchmark::State &state)
{
    const QString path = largeWorkbook(int(state.range(0)));
    for (auto _ : state) {
        auto reader = WorkbookReader::create(path);
        if (!reader || !reader->open(path))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(reader->rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenXlsx)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadLinks(benchmark::State &state)
{
    const QString path = largeWorkbook(int(state.range(0)));
    auto reader = WorkbookReader::create(path);
    if (!reader || !reader->open(path)) {
        state.SkipWithError("open failed");
        return;
    }
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    for (auto _ : state) {
        const QStringList links = excel_links::readLinks(*reader, QStringLiteral("try.velmora.example"));
        if (links.size() != state.range(0))
            state.SkipWithError("wrong link count");
    }
    qInstallMessageHandler(previous);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadLinks)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RefuseSheetBomb(benchmark::State &state)
{
    const QString path = folder().filePath(QStringLiteral("bomb.xlsx"));
    QList<xlsxfixture::Part> parts = xlsxfixture::workbook(QByteArray());
    xlsxfixture::setPart(parts, {QStringLiteral("xl/worksheets/sheet1.xml"),
                                 QByteArray("<worksheet ") + xlsxfixture::sheetNamespaces() + "><sheetData>",
                                 200 * 1024 * 1024, "</sheetData></worksheet>"});
    xlsxfixture::write(path, parts);
    for (auto _ : state) {
        auto reader = WorkbookReader::create(path);
        if (!reader || reader->open(path))
            state.SkipWithError("the bomb was not refused");
    }
}
BENCHMARK(BM_RefuseSheetBomb)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
