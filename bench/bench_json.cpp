// Reading the site's JSON answers: a typical apply answer and a larger
// listing-sized document.

#include "config/JsonReader.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

const QString kApplyAnswer = QString::fromUtf8(
    R"({"success":false,"msg":"\u7533\u8bf7\u9891\u7e41\uff0c\u8bf7\u7a0d\u540e\u518d\u8bd5","errorcode":"-11",)"
    R"("data":{"id":123456789,"price":19.90,"copies":5,"applied":true,"tags":["a","b","c"]}})");

void BM_ParseApplyAnswer(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(kApplyAnswer));
    state.SetBytesProcessed(state.iterations() * kApplyAnswer.size() * 2);
}
BENCHMARK(BM_ParseApplyAnswer);

void BM_ParseList(benchmark::State &state)
{
    QString text = QStringLiteral("[");
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral(R"({"id":%1,"title":"试用商品 %1","price":%1.5,"ok":true},)").arg(i);
    text += QLatin1Char(']');
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ParseList)->Arg(100)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
