// The installed program: `cmake --install` into a private root, the tree it
// makes, the validators of the desktop entry and the AppStream data, and a
// start of the installed executable with private per-user folders.

#include "testutil.h"

#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace {

// This is text the running program writes to standard error and to its debug log; the start test
// waits for it in both places.
const char kRunning[] = "ms_yishenqing_show";
// This names both the desktop entry and the AppStream metainfo file, so both validators are run on
// files with this name.
const char kAppId[] = "org.kestrov.Kestrov";

// Gives the permission bits including setuid, setgid and sticky, so they can be compared against
// octal modes such as 0600. It returns -1 when stat fails, which matches no expected mode.
int modeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// A file that cannot be opened reads as empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every name under root with its kind, size, mode and change time.
QStringList snapshot(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        ::lstat(QFile::encodeName(path).constData(), &st);
        // lstat records a link itself rather than its target. The nanosecond change time catches a
        // rewrite that leaves the size and mode unchanged.
        entries << QStringLiteral("%1 %2 %3 %4.%5")
                       .arg(path)
                       .arg(st.st_mode, 0, 8)
                       .arg(qint64(st.st_size))
                       .arg(qint64(st.st_mtim.tv_sec))
                       .arg(qint64(st.st_mtim.tv_nsec));
    }
    // Sorting makes the list independent of iteration order, so two snapshots compare line by
    // line.
    entries.sort();
    return entries;
}

// stderr is merged into the returned text so messages on either channel are seen. exitCode is -1
// when the tool cannot start, runs past two minutes, or crashes; the text is then the error rather
// than the output.
QString runTool(const QString &program, const QStringList &args, int *exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        *exitCode = -1;
        return program + QStringLiteral(" could not run: ") + p.errorString();
    }
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

} // namespace

// initTestCase installs once into m_root, and every slot reads that one tree. The last slot
// deletes the installed default settings file, so it must stay declared last.
class TestInstalled : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void treeHoldsTheStandardPlaces();
    void iconsHaveTheirSizes();
    void validatorsPass_data();
    void validatorsPass();
    void firstStartUsesThePerUserFolders();
    void missingDefaultShowsTheMissingSettingsMessage();

private:
    // Maps a path under the /usr prefix to its place in the staged tree.
    QString usr(const QString &rel) const { return m_root.path() + QStringLiteral("/usr/") + rel; }
    QProcessEnvironment userEnvironment(const QString &home) const;

    // The folder is removed with its contents when the test object is destroyed.
    QTemporaryDir m_root;
};

void TestInstalled::initTestCase()
{
    QVERIFY(m_root.isValid());
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR puts the files under the temporary root while the prefix stays /usr, so paths
    // written into installed files still name /usr.
    env.insert(QStringLiteral("DESTDIR"), m_root.path());
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(KESTROV_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(KESTROV_BUILD_DIR), QStringLiteral("--prefix"),
                   QStringLiteral("/usr")});
    // This fails on a two-minute timeout or a failed start. A nonzero exit code then shows cmake's
    // merged output.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
}

void TestInstalled::treeHoldsTheStandardPlaces()
{
    const QStringList files = {
        QStringLiteral("bin/kestrov"),
        QStringLiteral("share/kestrov/kestrov.xdv"),
        QStringLiteral("share/kestrov/jie.qss"),
        QStringLiteral("share/kestrov/explain"),
        QStringLiteral("share/kestrov/daili"),
        QStringLiteral("share/kestrov/icon/title/set.ico"),
        QStringLiteral("share/kestrov/icon/sysButton/close_hover"),
        QStringLiteral("share/applications/%1.desktop").arg(QLatin1String(kAppId)),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(QLatin1String(kAppId)),
        QStringLiteral("share/icons/hicolor/48x48/apps/kestrov.png"),
        QStringLiteral("share/icons/hicolor/128x128/apps/kestrov.png"),
        QStringLiteral("share/icons/hicolor/256x256/apps/kestrov.png"),
        QStringLiteral("share/icons/hicolor/scalable/apps/kestrov.svg"),
    };
    for (const QString &f : files)
        QVERIFY2(QFileInfo(usr(f)).isFile(), qPrintable(f));
    QVERIFY(QFileInfo(usr(QStringLiteral("bin/kestrov"))).isExecutable());
    // Only the program (and its .xls reader process, when the build has one)
    // in bin/: the simulated site and the tools stay in the build.
    QStringList programs{QStringLiteral("kestrov")};
    if (QFileInfo::exists(testutil::stagedAppDir() + QStringLiteral("/kestrov-xlsreader")))
        programs << QStringLiteral("kestrov-xlsreader");
    // QDir sorts by name by default, so this exact comparison holds its order and also fails on
    // any extra file in bin/.
    QCOMPARE(QDir(usr(QStringLiteral("bin"))).entryList(QDir::Files), programs);
    for (const QString &program : programs)
        QVERIFY(QFileInfo(usr(QStringLiteral("bin/") + program)).isExecutable());
    // The resources come as shipped.
    QCOMPARE(readAll(usr(QStringLiteral("share/kestrov/kestrov.xdv"))),
             readAll(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv")));
    // The menu entry starts the command on the path and names the installed icon.
    const QByteArray entry = readAll(usr(QStringLiteral("share/applications/%1.desktop").arg(kAppId)));
    // The newlines on both sides make this a whole-line match, so an Exec line with arguments
    // would not pass.
    QVERIFY(entry.contains("\nExec=kestrov\n"));
    QVERIFY(entry.contains("\nIcon=kestrov\n"));
    const QByteArray info = readAll(usr(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId)));
    // KESTROV_VERSION is a string literal joined at compile time, so the metainfo must name the
    // release being built.
    QVERIFY(info.contains("<release version=\"" KESTROV_VERSION "\""));
}

void TestInstalled::iconsHaveTheirSizes()
{
    for (const int size : {48, 128, 256}) {
        const QImage icon(usr(QStringLiteral("share/icons/hicolor/%1x%1/apps/kestrov.png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
        QVERIFY(qAlpha(icon.pixel(size / 2, size / 2)) == 255); // drawn, not empty
    }
    // The scalable icon is the same drawing: rendered at 128 px it matches
    // the bitmap but for edge smoothing.
    QSvgRenderer svg(usr(QStringLiteral("share/icons/hicolor/scalable/apps/kestrov.svg")));
    QVERIFY(svg.isValid());
    // The 64-unit view box renders scaled by two into the 128-pixel image.
    QCOMPARE(svg.viewBox(), QRect(0, 0, 64, 64));
    QImage drawn(128, 128, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        svg.render(&p);
    }
    const QImage bitmap = QImage(usr(QStringLiteral("share/icons/hicolor/128x128/apps/kestrov.png")))
                              .convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = bitmap.pixel(x, y);
            // A pixel counts as differing when the differences of its four channels sum to more
            // than 60.
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) +
                    qAbs(qAlpha(a) - qAlpha(b)) >
                60)
                ++differing;
        }
    }
    // Integer division allows up to 327 of the 16384 pixels, just under 2 percent.
    QVERIFY2(differing < 128 * 128 / 50, qPrintable(QString::number(differing)));
}

void TestInstalled::validatorsPass_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addRow("desktop entry") << "desktop-file-validate"
                                   << QStringList{
                                          QStringLiteral("share/applications/%1.desktop").arg(kAppId)};
    QTest::addRow("AppStream") << "appstreamcli"
                               << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                                              QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId)};
}

void TestInstalled::validatorsPass()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    // The rows hold paths relative to the prefix; the last argument is turned into the staged
    // file's path.
    args.last() = usr(args.last());
    int code = 0;
    const QString out = runTool(program, args, &code);
    QVERIFY2(code == 0, qPrintable(out));
    // An exit code of 0 is not enough: any mention of "error" in the output, in any letter case,
    // also fails.
    QVERIFY2(!out.contains(QLatin1String("error"), Qt::CaseInsensitive), qPrintable(out));
}

QProcessEnvironment TestInstalled::userEnvironment(const QString &home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KESTROV_DIALOG_AUTOCLOSE"), QStringLiteral("100"));
    // Every per-user folder points into the temporary home, so a run writes nothing in the real
    // user's folders. Only home and runtime are made here; the program creates the others itself.
    env.insert(QStringLiteral("HOME"), home + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    for (const char *sub : {"home", "runtime"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    // The runtime folder is limited to its owner, as the XDG base directory rules require.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return env;
}

void TestInstalled::firstStartUsesThePerUserFolders()
{
    QTemporaryDir home;
    const QString state = home.path() + QStringLiteral("/state/Kestrov");
    QVERIFY(QDir().mkpath(state));
    for (const char *marker : {"debug", "dbgview"}) {
        QFile f(state + QLatin1Char('/') + QLatin1String(marker));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // This snapshot is taken before the start so the end of the test can show that the run wrote
    // nothing under the install root.
    const QStringList before = snapshot(m_root.path());

    QProcess run;
    run.setProcessEnvironment(userEnvironment(home.path()));
    run.setWorkingDirectory(home.path() + QStringLiteral("/home"));
    run.start(usr(QStringLiteral("bin/kestrov")), QStringList());
    QVERIFY(run.waitForStarted());
    QByteArray err;
    // Standard error arrives in pieces, so the pieces are accumulated and the marker is found even
    // when it is split across reads.
    QTRY_VERIFY_WITH_TIMEOUT((err += run.readAllStandardError()).contains(kRunning), 30000);

    // The settings file is the user's own copy of the installed default.
    const QString settings = home.path() + QStringLiteral("/config/Kestrov/kestrov.xdv");
    QCOMPARE(readAll(settings), readAll(usr(QStringLiteral("share/kestrov/kestrov.xdv"))));
    QCOMPARE(modeOf(settings), 0600);
    QCOMPARE(modeOf(home.path() + QStringLiteral("/config/Kestrov")), 0700);
    // mkpath above used default permissions, so 0700 here means the program narrowed the state
    // folder, unless the umask already gave 0700.
    QCOMPARE(modeOf(state), 0700);
    // The debug log is in the state folder, readable by the user only.
    const auto logs = [&] { return QDir(state).entryList({QStringLiteral("kestrov.*.log")}, QDir::Files); };
    // Exactly one log must appear, and it must already hold the marker; logs() is re-read on each
    // try.
    QTRY_VERIFY_WITH_TIMEOUT(
        logs().size() == 1 && readAll(state + QLatin1Char('/') + logs().first()).contains(kRunning), 30000);
    QCOMPARE(modeOf(state + QLatin1Char('/') + logs().first()), 0600);
    // The database stays in the per-user data folder.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(home.path() + QStringLiteral("/data/Kestrov/kestrova.dll")),
                             30000);

    // A crash report goes to the state folder too.
    ::kill(pid_t(run.processId()), SIGSEGV);
    // SIGSEGV makes the program crash; it must end as a crash rather than a normal exit, and leave
    // its dump file behind.
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitStatus(), QProcess::CrashExit);
    const QStringList dumps = QDir(state).entryList({QStringLiteral("dump_DumpFile_*.dmp")}, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    QCOMPARE(modeOf(state + QLatin1Char('/') + dumps.first()), 0600);

    // Nothing under the installed folders was written.
    QCOMPARE(snapshot(m_root.path()), before);
}

void TestInstalled::missingDefaultShowsTheMissingSettingsMessage()
{
    const QString fallback = usr(QStringLiteral("share/kestrov/kestrov.xdv"));
    // Deleting the default from the shared tree is why this slot must run last.
    QVERIFY(QFile::remove(fallback));
    QTemporaryDir home;
    QProcess run;
    run.setProcessEnvironment(userEnvironment(home.path()));
    run.start(usr(QStringLiteral("bin/kestrov")), QStringList());
    // There is no marker wait here: without the default settings file, the program has to exit on
    // its own, with code 255.
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 255);
    const QString err = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral(
                 "[dialog] 提示\t<font color=red size=4><B>程序文件缺少，请重新安装程序或者联系")),
             qPrintable(err));
    // The failed start must leave no user copy of the settings behind.
    QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/config/Kestrov/kestrov.xdv")));
}

KESTROV_TEST_MAIN(TestInstalled)
#include "tst_installed.moc"
