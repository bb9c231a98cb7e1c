// The hand-off to the external updater: the progress dialog of an announced
// update, and the start of the updater that ends the program.

#include "testutil.h"

#include "config/ConfigSk.h"
#include "ui/CShowMainWin.h"
#include "ui/MessageDialogs.h"

#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <memory>

namespace {

// Drives the main window's update slots directly and checks the progress dialogs they leave under
// the window. An announcement through slotFindFtpFileUpdate adds a dialog at 30, and
// slotFindFtpFinishUpdate(true) moves the newest one to 90, creating one if there is none. init
// gives every test a fresh window over a temporary folder holding a writable settings copy. The
// hand-off ends the process, so it is tested by running this program again as a child that runs
// only handOffChild. The environment variable named here carries the prepared folder to that child
// and is unset in ordinary runs.
const char kChildFolderVariable[] = "KESTROV_HANDOFF_FOLDER";

// Puts a copy of the shipped settings file into the folder.
bool prepareAppFolder(const QString &folder)
{
    // QFile::copy fails when the target already exists, so each folder must be fresh; a false
    // return fails init or the hand-off test through QVERIFY.
    const QString settingsPath = folder + QStringLiteral("/kestrov.xdv");
    if (!QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"), settingsPath))
        return false;
    // Sets owner read and write explicitly, so the copy is writable whatever mode the source file
    // has.
    return QFile::setPermissions(settingsPath, QFile::ReadOwner | QFile::WriteOwner);
}

// Searches the window's whole object tree, so dialogs count even when nested; the two-dialog test
// reads the list in creation order.
QList<QProgressDialog *> progressDialogs(CShowMainWin *window)
{
    return window->findChildren<QProgressDialog *>();
}

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void finishWithoutAnnouncementStopsAt90();
    void announcedWithoutNameStopsAt90();
    void finishWithoutUpdateChangesNothing_data();
    void finishWithoutUpdateChangesNothing();
    void twoAnnouncementsTwoDialogs();
    void handOffStartsUpdaterAndEnds();
    void handOffChild();
    void handOffWithoutUpdaterKeepsRunning_data();
    void handOffWithoutUpdaterKeepsRunning();

private:
    std::unique_ptr<QTemporaryDir> m_appDir;
    std::unique_ptr<CShowMainWin> m_window;
};

void TestUpdate::init()
{
    // The folder is made first because the window is given its path as the program folder.
    m_appDir = std::make_unique<QTemporaryDir>();
    QVERIFY(prepareAppFolder(m_appDir->path()));
    m_window = std::make_unique<CShowMainWin>(nullptr, m_appDir->path());
}

void TestUpdate::cleanup()
{
    // The window goes first, so nothing it owns outlives the folder it was opened on.
    m_window.reset();
    m_appDir.reset();
}

void TestUpdate::finishWithoutAnnouncementStopsAt90()
{
    // A fresh window has no dialog, so the one checked below is created by the finish alone.
    QVERIFY(progressDialogs(m_window.get()).isEmpty());
    m_window->slotFindFtpFinishUpdate(true);

    // Still running: without a name there is nothing to hand over.
    const QList<QProgressDialog *> dialogs = progressDialogs(m_window.get());
    QCOMPARE(dialogs.size(), 1);
    QProgressDialog *progress = dialogs.first();
    QCOMPARE(progress->value(), 90);
    QCOMPARE(progress->minimum(), 0);
    QCOMPARE(progress->maximum(), 100);
    QCOMPARE(progress->windowTitle(), QStringLiteral("请等待"));
    QCOMPARE(progress->labelText(),
             QStringLiteral("<font size=4 color='red'><B>软件正在更新中...</B></font>"));
    // Expected look: window-modal, shown after 5 ms, no cancel or other button, no help button, an
    // icon and a white background.
    QCOMPARE(progress->windowModality(), Qt::WindowModal);
    QCOMPARE(progress->minimumDuration(), 5);
    QVERIFY(progress->findChildren<QPushButton *>().isEmpty());
    QVERIFY(!(progress->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!progress->windowIcon().isNull());
    QCOMPARE(progress->palette().color(QPalette::Window), QColor(255, 255, 255));
}

void TestUpdate::announcedWithoutNameStopsAt90()
{
    // An empty name still opens a dialog at 30, and the finish then reuses it rather than adding a
    // second one.
    m_window->slotFindFtpFileUpdate(QString());
    QCOMPARE(progressDialogs(m_window.get()).size(), 1);
    QCOMPARE(progressDialogs(m_window.get()).first()->value(), 30);
    m_window->slotFindFtpFinishUpdate(true);
    QCOMPARE(progressDialogs(m_window.get()).size(), 1);
    QCOMPARE(progressDialogs(m_window.get()).first()->value(), 90);
}

void TestUpdate::finishWithoutUpdateChangesNothing_data()
{
    // Rows: no announcement, and a named announcement; in both, a false finish must leave the
    // dialogs as they were.
    QTest::addColumn<bool>("announced");
    QTest::addRow("idle") << false;
    QTest::addRow("announced") << true;
}

void TestUpdate::finishWithoutUpdateChangesNothing()
{
    QFETCH(bool, announced);
    if (announced)
        m_window->slotFindFtpFileUpdate(QStringLiteral("kestrov-2.9.zip"));
    m_window->slotFindFtpFinishUpdate(false);
    const QList<QProgressDialog *> dialogs = progressDialogs(m_window.get());
    QCOMPARE(dialogs.size(), announced ? 1 : 0);
    if (announced)
        QCOMPARE(dialogs.first()->value(), 30);
}

void TestUpdate::twoAnnouncementsTwoDialogs()
{
    m_window->slotFindFtpFileUpdate(QString());
    m_window->slotFindFtpFileUpdate(QString());
    const QList<QProgressDialog *> dialogs = progressDialogs(m_window.get());
    QCOMPARE(dialogs.size(), 2);
    // The finish moves the newer dialog only; the first stays as it was.
    m_window->slotFindFtpFinishUpdate(true);
    QCOMPARE(dialogs.at(0)->value(), 30);
    QCOMPARE(dialogs.at(1)->value(), 90);
}

void TestUpdate::handOffStartsUpdaterAndEnds()
{
    // The hand-off ends the process, so it runs in a child: this test
    // program again, running only handOffChild in a folder prepared here.
    QTemporaryDir folder;
    QVERIFY(prepareAppFolder(folder.path()));
    const QString started = folder.filePath(QStringLiteral("started"));
    QFile updater(folder.filePath(QStringLiteral("autoupdate")));
    QVERIFY(updater.open(QIODevice::WriteOnly));
    // The fake updater writes its argument count, then its first argument in brackets, so an empty
    // argument shows as []. It renames the file only when the file is complete, so the parent
    // never reads half a record.
    updater.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"[$1]\" > \"$(dirname \"$0\")/started.tmp\"\n"
                  "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n");
    updater.close();
    // Without the owner execute bit the updater counts as absent, as the 'not executable' row
    // below expects.
    QVERIFY(updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The child's private home goes inside this folder and is removed with it.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("tmp")));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child finds the folder through this variable; TMPDIR sends the QTemporaryDir made by the
    // child's init into the folder's tmp.
    env.insert(QString::fromLatin1(kChildFolderVariable), folder.path());
    env.insert(QStringLiteral("TMPDIR"), folder.filePath(QStringLiteral("tmp")));
    child.setProcessEnvironment(env);
    // QTest runs only the named test function when that name is passed as an argument.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("handOffChild")});
    QVERIFY(child.waitForFinished(60000));
    // The child exited normally rather than crashing; the exit code holds -1 cut to eight bits.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 255); // status -1
    // QTest prints FAIL! when a test fails, which here would mean the QFAIL after the hand-off was
    // reached.
    QVERIFY2(!child.readAllStandardOutput().contains("FAIL!"), "the child went on after the hand-off");

    // The updater may still be running after the child ends, so the record is polled for up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
    QFile record(started);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(record.readAll(), QByteArray("1\n[]\n")); // one argument, the empty string
}

void TestUpdate::handOffChild()
{
    const QString folder = qEnvironmentVariable(kChildFolderVariable);
    if (folder.isEmpty())
        QSKIP("runs only as the child of handOffStartsUpdaterAndEnds");
    // init already made a window and a temporary folder. The hand-off ends the process before
    // cleanup could run, so they are released first.
    cleanup();
    CShowMainWin window(nullptr, folder);
    window.slotFindFtpFileUpdate(QStringLiteral("kestrov-2.9.zip"));
    window.slotFindFtpFinishUpdate(true);
    QFAIL("the program still runs after handing over to the updater");
}

void TestUpdate::handOffWithoutUpdaterKeepsRunning_data()
{
    QTest::addColumn<QString>("kind"); // what lies at <program folder>/autoupdate
    QTest::addRow("none") << "none";
    QTest::addRow("not executable") << "file";
    QTest::addRow("a folder") << "folder";
}

void TestUpdate::handOffWithoutUpdaterKeepsRunning()
{
    QFETCH(QString, kind);
    const QString path = m_appDir->filePath(QStringLiteral("autoupdate"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    if (kind == QLatin1String("file")) {
        QFile updater(path);
        QVERIFY(updater.open(QIODevice::WriteOnly));
        updater.write("#!/bin/sh\n");
        updater.close();
        QVERIFY(updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    QStringList shown;
    // Records the caption and text joined by a tab instead of showing a dialog, and returns 0 as
    // the answer.
    msg::setAnswerHook([&shown](const QString &caption, const QString &text, const QStringList &) {
        shown << caption + QLatin1Char('\t') + text;
        return 0;
    });
    m_window->slotFindFtpFileUpdate(QStringLiteral("kestrov-2.9.zip"));
    m_window->slotFindFtpFinishUpdate(true); // ends this test program when it hands over
    // Removes the hook so it cannot outlive the local list it writes to.
    msg::setAnswerHook({});

    QCOMPARE(shown.size(), 1);
    QCOMPARE(
        shown.first(),
        QStringLiteral("提示\t<font color=red size=4><B>没有找到升级程序，本次更新没有进行，程序继续运行。"
                       "请重新安装程序或者联系</BR>客服QQ:800000000解决</B></font>"));
    const QList<QProgressDialog *> dialogs = progressDialogs(m_window.get());
    QCOMPARE(dialogs.size(), 1);
    // The dialog stays a child of the window but is hidden once the message has been shown.
    QVERIFY(dialogs.first()->isHidden());
}

KESTROV_TEST_MAIN(TestUpdate)
#include "tst_update.moc"
