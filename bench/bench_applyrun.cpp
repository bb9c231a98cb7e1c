// A run of the trial engine against the simulated site on loopback, and the
// engine's own work per application.
//
//   BM_ListingRun   one listing page applied for with two accounts, interval
//                   0: counters max_stall_ms (the longest gap between the
//                   ticks of a 1 ms timer on the GUI thread while the run
//                   proceeds), wall_ms_per_app and gui_cpu_ms_per_app (CPU
//                   time of the GUI thread per application: the engine and
//                   the web pages it loads, without the site's own threads),
//                   and body_wait_ms: the median time the site waited for an
//                   application's body after its headers (the site's sockets
//                   keep Nagle and delayed acknowledgements on, like a common
//                   web server)
//   BM_EngineStep   the engine's own work for one application once the
//                   detail page and the answer are there: the page dump,
//                   reading the page, the filters, the answer's status, the
//                   result row and the labels (no network, no interval)

#include "SimSite.h"
#include "account/CPostWeb.h"
#include "config/ConfigSk.h"
#include "engine/ApplyFilters.h"
#include "engine/ApplyRules.h"
#include "engine/DetailPageParser.h"
#include "engine/ResultsTable.h"
#include "engine/ShenQingPage.h"
#include "engine/VelmoraPage.h"
#include "state/AppState.h"
#include "ui/MessageDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <vector>

namespace {

struct Fixture
{
    sim::SimSite site;
    QTemporaryDir appDir;
    ConfigSk *config = nullptr;
    ShenQingPage *panel = nullptr;
    QMap<QString, CPostWeb *> clients;
};

Fixture *fixture = nullptr;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

bool setUp()
{
    fixture = new Fixture;
    if (!fixture->site.start() || !fixture->appDir.isValid() || !QDir::setCurrent(fixture->appDir.path()))
        return false;
    if (!fixture->site.writeSettings(fixture->appDir.filePath(QStringLiteral("kestrov.xdv"))))
        return false;
    fixture->config = new ConfigSk(nullptr, fixture->appDir.path());
    fixture->config->load();
    fixture->config->setInMemory(ConfigSk::MainWaitsec, 0);
    fixture->panel = new ShenQingPage(nullptr);
    msg::setAnswerHook([](const QString &, const QString &, const QStringList &) { return 0; });

    int loggedIn = 0;
    const QList<sim::Account> accounts = sim::SimSite::demoAccounts();
    for (const sim::Account &account : accounts) {
        if (account.name != QLatin1String("demo01") && account.name != QLatin1String("demo02"))
            continue;
        auto *client = new CPostWeb(nullptr, account.name, account.password);
        QObject::connect(client, &CPostWeb::sigLoginSucess, [&loggedIn] { ++loggedIn; });
        fixture->clients.insert(account.name + QStringLiteral("&&") + account.bindings.first().memberName,
                                client);
    }
    QElapsedTimer waited;
    waited.start();
    while (loggedIn < 2 && waited.elapsed() < 30000)
        ConfigSk::waitMs(20);
    return loggedIn == 2;
}

void BM_ListingRun(benchmark::State &state)
{
    double maxStall = 0;
    double wallMs = 0;
    double cpuMs = 0;
    int applications = 0;
    int page = 0;
    fixture->site.clearRequestLog();
    for (auto _ : state) {
        // Each round takes the next page, so most applications succeed.
        VelmoraPage trial(nullptr);
        trial.slotSendPostWeb(fixture->clients);
        const int pageNumber = page++ % 5 + 1;
        trial.findChild<QLineEdit *>(QStringLiteral("fromPage"))->setText(QString::number(pageNumber));
        trial.findChild<QLineEdit *>(QStringLiteral("toPage"))->setText(QString::number(pageNumber));

        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            maxStall = qMax(maxStall, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        ticker.start(1);
        sinceTick.start();
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = threadCpuMs();
        trial.slotStartShenQing();
        cpuMs += threadCpuMs() - cpuStart;
        wallMs += double(wall.nsecsElapsed()) / 1e6;
        ticker.stop();
        // Every product with each account: 2 per product on the page.
        applications += 2 * fixture->site.listingPage(QStringLiteral("/free/list"), pageNumber).size();
    }
    state.counters["max_stall_ms"] = maxStall;
    state.counters["wall_ms_per_app"] = applications ? wallMs / applications : 0;
    state.counters["gui_cpu_ms_per_app"] = applications ? cpuMs / applications : 0;
    state.counters["apps"] = applications;
    std::vector<qint64> waits;
    for (const sim::LogEntry &entry : fixture->site.requestLog()) {
        if (entry.method == QLatin1String("POST") &&
            entry.target.startsWith(QLatin1String("/ajaxhandle/applyfreegain")))
            waits.push_back(entry.bodyWaitUs);
    }
    if (!waits.empty()) {
        std::nth_element(waits.begin(), waits.begin() + waits.size() / 2, waits.end());
        state.counters["body_wait_ms"] = double(waits[waits.size() / 2]) / 1e3;
    }
}
BENCHMARK(BM_ListingRun)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_EngineStep(benchmark::State &state)
{
    CPostWeb *client = fixture->clients.first();
    const QString link = fixture->site.productLink(fixture->site.products(sim::Directory::List).first().id);
    const QString html = client->loadUrlHtml(link);
    const QByteArray answer = R"({"errorcode":"0","msg":"申请成功，请耐心等待审核","success":true})";
    const QString shopHome = fixture->config->siteShopHome();
    engine::ContentFilterInputs inputs;
    inputs.copiesOn = inputs.applicantsOn = true;
    inputs.copiesLimit = QStringLiteral("0");
    inputs.applicantsLimit = QStringLiteral("100000000");
    VelmoraPage trial(nullptr);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ConfigSk::writeTextFile(QStringLiteral("sour_page.txt"), html);
        const engine::ProductDetail detail =
            engine::parseDetailPage(html, QStringLiteral("tb_alice"), shopHome);
        const bool passes = engine::passesContentFilters(detail, inputs);
        const engine::ApplyAnswer status = engine::readApplyAnswer(answer);
        trial.writeResultRow(detail.title, link, detail.fenshu, detail.renshu, status.status,
                             QStringLiteral("demo01"));
        trial.showApplyTime(timer);
        benchmark::DoNotOptimize(passes);
    }
    state.counters["page_kib"] = double(html.size() * 2) / 1024;
    state.counters["rows"] = trial.resultsTable()->rowCount();
}
BENCHMARK(BM_EngineStep)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Private home and XDG folders: the run never touches the user's own.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kestrov-bench-XXXXXX"));
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        qputenv(name, path.toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The debug log is off unless its marker file asks for it; keep the
    // message handler quiet either way.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (!setUp())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
