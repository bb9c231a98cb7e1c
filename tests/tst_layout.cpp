// Where the program keeps its files when portable and when installed, and
// which updater the update hand-off may start.

#include "testutil.h"

#include "app/Layout.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the permission bits, including setuid, setgid and sticky (mask 07777), to compare with
// octal values like 0600. Returns -1 when stat fails, such as for a missing path.
int modeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Succeeds only when the file opens and every byte is written. Opening WriteOnly truncates an
// existing file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// <root>/usr/bin and <root>/usr/share/kestrov with a default settings file.
struct InstalledTree
{
    // The whole tree is deleted when the QTemporaryDir is destroyed at the end of each test.
    QTemporaryDir root;
    QString bin() const { return root.path() + QStringLiteral("/usr/bin"); }
    QString data() const { return root.path() + QStringLiteral("/usr/share/kestrov"); }
    // With withDefault false, the data folder is made without kestrov.xdv, the case
    // missingDefaultLeavesNoSettings needs.
    bool make(bool withDefault = true) const
    {
        return QDir().mkpath(bin()) && QDir().mkpath(data()) &&
               (!withDefault || writeFile(data() + QStringLiteral("/kestrov.xdv"), "[site]\nroot=x\n"));
    }
};

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void portableKeepsEverythingInTheProgramFolder();
    void installedWhenTheDataFolderIsBeside();
    void stateHome_data();
    void stateHome();
    void firstInstalledStartCopiesTheDefault();
    void existingUserSettingsAreKept();
    void missingDefaultLeavesNoSettings();
    void portablePreparesNothing();
    void pageDumpPath();
    void updater_data();
    void updater();
    void installedUpdaterInAFolderOnlyTheSystemWritesIsReady();

private:
    // Fresh per-user folders for every test.
    std::unique_ptr<QTemporaryDir> m_home;
    // The values seen before init, written back in cleanup.
    QByteArray m_savedConfig;
    QByteArray m_savedState;
};

// Runs before each test. It points both XDG homes into a fresh temporary folder, so installed
// layouts never touch the real per-user folders.
void TestLayout::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    m_savedState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path() + QStringLiteral("/config")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_home->path() + QStringLiteral("/state")));
}

// Runs after each test, even a failed one. It writes back the variables and removes the temporary
// home.
void TestLayout::cleanup()
{
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
    qputenv("XDG_STATE_HOME", m_savedState);
    m_home.reset();
}

void TestLayout::portableKeepsEverythingInTheProgramFolder()
{
    QTemporaryDir dir;
    const app::Layout l = app::layoutFor(dir.path());
    QVERIFY(!l.installed);
    for (const QString &folder : {l.programDir, l.dataDir, l.settingsDir, l.stateDir})
        QCOMPARE(folder, dir.path());
    // A folder named "share" alone, or a file at share/kestrov, is not an installation.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("share")));
    QVERIFY(writeFile(dir.path() + QStringLiteral("/share/kestrov"), "x"));
    // Here bin's ../share/kestrov exists but is a file, so the folder still counts as portable.
    QVERIFY(!app::layoutFor(dir.path() + QStringLiteral("/bin")).installed);
    // The running tests are a portable program too.
    QVERIFY(!app::layout().installed);
}

void TestLayout::installedWhenTheDataFolderIsBeside()
{
    InstalledTree tree;
    QVERIFY(tree.make());
    // An installed program's data folder is ../share/kestrov from bin. Settings and state go to a
    // Kestrov folder under the XDG homes set in init.
    const app::Layout l = app::layoutFor(tree.bin());
    QVERIFY(l.installed);
    QCOMPARE(l.programDir, tree.bin());
    QCOMPARE(l.dataDir, tree.data());
    QCOMPARE(l.settingsDir, qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Kestrov"));
    QCOMPARE(l.stateDir, qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Kestrov"));
}

void TestLayout::stateHome_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");
    const QString home = QDir::homePath();
    // A trailing slash is dropped. An unset or relative value falls back to ~/.local/state.
    QTest::addRow("set") << QByteArray("/var/tmp/st/") << QStringLiteral("/var/tmp/st");
    QTest::addRow("unset") << QByteArray() << home + QStringLiteral("/.local/state");
    QTest::addRow("relative is ignored") << QByteArray("state") << home + QStringLiteral("/.local/state");
}

void TestLayout::stateHome()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    // The variable is restored before QCOMPARE, because a failing QCOMPARE returns at once and
    // would leave it changed for later rows.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    if (value.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", value);
    const QString got = app::stateHome();
    qputenv("XDG_STATE_HOME", saved);
    QCOMPARE(got, expected);
}

void TestLayout::firstInstalledStartCopiesTheDefault()
{
    InstalledTree tree;
    QVERIFY(tree.make());
    // Making the default read-only (0444) checks that the copy gets its own mode 0600 rather than
    // the source's.
    QVERIFY(QFile::setPermissions(tree.data() + QStringLiteral("/kestrov.xdv"),
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const app::Layout l = app::layoutFor(tree.bin());
    // The per-user settings folder must not exist before the first prepare.
    QVERIFY(!QFileInfo::exists(l.settingsDir));
    QVERIFY(app::prepareUserFolders(l));
    const QString settings = l.settingsDir + QStringLiteral("/kestrov.xdv");
    QFile copy(settings);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("[site]\nroot=x\n"));
    // The copied settings are owner-only, and both per-user folders are 0700.
    QCOMPARE(modeOf(settings), 0600);
    QCOMPARE(modeOf(l.settingsDir), 0700);
    QCOMPARE(modeOf(l.stateDir), 0700);
}

void TestLayout::existingUserSettingsAreKept()
{
    InstalledTree tree;
    QVERIFY(tree.make());
    const app::Layout l = app::layoutFor(tree.bin());
    QVERIFY(QDir().mkpath(l.settingsDir));
    const QString settings = l.settingsDir + QStringLiteral("/kestrov.xdv");
    QVERIFY(writeFile(settings, "[site]\nroot=mine\n"));
    // A settings file already present is kept unchanged, not replaced by the default.
    QVERIFY(app::prepareUserFolders(l));
    QFile kept(settings);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("[site]\nroot=mine\n"));
}

void TestLayout::missingDefaultLeavesNoSettings()
{
    InstalledTree tree;
    QVERIFY(tree.make(false));
    const app::Layout l = app::layoutFor(tree.bin());
    // A missing default is no error: the folder is made, and no settings file appears.
    QVERIFY(app::prepareUserFolders(l));
    QVERIFY(QFileInfo(l.settingsDir).isDir());
    QVERIFY(!QFileInfo::exists(l.settingsDir + QStringLiteral("/kestrov.xdv")));
}

void TestLayout::portablePreparesNothing()
{
    QTemporaryDir dir;
    const app::Layout l = app::layoutFor(dir.path());
    QVERIFY(app::prepareUserFolders(l));
    // In portable mode nothing is created in the program folder, and prepare still reports
    // success.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestLayout::pageDumpPath()
{
    QTemporaryDir dir;
    // Portable: the page dump is a bare relative file name, and file dialogs open in ".".
    // Installed: the dump goes into the state folder, and dialogs open in the home folder.
    QCOMPARE(app::pageDumpPath(app::layoutFor(dir.path())), QStringLiteral("sour_page.txt"));
    QCOMPARE(app::fileDialogFolder(app::layoutFor(dir.path())), QStringLiteral("."));
    InstalledTree tree;
    QVERIFY(tree.make());
    const app::Layout l = app::layoutFor(tree.bin());
    QCOMPARE(app::pageDumpPath(l), l.stateDir + QStringLiteral("/sour_page.txt"));
    QCOMPARE(app::fileDialogFolder(l), QDir::homePath());
}

void TestLayout::updater_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("kind"); // what lies at <program folder>/autoupdate
    QTest::addColumn<int>("check");
    // The check column is an int, so the enum values are converted once here.
    const int ready = int(app::UpdaterCheck::Ready);
    const int missing = int(app::UpdaterCheck::Missing);
    const int unsafe = int(app::UpdaterCheck::Unsafe);
    QTest::addRow("portable, none") << false << "none" << missing;
    QTest::addRow("portable, not executable") << false << "file" << missing;
    QTest::addRow("portable, a folder") << false << "folder" << missing;
    QTest::addRow("portable, executable") << false << "program" << ready;
    QTest::addRow("installed, none") << true << "none" << missing;
    // This user can write the installed folder here (a temp folder): the
    // updater could have been replaced by anyone running as this user.
    QTest::addRow("installed, in a folder this user can write") << true << "program" << unsafe;
}

void TestLayout::updater()
{
    QFETCH(bool, installed);
    QFETCH(QString, kind);
    QFETCH(int, check);
    InstalledTree tree;
    QVERIFY(tree.make());
    // portableLayout forces portable mode on the same tree that layoutFor would call installed.
    // This way one tree serves both kinds of row.
    const app::Layout l = installed ? app::layoutFor(tree.bin()) : app::portableLayout(tree.bin());
    QCOMPARE(l.installed, installed);
    const QString path = tree.bin() + QStringLiteral("/autoupdate");
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    if (kind == QLatin1String("file") || kind == QLatin1String("program"))
        QVERIFY(writeFile(path, "#!/bin/sh\n"));
    if (kind == QLatin1String("file"))
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (kind == QLatin1String("program"))
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner));
    const app::Updater u = app::findUpdater(l);
    QCOMPARE(int(u.check), check);
    // The path is reported whatever the check result, even when nothing lies there.
    QCOMPARE(u.path, path);
}

void TestLayout::installedUpdaterInAFolderOnlyTheSystemWritesIsReady()
{
    // Root can write any folder regardless of mode bits, so the folder could never look
    // system-only.
    if (::geteuid() == 0)
        QSKIP("every folder is writable for root");
    InstalledTree tree;
    QVERIFY(tree.make());
    const QString path = tree.bin() + QStringLiteral("/autoupdate");
    QVERIFY(writeFile(path, "#!/bin/sh\n"));
    const auto readExec = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    // Both the updater and bin get owner read and execute only, so this user cannot write the
    // folder.
    QVERIFY(QFile::setPermissions(path, readExec));
    QVERIFY(QFile::setPermissions(tree.bin(), readExec));
    // The updater is looked up while bin is still read-only.
    const app::Updater u = app::findUpdater(app::layoutFor(tree.bin()));
    // Write permission is given back before QCOMPARE, so that QTemporaryDir can delete the tree
    // even if the comparison fails.
    QVERIFY(QFile::setPermissions(tree.bin(), readExec | QFileDevice::WriteOwner));
    QCOMPARE(int(u.check), int(app::UpdaterCheck::Ready));
}

KESTROV_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
