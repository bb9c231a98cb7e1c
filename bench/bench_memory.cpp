// Resident memory (VmRSS) with 1, 3 and 10 accounts logged in to the
// simulated site, next to the same number of bare web pages that load the
// site's login page. Every figure comes from a fresh process (this program
// started again with "--child <kind> <count> <appDir>"); the site runs in
// this process, so its memory is in neither figure.
//
//   BM_Accounts/N   counters: rss_MiB (after the N logins), base_MiB (the
//                   application object and settings before any login),
//                   per_account_MiB, and the peer's figures peer_rss_MiB and
//                   peer_per_page_MiB, and ratio = rss_MiB / peer_rss_MiB.

#include "BenchHome.h"
#include "SimSite.h"
#include "account/CPostWeb.h"
#include "config/ConfigSk.h"
#include "ui/MessageDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebPage>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// Set in main before any benchmark runs: the path of this program, which sample starts again as a
// child, and the folder with the settings file the children load.
QString selfPath;
QString appDirPath;
sim::SimSite *site = nullptr;

// Reads the VmRSS line of /proc/self/status, given in kB, and returns MiB: "VmRSS:   204800 kB"
// gives 200; -1 when the file or the line is missing.
double rssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// Two-digit names, so 3 gives "bench03"; main registers the same names with password "pw-N" on the
// site.
QString accountName(int i)
{
    return QStringLiteral("bench%1").arg(i, 2, 10, QLatin1Char('0'));
}

// done is taken by reference so increments made by the signal handlers while waiting are seen;
// gives up after 60 s and succeeds only when done equals count.
bool waitFor(const int &done, int count)
{
    QElapsedTimer waited;
    waited.start();
    while (done < count && waited.elapsed() < 60000)
        ConfigSk::waitMs(20);
    return done == count;
}

// argv holds "--child", the kind, the count and the settings folder; any kind other than
// "accounts" loads bare web pages.
int child(int argc, char **argv)
{
    const bool accounts = std::strcmp(argv[2], "accounts") == 0;
    const int count = QByteArray(argv[3]).toInt();
    const QString appDir = QString::fromLocal8Bit(argv[4]);
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    msg::setAnswerHook([](const QString &, const QString &, const QStringList &) { return 0; });
    auto *config = new ConfigSk(nullptr, appDir);
    config->load();
    // Measured after the settings load and before any login, so the per-account figures leave out
    // the application's fixed cost.
    const double base = rssMiB();

    int done = 0;
    if (accounts) {
        for (int i = 0; i < count; ++i) {
            auto *client = new CPostWeb(nullptr, accountName(i), QStringLiteral("pw-%1").arg(i));
            QObject::connect(client, &CPostWeb::sigLoginSucess, [&done] { ++done; });
        }
    } else {
        const QUrl login(config->text(ConfigSk::WeburlLoginurl));
        for (int i = 0; i < count; ++i) {
            auto *page = new QWebPage;
            page->setNetworkAccessManager(new QNetworkAccessManager(page));
            // A failed load does not count, so waitFor then fails and the child exits with 1.
            QObject::connect(page, &QWebPage::loadFinished, [&done](bool ok) { done += ok ? 1 : 0; });
            page->mainFrame()->load(login);
        }
    }
    if (!waitFor(done, count))
        std::_Exit(1);
    ConfigSk::waitMs(500); // let the last loads settle
    // _Exit does not flush stdio, hence the explicit flush; it also skips every destructor, so
    // nothing built here is torn down before the process ends.
    std::printf("%.2f %.2f\n", base, rssMiB());
    std::fflush(stdout);
    std::_Exit(0);
}

// Runs one child: {base, rss} in MiB, or empty.
QList<double> sample(const char *kind, int count)
{
    QProcess process;
    process.start(selfPath,
                  {QStringLiteral("--child"), QString::fromLatin1(kind), QString::number(count), appDirPath});
    // A timeout of 180 s or a nonzero exit code yields an empty list, as does output that is not
    // two numbers.
    if (!process.waitForFinished(180000) || process.exitCode() != 0)
        return {};
    const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
    return parts.size() == 2 ? QList<double>{parts[0].toDouble(), parts[1].toDouble()} : QList<double>{};
}

void BM_Accounts(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    QList<double> ours, peer;
    for (auto _ : state) {
        ours = sample("accounts", count);
        peer = sample("pages", count);
    }
    if (ours.isEmpty() || peer.isEmpty()) {
        state.SkipWithError("a child did not finish its logins");
        return;
    }
    state.counters["base_MiB"] = ours[0];
    state.counters["rss_MiB"] = ours[1];
    // With base 90 and rss 150 after 3 logins, per_account_MiB is 20.
    state.counters["per_account_MiB"] = (ours[1] - ours[0]) / count;
    state.counters["peer_rss_MiB"] = peer[1];
    state.counters["peer_per_page_MiB"] = (peer[1] - peer[0]) / count;
    state.counters["ratio"] = ours[1] / peer[1];
}
BENCHMARK(BM_Accounts)->Arg(1)->Arg(3)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The child check comes first so a child sets up nothing of the parent; it inherits the
    // parent's environment, with the private home and the offscreen platform.
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kestrov-bench-XXXXXX"));
    bench::isolateHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();

    sim::SimSite simulated;
    site = &simulated;
    QTemporaryDir appDir;
    appDirPath = appDir.path();
    const QString settings = appDir.filePath(QStringLiteral("kestrov.xdv"));
    if (!QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"), settings))
        return 1;
    // Makes the copy writable by its owner before the site writes its settings into it.
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    if (!simulated.start() || !simulated.writeSettings(settings))
        return 1;
    // Ten accounts cover the largest argument, 10.
    for (int i = 0; i < 10; ++i)
        simulated.addAccount({accountName(i),
                              QStringLiteral("pw-%1").arg(i),
                              {{QStringLiteral("tb_bench%1").arg(i), 9000 + i}}});

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
