// The login pages inside the main window: a login on the single-account page
// and a batch on the multi-account page, made by clicking their buttons,
// enable the start button and hand their maps to the trial page and to the
// other login page; the apply controls reach the trial page.

#include "SimSite.h"
#include "account/CPostWeb.h"
#include "account/DanUserLogin.h"
#include "account/DuoUserLogin.h"
#include "account/LoginTexts.h"
#include "engine/ShenQingPage.h"
#include "engine/VelmoraPage.h"
#include "testutil.h"
#include "ui/CShowMainWin.h"
#include "ui/MessageDialogs.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>

class TestLoginWiring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loginsReachTheirReceivers();

private:
    sim::SimSite m_site;
    QTemporaryDir m_appDir;
    QStringList m_dialogs;
};

void TestLoginWiring::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QVERIFY(QDir::setCurrent(testutil::stagedAppDir()));
    QVERIFY(m_site.start() != 0);
    const QString settings = m_appDir.filePath(QStringLiteral("kestrov.xdv"));
    QVERIFY(QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"), settings));
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(m_site.writeSettings(settings));
    msg::setAnswerHook([this](const QString &, const QString &text, const QStringList &buttons) {
        m_dialogs << text;
        return buttons.size() - 1; // the last button: "取消" where there is a choice
    });
}

void TestLoginWiring::cleanupTestCase()
{
    msg::setAnswerHook(nullptr);
    m_site.stop();
}

void TestLoginWiring::loginsReachTheirReceivers()
{
    CShowMainWin window(nullptr, m_appDir.path());
    auto *single = window.findChild<DanUserLogin *>();
    auto *multi = window.findChild<DuoUserLogin *>();
    auto *controls = window.findChild<ShenQingPage *>();
    auto *trial = window.findChild<VelmoraPage *>();
    QVERIFY(single && multi && controls && trial);
    QVERIFY(!controls->startButton()->isEnabled());

    single->accountEdit()->setText(QStringLiteral("demo01"));
    single->boundNameEdit()->setText(QStringLiteral("tb_alice"));
    single->passwordEdit()->setText(QStringLiteral("it's \"quoted\""));
    QTest::mouseClick(single->loginButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(controls->startButton()->isEnabled(), 10000);
    QCOMPARE(trial->clients().keys(), QStringList{"demo01&&tb_alice"});

    // The batch skips the account of the single page and announces the rest.
    QFile file(m_appDir.filePath(QStringLiteral("accounts.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("demo01*it's \"quoted\"\r\ndemo04*plain1234\r\n");
    file.close();
    multi->importFile(file.fileName());
    controls->startButton()->setEnabled(false);
    QSignalSpy batch(multi, &DuoUserLogin::SigSendPostWeb);
    QTest::mouseClick(multi->loginButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(batch.size(), 1, 10000);
    QVERIFY(controls->startButton()->isEnabled());
    QCOMPARE(trial->clients().keys(), (QStringList{"demo01&&tb_alice", "demo04"}));
    QCOMPARE(trial->clients().value("demo04"), multi->clientMap().value("demo04"));

    // The single page learned the batch's accounts.
    single->accountEdit()->setText(QStringLiteral("demo04"));
    single->passwordEdit()->setText(QStringLiteral("plain1234"));
    QTest::mouseClick(single->loginButton(), Qt::LeftButton);
    QCOMPARE(m_dialogs.last(), account::texts::loggedInOnMultiPage());

    // The pause button asks the trial page's question.
    controls->pauseButton()->setEnabled(true);
    QTest::mouseClick(controls->pauseButton(), Qt::LeftButton);
    QCOMPARE(m_dialogs.last(), QStringLiteral("<font size=5 color=red><B>是否暂停软件申请操作？</B></font>"));

    const QList<CPostWeb *> clients = trial->clients().values();
    qDeleteAll(clients);
}

KESTROV_TEST_MAIN(TestLoginWiring)
#include "tst_loginwiring.moc"
