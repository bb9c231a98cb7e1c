// Start-up time to a shown main window, next to the same for an empty Qt
// window. Every sample is a fresh process (this program started again with
// "--child <kind> <appDir>"): the clock starts before the application object
// exists and stops at the first paint of the window, offscreen, in a private
// application folder holding copies of the shipped files and private home
// and XDG folders.
//
//   BM_MainWindow   the program's start-up: application object, style sheet,
//                   settings, database, the main window with every page
//   BM_EmptyWindow  application object and a bare QWidget of the same size

#include "BenchHome.h"
#include "PeerRatioReporter.h"
#include "ui/CShowMainWin.h"
#include "ui/MessageDialogs.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QString selfPath;

// Stops the clock on the watched widget's first paint.
class FirstPaint : public QObject
{
public:
    FirstPaint(QElapsedTimer &clock, QWidget *watched) : m_clock(clock) { watched->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_ms < 0) {
            m_ms = double(m_clock.nsecsElapsed()) / 1e6;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
    double ms() const { return m_ms; }

private:
    QElapsedTimer &m_clock;
    double m_ms = -1;
};

int child(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    const bool mainWindow = std::strcmp(argv[2], "main") == 0;
    const QString appDir = QString::fromLocal8Bit(argv[3]);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    msg::setAnswerHook([](const QString &, const QString &, const QStringList &) { return 0; });
    std::unique_ptr<QWidget> window;
    if (mainWindow) {
        QFile style(appDir + QStringLiteral("/jie.qss"));
        if (style.open(QIODevice::ReadOnly))
            app.setStyleSheet(QString::fromUtf8(style.readAll()));
        window = std::make_unique<CShowMainWin>(nullptr, appDir);
    } else {
        window = std::make_unique<QWidget>();
    }
    FirstPaint paint(clock, window.get());
    window->resize(1000, 700);
    window->show();
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("%.3f\n", paint.ms());
    std::fflush(stdout);
    // The main window's clients and the debug log live to the process end.
    std::_Exit(paint.ms() < 0 ? 1 : 0);
}

// A private application folder with copies of the shipped files.
bool stageAppDir(const QString &target)
{
    const QString source = QStringLiteral(KESTROV_SOURCE_DIR "/resources");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = target + file.mid(source.size());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(file, copy))
            return false;
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

// Runs one child and returns its milliseconds, or -1.
double sample(const char *kind)
{
    QTemporaryDir appDir;
    if (!stageAppDir(appDir.path()))
        return -1;
    QProcess process;
    process.start(selfPath, {QStringLiteral("--child"), QString::fromLatin1(kind), appDir.path()});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toDouble();
}

void measure(benchmark::State &state, const char *kind)
{
    for (auto _ : state) {
        const double ms = sample(kind);
        if (ms < 0) {
            state.SkipWithError("the child did not show its window");
            return;
        }
        state.SetIterationTime(ms / 1e3);
    }
}

void BM_MainWindow(benchmark::State &state)
{
    measure(state, "main");
}

void BM_EmptyWindow(benchmark::State &state)
{
    measure(state, "empty");
}

BENCHMARK(BM_MainWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    // Private home and XDG folders, inherited by every child.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kestrov-bench-XXXXXX"));
    bench::isolateHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PeerRatioReporter reporter({
        {"main window / empty window, start-up to first paint", "BM_MainWindow/iterations:10/manual_time",
         "BM_EmptyWindow/iterations:10/manual_time"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
