// Importing account files: reading a file of thousands of accounts (with a
// few unreadable and over-long lines), and the whole import into the
// account table with every password protected, in one transaction.

#include "account/AccountFile.h"
#include "account/UserTable.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

// Builds a GBK-encoded file of the given number of account lines, each with a password holding a
// quote and a backslash; at every 500th index, starting at 0, it adds an unreadable line and a 64
// KiB line, so 5000 lines carry 10 such pairs.
QByteArray accountFile(int lines)
{
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QByteArray file;
    for (int i = 0; i < lines; ++i) {
        file += gbk->fromUnicode(QStringLiteral("测试账号%1 * 密码pw'\\%1\r\n").arg(i));
        if (i % 500 == 0)
            file += QByteArray("bad\xb2*line\r\n") + QByteArray(64 * 1024, 'x') + "\r\n";
    }
    return file;
}

// Wraps the bytes in a read-only QBuffer so readAccountFile reads them as it would from a device.
QList<account::AccountRecord> readAll(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return account::readAccountFile(buffer);
}

void BM_ReadAccountFile(benchmark::State &state)
{
    const QByteArray file = accountFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(file));
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_ReadAccountFile)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ImportIntoTable(benchmark::State &state)
{
    const QByteArray file = accountFile(int(state.range(0)));
    for (auto _ : state) {
        // The table is emptied with the clock stopped so each import starts from an empty table;
        // reading the file stays in the timed part.
        state.PauseTiming();
        QSqlQuery(QStringLiteral("delete from tbUsers"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(account::addUsers(readAll(file)));
    }
}
BENCHMARK(BM_ImportIntoTable)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The protection key lives in a private folder, never in the real home.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // One in-memory SQLite database as the default connection; the QSqlQuery calls in this file
    // run on it, and it holds the table for the whole run.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database.setDatabaseName(QStringLiteral(":memory:"));
    if (!database.open())
        return 1;
    QSqlQuery(QStringLiteral(
        "create table tbUsers(mid integer primary key autoincrement,muser vchar,mpasswd vchar)"));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
