// The debug log's cost, next to spdlog's asynchronous logger (one worker
// thread, the default queue of 8192 messages that blocks when full, a plain
// file sink) writing the same lines in the same format:
// "yyyyMMdd hh:mm:ss.zzz <thread id> <text>\r\n".
//
//   BM_Producer / BM_SpdlogProducer    what the logging thread pays per
//       message: ours is the whole message handler (time stamp, record,
//       locked append) fed with the QString a qDebug() call hands over;
//       spdlog gets the same text already in UTF-8. The writer drains after
//       every 1000 messages with the clock stopped, so no queue ever fills.
//   BM_Sustained / BM_SpdlogSustained  100000 lines from one thread until the
//       last one is in the file; items_per_second is lines per second.

#include "PeerRatioReporter.h"
#include "app/OutputDebug.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>
#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <climits>
#include <memory>
#include <sys/stat.h>
#include <thread>

using namespace Utility::OutputDebug;

namespace {

const QString kText = QStringLiteral(
    "demo01 申请 https://try.example/free/product/detail/300037 结果：申请成功，请耐心等待审核");
const std::string kTextUtf8 = kText.toUtf8().toStdString();
constexpr int kBatch = 1000;
constexpr int kSustainedLines = 100000;

QTemporaryDir *logDir = nullptr;
qint64 expectedBytes = 0;

qint64 lineBytes()
{
    const QString line = formatLogLine(
        LogRecord::make(QDateTime::currentDateTime(), platform::currentThreadId(), QtDebugMsg, kText));
    return QTextCodec::codecForLocale()->fromUnicode(line).size();
}

void logOurs()
{
    static const qint64 bytes = lineBytes(); // fixed-width fields, one thread
    messageHandler(QtDebugMsg, QMessageLogContext(), kText);
    expectedBytes += bytes;
}

// Waits until every line handed over so far is in the log file. The folder
// is listed once, to learn the file's name; after that each check is one
// stat() of that path, every 100 us, so that the waiting thread takes little
// of the processor time the writer needs.
void waitOurs()
{
    static QByteArray path;
    for (;;) {
        if (path.isEmpty()) {
            const QFileInfoList files =
                QDir(logDir->path()).entryInfoList({QStringLiteral("*.log")}, QDir::Files);
            if (!files.isEmpty())
                path = QFile::encodeName(files.first().absoluteFilePath());
        }
        struct stat info
        {
        };
        if (!path.isEmpty() && ::stat(path.constData(), &info) == 0 && info.st_size >= expectedBytes)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

struct Spdlog
{
    std::shared_ptr<spdlog::details::thread_pool> pool;
    std::shared_ptr<spdlog::async_logger> logger;

    explicit Spdlog(const std::string &file)
    {
        pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file, true);
        logger =
            std::make_shared<spdlog::async_logger>("bench", sink, pool, spdlog::async_overflow_policy::block);
        logger->set_formatter(std::make_unique<spdlog::pattern_formatter>(
            "%Y%m%d %H:%M:%S.%e %t %v", spdlog::pattern_time_type::local, std::string("\r\n")));
    }
    // Every queued line is written and the file closed once both are gone.
    void finish()
    {
        logger.reset();
        pool.reset();
    }
};

std::string spdlogFile(const char *name)
{
    return logDir->filePath(QString::fromLatin1(name)).toStdString();
}

void BM_Producer(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        logOurs();
        if (++n % kBatch == 0) {
            state.PauseTiming();
            waitOurs();
            state.ResumeTiming();
        }
    }
    waitOurs();
    state.SetItemsProcessed(state.iterations());
}

void BM_SpdlogProducer(benchmark::State &state)
{
    Spdlog log(spdlogFile("producer.txt"));
    int n = 0;
    for (auto _ : state) {
        log.logger->info(kTextUtf8);
        if (++n % kBatch == 0) {
            state.PauseTiming();
            while (log.pool->queue_size() > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            state.ResumeTiming();
        }
    }
    log.finish();
    state.SetItemsProcessed(state.iterations());
}

void BM_Sustained(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < kSustainedLines; ++i)
            logOurs();
        waitOurs();
    }
    state.SetItemsProcessed(state.iterations() * kSustainedLines);
}

void BM_SpdlogSustained(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Spdlog log(spdlogFile(("sustained" + std::to_string(round++) + ".txt").c_str()));
        state.ResumeTiming();
        for (int i = 0; i < kSustainedLines; ++i)
            log.logger->info(kTextUtf8);
        log.finish();
    }
    state.SetItemsProcessed(state.iterations() * kSustainedLines);
}

BENCHMARK(BM_Producer)->Iterations(300000);
BENCHMARK(BM_SpdlogProducer)->Iterations(300000);
BENCHMARK(BM_Sustained)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpdlogSustained)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kestrov-bench-log-XXXXXX"));
    logDir = &dir;
    // One writer for the whole run; it lives until the process ends, as in
    // the program.
    installThread(new Thread(false, true, dir.path(), QStringLiteral("kestrov"), INT_MAX));
    PeerRatioReporter reporter({
        {"debug log / spdlog async, producer cost per message", "BM_Producer/iterations:300000",
         "BM_SpdlogProducer/iterations:300000"},
        {"debug log / spdlog async, time for 100000 lines", "BM_Sustained/iterations:5",
         "BM_SpdlogSustained/iterations:5"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Leaves the writer running: the handler stays installed to the end.
    qInstallMessageHandler(nullptr);
    return 0;
}
