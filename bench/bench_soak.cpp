// A long run left alone: five accounts apply for every product of a
// 400-product listing against the simulated site, which ends each account's
// login after every 200 of its applications and lets 2 % of the answers fail
// (slow beyond the time limit, empty, HTTP 500; seeded, so every run fails the
// same requests). A second run tries again what the first one left failed,
// as the next pass of a user's run would.
//
//   BM_Soak   counters:
//     apps             applications reported by the first run
//     rss_mib_per_1k   growth of resident memory per 1000 applications after
//                      the first 500 (least-squares slope over one sample per
//                      application), goal <= 5
//     max_stall_ms     longest gap between the ticks of a 1 ms timer on the
//                      GUI thread over both runs, goal <= 50; stalls_over_20ms
//                      and stalls_over_50ms count the gaps above those marks
//     stall_cpu_ms, stall_faults, stall_waits, stall_preempted
//                      the GUI thread's CPU time, page faults, blocking waits
//                      and preemptions during the longest gap
//     max_busy_stall_ms
//                      the longest gap in which the GUI thread was on its CPU
//                      for more than half the time (the program's own work)
//     lost             account/product pairs neither applied for on the site
//                      nor shown as failed by the last run, goal 0
//     wrongly_applied  results counted as success that the site does not have
//     failed_first     applications the first run showed as failed
//     failed_last      of those, still failed after the second run
//     drops, slow, empty, http500   what the site did
//     load1            load average over the last minute, at the end
//
// Absolute goals, no peer: nothing else runs this workload. One iteration
// takes a few minutes.

#include "BenchHome.h"
#include "SimSite.h"
#include "account/CPostWeb.h"
#include "config/ConfigSk.h"
#include "engine/ApplyRun.h"
#include "engine/ShenQingPage.h"
#include "engine/VelmoraPage.h"
#include "ui/MessageDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kAccounts = 5;
constexpr int kPageSize = 40;
constexpr int kPages = 10;
constexpr int kDropEvery = 200;
constexpr double kFailingShare = 0.02;
constexpr quint32 kSeed = 20261217;
constexpr int kWarmUp = 500;

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1
               ? double(fields.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
               : 0;
}

double loadAverage()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    return loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').value(0).toDouble() : 0;
}

// Least-squares slope of y over x.
double slope(const std::vector<double> &x, const std::vector<double> &y)
{
    const double n = double(x.size());
    if (n < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

// With KESTROV_STALL_TRACE=1 in the environment, a watcher thread samples
// the GUI thread's stack every 4 ms while the ticker has been silent for
// more than 12 ms, and the samples are printed by stack at the end, the
// stack seen deepest into a stall first: where the stalls come from.
class StallSampler
{
public:
    static constexpr int kDepth = 48;

    StallSampler() : m_enabled(qEnvironmentVariableIntValue("KESTROV_STALL_TRACE") == 1)
    {
        if (!m_enabled)
            return;
        s_self = this;
        m_gui = pthread_self();
        struct sigaction action = {};
        action.sa_handler = &StallSampler::onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGUSR2, &action, nullptr);
        beat();
        m_watcher = std::thread([this] { watch(); });
    }

    ~StallSampler() { finish(); }

    void finish()
    {
        if (!m_enabled || m_stop)
            return;
        m_stop = true;
        m_watcher.join();
        print();
        s_self = nullptr;
    }

    void beat() { m_lastBeatNs = nowNs(); }

private:
    static qint64 nowNs()
    {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

    static void onSignal(int)
    {
        StallSampler *self = s_self;
        if (!self)
            return;
        self->m_frames = backtrace(self->m_stack, kDepth);
        self->m_taken = true;
    }

    void watch()
    {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            const qint64 silent = nowNs() - m_lastBeatNs;
            if (silent < 12000000)
                continue;
            m_taken = false;
            pthread_kill(m_gui, SIGUSR2);
            for (int i = 0; i < 100 && !m_taken; ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (!m_taken)
                continue;
            std::string key;
            for (int i = 2; i < m_frames; ++i)
                key += describe(m_stack[i]) + "\n";
            auto &seen = m_samples[key];
            seen.first += 1;
            seen.second = std::max(seen.second, silent / 1000000);
        }
    }

    static std::string describe(void *address)
    {
        Dl_info info;
        if (!dladdr(address, &info) || !info.dli_fname)
            return "?";
        std::string name = info.dli_sname ? info.dli_sname : "";
        int status = 0;
        char *plain = name.empty() ? nullptr : abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
        if (plain) {
            name = plain;
            free(plain);
        }
        char offset[64];
        snprintf(offset, sizeof offset, "+0x%lx", (unsigned long)((char *)address - (char *)info.dli_fbase));
        std::string file = info.dli_fname;
        file = file.substr(file.rfind('/') + 1);
        return "  " + file + offset + " " + name.substr(0, 160);
    }

    void print()
    {
        std::vector<std::pair<std::pair<qint64, int>, std::string>> sorted;
        for (const auto &entry : m_samples)
            sorted.push_back({{entry.second.second, entry.second.first}, entry.first});
        std::sort(sorted.rbegin(), sorted.rend());
        for (const auto &entry : sorted)
            fprintf(stderr, "--- %d samples, silent up to %lld ms\n%s", entry.first.second,
                    static_cast<long long>(entry.first.first), entry.second.c_str());
    }

    static inline StallSampler *s_self = nullptr;
    bool m_enabled;
    pthread_t m_gui{};
    std::thread m_watcher;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_lastBeatNs{0};
    std::atomic<bool> m_taken{false};
    void *m_stack[kDepth];
    std::atomic<int> m_frames{0};
    std::map<std::string, std::pair<int, qint64>> m_samples; // stack -> (samples, longest silence in ms)
};

struct ThreadUsage
{
    double cpuMs = 0;
    long minorFaults = 0;
    long majorFaults = 0;
    long waits = 0;       // voluntary context switches: blocked on something
    long preemptions = 0; // involuntary ones: another thread took the CPU
};

ThreadUsage threadUsage()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
            usage.ru_minflt, usage.ru_majflt, usage.ru_nvcsw, usage.ru_nivcsw};
}

struct Result
{
    QString status;
    engine::ApplyOutcome outcome;
};

void BM_Soak(benchmark::State &state)
{
    sim::Options options;
    options.seed = kSeed;
    options.pageSize = kPageSize;
    options.listPages = kPages;
    options.demoAccounts = false;
    sim::SimSite site(options);
    QTemporaryDir appDir;
    if (!site.start() || !appDir.isValid() || !QDir::setCurrent(appDir.path()) ||
        !site.writeSettings(appDir.filePath(QStringLiteral("kestrov.xdv")))) {
        state.SkipWithError("no site");
        return;
    }
    ConfigSk config(nullptr, appDir.path());
    config.load();
    config.setInMemory(ConfigSk::MainWaitsec, 0);
    config.setInMemory(ConfigSk::DirType, 1);
    config.setInMemory(ConfigSk::ShowYsq, 1);
    config.setInMemory(ConfigSk::YsqRun, 1);
    ShenQingPage panel(nullptr);
    msg::setAnswerHook([](const QString &, const QString &, const QStringList &) { return 0; });

    QMap<QString, CPostWeb *> clients;
    std::vector<std::unique_ptr<CPostWeb>> owned;
    int loggedIn = 0;
    for (int i = 1; i <= kAccounts; ++i) {
        const QString name = QStringLiteral("soak%1").arg(i);
        const QString member = QStringLiteral("tb_soak%1").arg(i);
        site.addAccount({name, name + QStringLiteral("-pw"), {{member, 9100 + i}}});
        owned.push_back(std::make_unique<CPostWeb>(nullptr, name, name + QStringLiteral("-pw")));
        QObject::connect(owned.back().get(), &CPostWeb::sigLoginSucess, [&loggedIn] { ++loggedIn; });
        clients.insert(name + QStringLiteral("&&") + member, owned.back().get());
    }
    QElapsedTimer waited;
    waited.start();
    while (loggedIn < kAccounts && waited.elapsed() < 60000)
        ConfigSk::waitMs(20);
    if (loggedIn < kAccounts) {
        state.SkipWithError("logins failed");
        return;
    }

    for (auto _ : state) {
        VelmoraPage trial(nullptr);
        trial.slotSendPostWeb(clients);
        trial.findChild<QLineEdit *>(QStringLiteral("fromPage"))->setText(QStringLiteral("1"));
        trial.findChild<QLineEdit *>(QStringLiteral("toPage"))->setText(QString::number(kPages));

        QHash<QPair<QString, QString>, Result> last; // (account, product) -> last result
        std::vector<double> appIndex;
        std::vector<double> rss;
        int applications = 0;
        bool firstRun = true;
        QObject::connect(trial.run(), &engine::ApplyRun::applicationResult, &trial,
                         [&](const QString &account, const QString &productId, const QString &status,
                             engine::ApplyOutcome outcome) {
                             last.insert({account, productId}, {status, outcome});
                             if (!firstRun)
                                 return;
                             ++applications;
                             // The site's own request log is not the program's memory.
                             site.clearRequestLog();
                             if (applications > kWarmUp) {
                                 appIndex.push_back(applications);
                                 rss.push_back(residentMiB());
                             }
                         });

        double maxStall = 0;
        double maxBusyStall = 0;
        int stallsOver50 = 0;
        int stallsOver20 = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        StallSampler sampler;
        // What the GUI thread did during the longest gap: CPU time it used
        // (about the gap: busy; far less: blocked or waiting for a CPU) and
        // page faults it took.
        ThreadUsage lastTick = threadUsage();
        ThreadUsage longestGap;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            sampler.beat();
            const double gap = double(sinceTick.nsecsElapsed()) / 1e6;
            const ThreadUsage now = threadUsage();
            // A gap the GUI thread spent mostly on its CPU is the program's
            // own work; one it spent mostly off the CPU is a wait (a sleep
            // that woke late, a CPU another process had).
            if (now.cpuMs - lastTick.cpuMs > gap / 2)
                maxBusyStall = qMax(maxBusyStall, gap);
            if (gap > maxStall) {
                maxStall = gap;
                longestGap = {now.cpuMs - lastTick.cpuMs, now.minorFaults - lastTick.minorFaults,
                              now.majorFaults - lastTick.majorFaults, now.waits - lastTick.waits,
                              now.preemptions - lastTick.preemptions};
            }
            lastTick = now;
            stallsOver50 += gap > 50;
            stallsOver20 += gap > 20;
            sinceTick.restart();
        });

        sim::FailureMix mix;
        mix.fraction = kFailingShare;
        mix.seed = kSeed;
        site.setFailureMix(mix);
        site.setSessionDrop(kDropEvery);
        ticker.start(1);
        sinceTick.start();
        trial.slotStartShenQing();
        int failedFirst = 0;
        for (const Result &r : qAsConst(last))
            failedFirst += r.outcome == engine::ApplyOutcome::Failed;
        firstRun = false;
        trial.slotStartShenQing(); // the applied list skips what is done
        ticker.stop();
        sampler.finish();
        const sim::FailureCounts struck = site.failureCounts();
        const int drops = site.sessionDrops();
        site.clearFaults();

        QSet<QPair<QString, QString>> onSite;
        for (const sim::Application &a : site.applications())
            onSite.insert({a.account, a.productId});
        int lost = 0;
        int wrong = 0;
        int failedLast = 0;
        for (const sim::Product &product : site.products(sim::Directory::List)) {
            for (int i = 1; i <= kAccounts; ++i) {
                const QPair<QString, QString> pair{QStringLiteral("soak%1").arg(i), product.id};
                const auto it = last.constFind(pair);
                const bool failed = it != last.constEnd() && it->outcome == engine::ApplyOutcome::Failed;
                failedLast += failed;
                lost += !onSite.contains(pair) && !failed;
                wrong += it != last.constEnd() && it->outcome == engine::ApplyOutcome::Success &&
                         !onSite.contains(pair);
            }
        }
        state.counters["apps"] = applications;
        state.counters["rss_mib_per_1k"] = slope(appIndex, rss) * 1000.0;
        state.counters["rss_mib_end"] = rss.empty() ? 0 : rss.back();
        state.counters["max_stall_ms"] = maxStall;
        state.counters["max_busy_stall_ms"] = maxBusyStall;
        state.counters["stall_cpu_ms"] = longestGap.cpuMs;
        state.counters["stall_faults"] = longestGap.minorFaults + longestGap.majorFaults;
        state.counters["stall_waits"] = longestGap.waits;
        state.counters["stall_preempted"] = longestGap.preemptions;
        state.counters["stalls_over_50ms"] = stallsOver50;
        state.counters["stalls_over_20ms"] = stallsOver20;
        state.counters["lost"] = lost;
        state.counters["wrongly_applied"] = wrong;
        state.counters["failed_first"] = failedFirst;
        state.counters["failed_last"] = failedLast;
        state.counters["drops"] = drops;
        state.counters["slow"] = struck.slow;
        state.counters["empty"] = struck.empty;
        state.counters["http500"] = struck.serverError;
        state.counters["load1"] = loadAverage();
    }
    msg::setAnswerHook(nullptr);
}
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kestrov-bench-XXXXXX"));
    bench::isolateHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The debug log is off unless its marker file asks for it; keep the
    // message handler quiet either way.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
