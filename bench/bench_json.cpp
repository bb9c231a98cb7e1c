// Reading the site's JSON answers, next to Qt's own reader doing the same
// job: QJsonDocument::fromJson followed by toVariant, which gives the same
// QVariantMap / QVariantList tree. Both start from the bytes the network hands
// over; ours includes the UTF-8 decoding the program does before reading.
//
//   BM_Answer/K        the apply answers the site gives (K: 0 success, 1 "too
//                      often" with a data object, 2 failure)
//   BM_Document/N      a listing-sized array of N products (N 6300: 1.0 MiB)
//   BM_Qt*             the peer on the same bytes

#include "PeerRatioReporter.h"
#include "config/JsonReader.h"

#include <QJsonDocument>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

QByteArray answer(int kind)
{
    switch (kind) {
    case 0:
        return R"({"errorcode":"0","msg":"申请成功，请耐心等待审核","success":true})";
    case 1:
        return R"({"success":false,"msg":"\u7533\u8bf7\u9891\u7e41\uff0c\u8bf7\u7a0d\u540e\u518d\u8bd5",)"
               R"("errorcode":"-11","data":{"id":123456789,"price":19.90,"copies":5,"applied":true,)"
               R"("tags":["a","b","c"]}})";
    default:
        return R"({"errorcode":"-3","msg":"您已经申请过该商品","success":false})";
    }
}

QByteArray document(int products)
{
    QByteArray text = "[";
    for (int i = 0; i < products; ++i) {
        if (i)
            text += ',';
        text +=
            QStringLiteral(R"({"id":%1,"title":"试用商品 %1 补水保湿套装","shop":"好物旗舰店",)"
                           R"("price":%1.5,"copies":%2,"applicants":%3,"ok":true,"tags":["新品","包邮"]})")
                .arg(i)
                .arg(i % 50 + 1)
                .arg(i * 7)
                .toUtf8();
    }
    return text + ']';
}

QVariant ours(const QByteArray &bytes)
{
    return json::parse(QString::fromUtf8(bytes));
}

QVariant peer(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).toVariant();
}

template <QVariant (*Read)(const QByteArray &)> void run(benchmark::State &state, const QByteArray &bytes)
{
    if (Read(bytes) != peer(bytes))
        state.SkipWithError("the two readers disagree");
    for (auto _ : state)
        benchmark::DoNotOptimize(Read(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    state.counters["KiB"] = bytes.size() / 1024.0;
}

void BM_Answer(benchmark::State &state)
{
    run<ours>(state, answer(static_cast<int>(state.range(0))));
}

void BM_QtAnswer(benchmark::State &state)
{
    run<peer>(state, answer(static_cast<int>(state.range(0))));
}

void BM_Document(benchmark::State &state)
{
    run<ours>(state, document(static_cast<int>(state.range(0))));
}

void BM_QtDocument(benchmark::State &state)
{
    run<peer>(state, document(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_Answer)->DenseRange(0, 2);
BENCHMARK(BM_QtAnswer)->DenseRange(0, 2);
BENCHMARK(BM_Document)->Arg(100)->Arg(6300);
BENCHMARK(BM_QtDocument)->Arg(100)->Arg(6300);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PeerRatioReporter reporter({
        {"json::parse / QJsonDocument, success answer", "BM_Answer/0", "BM_QtAnswer/0"},
        {"json::parse / QJsonDocument, answer with data", "BM_Answer/1", "BM_QtAnswer/1"},
        {"json::parse / QJsonDocument, failure answer", "BM_Answer/2", "BM_QtAnswer/2"},
        {"json::parse / QJsonDocument, 100 products (15 KiB)", "BM_Document/100", "BM_QtDocument/100"},
        {"json::parse / QJsonDocument, 6300 products (1.0 MiB)", "BM_Document/6300", "BM_QtDocument/6300"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
