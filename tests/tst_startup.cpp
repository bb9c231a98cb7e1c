// The staged program as a whole process: what happens at start-up and at the
// ways out that do not need a user (missing settings, no database, second
// instance, crash, the debug-log markers).

#include "appprocess.h"
#include "folderstate.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

using namespace appprocess;

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void missingSettingsFileEndsWithMinusOne();
    void noDatabaseEndsWithMinusOne();
    void secondInstanceIsRefusedAndKillNineDoesNotBlock();
    void crashWritesADump();
    void debugMarkerWritesADatedLogFile();
    void portableStartLeavesFolderRightsAlone_data();
    void portableStartLeavesFolderRightsAlone();
    void startedFromAnotherFolderFindsItsIcons();
};

// The expected result depends only on how the process exits on its own, so finishes() must see it
// end without any input.
void TestStartup::missingSettingsFileEndsWithMinusOne()
{
    AppFolder app(false);
    auto run = start(app);
    QVERIFY(finishes(*run));
    QCOMPARE(run->process->exitStatus(), QProcess::NormalExit);
    // A process exit of -1 reaches the parent as 255, because only the low 8 bits of the exit
    // status are kept.
    QCOMPARE(run->process->exitCode(), 255);
    const QString err = run->stderrText();
    // Dialog text is checked on standard error, where it appears behind a "[dialog]" prefix with a
    // tab before the message, and it must match exactly.
    QVERIFY2(err.contains(QStringLiteral(
                 "[dialog] 提示\t<font color=red size=4><B>程序文件缺少，请重新安装程序或者联系"
                 "</BR>客服QQ:")),
             qPrintable(err));
    QVERIFY(err.contains(QStringLiteral("解决</B></font>")));
}

void TestStartup::noDatabaseEndsWithMinusOne()
{
    AppFolder app;
    // Neither place can hold the database: the per-user folder's name is
    // taken by a file, and the application folder's file name by a folder.
    QTemporaryDir data;
    // An empty file takes the per-user folder's name under the data directory, so that folder
    // cannot be created.
    QFile blocker(data.path() + QStringLiteral("/Kestrov"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(QDir(app.path()).mkdir(QStringLiteral("kestrova.dll")));
    QProcessEnvironment env;
    // The per-user folder is looked up under XDG_DATA_HOME, so pointing it at the temporary folder
    // puts the blocking file exactly where the folder would go.
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());

    auto run = start(app, env);
    QVERIFY(finishes(*run));
    QCOMPARE(run->process->exitCode(), 255);
    const QString err = run->stderrText();
    QVERIFY2(err.contains(
                 QStringLiteral("[dialog] 提示\t<font color=red size=4><B>程序因计算机权限无法安装，请联系"
                                "</BR>客服QQ:")),
             qPrintable(err));
    // The blocking file must still be empty, which shows the program wrote nothing into it.
    QCOMPARE(blocker.size(), 0);
}

void TestStartup::secondInstanceIsRefusedAndKillNineDoesNotBlock()
{
    AppFolder app;
    // With the "dbgview" marker present, the program's log reaches standard error, so the kRunning
    // line can be watched for.
    app.touch(QStringLiteral("dbgview"));
    auto first = start(app);
    // The second start is only a real test once the first instance has reported running; this
    // waits up to 30 s for that.
    QTRY_VERIFY_WITH_TIMEOUT(first->stderrText().contains(QLatin1String(kRunning)), 30000);

    auto second = start(app);
    QVERIFY(finishes(*second));
    QCOMPARE(second->process->exitStatus(), QProcess::NormalExit);
    // A refused second instance exits normally with code 0 and must never reach the running line.
    QCOMPARE(second->process->exitCode(), 0);
    const QString err = second->stderrText();
    QVERIFY2(
        err.contains(QStringLiteral("[dialog] 警告\t<font color='red' size=4><B>不能同时运行两个相同进程，"
                                    "请在右下角先结束再运行。</B></font>")),
        qPrintable(err));
    QVERIFY(!err.contains(QLatin1String(kRunning)));
    // The refusal must leave the first instance running.
    QCOMPARE(first->process->state(), QProcess::Running);

    killHard(*first);
    // After a hard kill, whatever marks a running instance must not outlive its process; otherwise
    // this third start would be refused.
    auto third = start(app);
    QTRY_VERIFY_WITH_TIMEOUT(third->stderrText().contains(QLatin1String(kRunning)), 30000);
    QVERIFY(!third->stderrText().contains(QStringLiteral("[dialog] 警告")));
    killHard(*third);
}

void TestStartup::crashWritesADump()
{
    AppFolder app;
    app.touch(QStringLiteral("dbgview"));
    auto run = start(app);
    QTRY_VERIFY_WITH_TIMEOUT(run->stderrText().contains(QLatin1String(kRunning)), 30000);
    ::kill(pid_t(run->process->processId()), SIGSEGV);
    QVERIFY(finishes(*run));
    QCOMPARE(run->process->exitStatus(), QProcess::CrashExit);

    const QStringList dumps = QDir(app.path()).entryList({QStringLiteral("dump_*")}, QDir::Files);
    // Exactly one dump is expected, with a name such as dump_DumpFile_12-34-56_07-08-09.dmp.
    QCOMPARE(dumps.size(), 1);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^dump_DumpFile_\\d\\d-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.dmp$"))
            .match(dumps.first())
            .hasMatch(),
        qPrintable(dumps.first()));
    QFile dump(app.path() + QLatin1Char('/') + dumps.first());
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray report = dump.readAll();
    // The dump must name both the signal and the program.
    QVERIFY(report.contains("SIGSEGV"));
    QVERIFY(report.contains("kestrov"));
}

void TestStartup::debugMarkerWritesADatedLogFile()
{
    AppFolder app;
    app.touch(QStringLiteral("debug"));
    auto run = start(app);
    const QString pid = QString::number(run->process->processId());
    // The log name holds this run's pid. With pid 4321, "kestrov.4321.1234567890.a.log" matches:
    // ten digits, then anything before ".log".
    const QRegularExpression name(QStringLiteral("^kestrov\\.%1\\.\\d{10}\\..*\\.log$").arg(pid));
    auto logText = [&] {
        for (const QString &f : QDir(app.path()).entryList({QStringLiteral("*.log")}, QDir::Files)) {
            if (name.match(f).hasMatch()) {
                QFile file(app.path() + QLatin1Char('/') + f);
                // If the open fails, readAll gives nothing, so the poll below simply tries again.
                file.open(QIODevice::ReadOnly);
                return QString::fromUtf8(file.readAll());
            }
        }
        return QString();
    };
    // The poll rereads the folder until the marker line is written or 30 s pass.
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral(" ms_yishenqing_show")), 30000);
    // Nothing reaches standard error without the "dbgview" marker.
    QVERIFY(!run->stderrText().contains(QLatin1String(kRunning)));
    killHard(*run);
}

void TestStartup::portableStartLeavesFolderRightsAlone_data()
{
    QTest::addColumn<int>("mode");
    // The modes are octal: owner only, others may read, and group may also write.
    QTest::addRow("private") << 0700;
    QTest::addRow("shared read") << 0755;
    QTest::addRow("group write") << 0775;
}

void TestStartup::portableStartLeavesFolderRightsAlone()
{
    QFETCH(int, mode);
    AppFolder app;
    app.touch(QStringLiteral("dbgview"));
    QVERIFY(::chmod(QFile::encodeName(app.path()).constData(), mode_t(mode)) == 0);
    // The snapshot is taken after chmod and before start, so any later difference comes from the
    // program.
    const QByteArray before = testutil::accessState(app.path());
    auto run = start(app);
    // Logged once the database is open, after the folder-access step.
    QTRY_VERIFY_WITH_TIMEOUT(run->stderrText().contains(QStringLiteral("isFindUser")), 30000);
    killHard(*run);
    QCOMPARE(testutil::accessState(app.path()), before);
    // The earlier state must not already hold "group:users", so the equality above also shows that
    // no such entry was added.
    QVERIFY(!before.contains("group:users"));
}

// The icons are named relative to the program folder; a start from another
// working folder (a terminal, a launcher) still shows them.
void TestStartup::startedFromAnotherFolderFindsItsIcons()
{
    AppFolder app;
    const QString icons = testutil::stagedAppDir() + QStringLiteral("/icon");
    QDirIterator it(icons, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // mid() strips the source root and keeps the subfolder layout, so ".../icon/a/b.png" is
        // copied to "<app>/icon/a/b.png".
        const QString copy = app.path() + QStringLiteral("/icon") + file.mid(icons.size());
        QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
        QVERIFY(QFile::copy(file, copy));
    }
    QTemporaryDir elsewhere;
    const QString map = elsewhere.filePath(QStringLiteral("map"));
    // The process is started by hand instead of with start() so that its working directory can be
    // set elsewhere.
    auto run = std::make_unique<Run>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The offscreen platform needs no display. The program writes its widget map to this file, and
    // tool icons appear there as "toolIcon\t" entries.
    env.insert(QStringLiteral("KESTROV_WIDGET_MAP"), map);
    run->process->setProcessEnvironment(env);
    run->process->setWorkingDirectory(elsewhere.path());
    run->process->start(app.path() + QStringLiteral("/kestrov"), QStringList());
    QVERIFY(run->process->waitForStarted());
    auto iconLines = [&] {
        QFile file(map);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return int(file.readAll().count("toolIcon\t"));
    };
    // All five tool icons must be listed before the timeout.
    QTRY_COMPARE_WITH_TIMEOUT(iconLines(), 5, 30000);
    killHard(*run);
}

KESTROV_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
