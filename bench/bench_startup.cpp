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
//   BM_TextsWindow  application object and a bare QWidget of the same size
//                   holding one plain QLabel for every text the main window
//                   shows at its first paint, each in that text's font: what
//                   drawing the window's text alone costs, without style
//                   sheet, layouts of the real controls, icons or database.
//                   The texts are read from the main window once, before
//                   the samples ("--child collect").

#include "BenchHome.h"
#include "PeerRatioReporter.h"
#include "ui/CShowMainWin.h"
#include "ui/MessageDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QString selfPath;
QString textsFile; // the main window's texts, collected once

// One shown text: its font and whether a label would read it as rich text.
struct ShownText
{
    QFont font;
    QString text;
    bool rich = false;
};

void addText(QList<ShownText> &texts, const QWidget *widget, const QString &text, bool rich = false)
{
    if (!text.trimmed().isEmpty())
        texts.append({widget->font(), text, rich});
}

// Every text the window's visible widgets show.
QList<ShownText> shownTexts(const QWidget *window)
{
    QList<ShownText> texts;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            addText(texts, label, label->text(), label->textFormat() != Qt::PlainText);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            addText(texts, button, button->text());
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            addText(texts, group, group->title());
        else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            addText(texts, edit, edit->text().isEmpty() ? edit->placeholderText() : edit->text());
        else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            addText(texts, combo, combo->currentText());
        else if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                addText(texts, tabs, tabs->tabText(i));
        else if (const auto *header = qobject_cast<const QHeaderView *>(widget))
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i) && header->model())
                    addText(texts, header, header->model()->headerData(i, header->orientation()).toString());
    }
    return texts;
}

bool writeTexts(const QList<ShownText> &texts, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out << qint32(texts.size());
    for (const ShownText &t : texts)
        out << t.font << t.text << t.rich;
    return out.status() == QDataStream::Ok;
}

QList<ShownText> readTexts(const QString &path)
{
    QList<ShownText> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QDataStream in(&file);
    qint32 count = 0;
    in >> count;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        ShownText t;
        in >> t.font >> t.text >> t.rich;
        texts.append(t);
    }
    return texts;
}

// A bare window with one plain label per text, four to a row.
std::unique_ptr<QWidget> textsWindow(const QList<ShownText> &texts)
{
    auto window = std::make_unique<QWidget>();
    auto *grid = new QGridLayout(window.get());
    for (int i = 0; i < texts.size(); ++i) {
        auto *label = new QLabel(window.get());
        label->setTextFormat(texts.at(i).rich ? Qt::AutoText : Qt::PlainText);
        label->setText(texts.at(i).text);
        label->setFont(texts.at(i).font);
        grid->addWidget(label, i / 4, i % 4);
    }
    return window;
}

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
    const bool collect = std::strcmp(argv[2], "collect") == 0;
    const bool mainWindow = collect || std::strcmp(argv[2], "main") == 0;
    const bool texts = std::strcmp(argv[2], "texts") == 0;
    const QString appDir = QString::fromLocal8Bit(argv[3]);
    // As the program does: its icons are named relative to its folder.
    QDir::setCurrent(appDir);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    msg::setAnswerHook([](const QString &, const QString &, const QStringList &) { return 0; });
    std::unique_ptr<QWidget> window;
    if (mainWindow) {
        QFile style(appDir + QStringLiteral("/jie.qss"));
        if (style.open(QIODevice::ReadOnly))
            app.setStyleSheet(QString::fromUtf8(style.readAll()));
        window = std::make_unique<CShowMainWin>(nullptr, appDir);
    } else if (texts) {
        const QList<ShownText> shown = readTexts(QString::fromLocal8Bit(argv[4]));
        if (shown.isEmpty())
            std::_Exit(1); // no texts: no figure rather than an empty window's
        window = textsWindow(shown);
    } else {
        window = std::make_unique<QWidget>();
    }
    FirstPaint paint(clock, window.get());
    window->resize(1000, 700);
    window->show();
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    app.exec();
    if (collect && (paint.ms() < 0 || !writeTexts(shownTexts(window.get()), QString::fromLocal8Bit(argv[4]))))
        std::_Exit(1);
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
    process.start(selfPath, {QStringLiteral("--child"), QString::fromLatin1(kind), appDir.path(), textsFile});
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

void BM_TextsWindow(benchmark::State &state)
{
    measure(state, "texts");
}

BENCHMARK(BM_MainWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextsWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0)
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
    // The texts the main window shows, read from one start of it.
    textsFile = home.filePath(QStringLiteral("shown-texts"));
    if (sample("collect") < 0) {
        std::fprintf(stderr, "the main window's texts could not be collected\n");
        return 1;
    }
    PeerRatioReporter reporter({
        {"main window / empty window, start-up to first paint", "BM_MainWindow/iterations:10/manual_time",
         "BM_EmptyWindow/iterations:10/manual_time"},
        {"texts window / empty window, start-up to first paint", "BM_TextsWindow/iterations:10/manual_time",
         "BM_EmptyWindow/iterations:10/manual_time"},
        {"main window / texts window, start-up to first paint", "BM_MainWindow/iterations:10/manual_time",
         "BM_TextsWindow/iterations:10/manual_time"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
