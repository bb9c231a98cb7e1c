// The main job in the main window against the simulated site, as a user does
// it: two accounts logged in on the single-account page, "开始申请", successes
// in the results table, a pause, and a second start that finishes the pages.

#include "SimSite.h"
#include "account/DanUserLogin.h"
#include "engine/ResultsTable.h"
#include "engine/ShenQingPage.h"
#include "engine/VelmoraPage.h"
#include "testutil.h"
#include "ui/CShowMainWin.h"
#include "ui/MessageDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

class TestApplyWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void applyPauseAndStartAgain();

private:
    void login(DanUserLogin *page, ShenQingPage *controls, const QString &name, const QString &member);

    sim::SimSite m_site;
    QTemporaryDir m_appDir;
    QStringList m_dialogs;
};

void TestApplyWindow::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QVERIFY(QDir::setCurrent(m_appDir.path()));
    QVERIFY(m_site.start() != 0);
    const QString settings = m_appDir.filePath(QStringLiteral("kestrov.xdv"));
    QVERIFY(QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"), settings));
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(m_site.writeSettings(settings));
    {
        QSettings file(settings, QSettings::IniFormat);
        file.setIniCodec("UTF8");
        file.setValue(QStringLiteral("main/waitsec"), 0);
        file.setValue(QStringLiteral("dir/type"), 3);
    }
    msg::setAnswerHook([this](const QString &, const QString &text, const QStringList &) {
        m_dialogs << text;
        return 0;
    });
}

void TestApplyWindow::cleanupTestCase()
{
    msg::setAnswerHook(nullptr);
    m_site.stop();
}

void TestApplyWindow::login(DanUserLogin *page, ShenQingPage *controls, const QString &name,
                            const QString &member)
{
    for (const sim::Account &account : sim::SimSite::demoAccounts()) {
        if (account.name != name)
            continue;
        page->accountEdit()->setText(name);
        page->boundNameEdit()->setText(member);
        page->passwordEdit()->setText(account.password);
        QTest::mouseClick(page->loginButton(), Qt::LeftButton);
        QVERIFY(!controls->startButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(controls->startButton()->isEnabled(), 15000);
    }
}

void TestApplyWindow::applyPauseAndStartAgain()
{
    CShowMainWin window(nullptr, m_appDir.path());
    window.show();
    auto *single = window.findChild<DanUserLogin *>();
    auto *controls = window.findChild<ShenQingPage *>();
    auto *trial = window.findChild<VelmoraPage *>();
    QVERIFY(single && controls && trial);
    login(single, controls, QStringLiteral("demo01"), QStringLiteral("tb_alice"));
    login(single, controls, QStringLiteral("demo02"), QStringLiteral("tb_bob"));
    QCOMPARE(trial->clients().size(), 2);

    // 有奖试用, its second and last page.
    trial->findChild<QLineEdit *>(QStringLiteral("fromPage"))->setText(QStringLiteral("2"));
    trial->findChild<QLineEdit *>(QStringLiteral("toPage"))->setText(QStringLiteral("2"));
    const QList<sim::Product> products = m_site.listingPage(QStringLiteral("/free/rewardfree"), 2);
    QVERIFY(products.size() >= 2);
    ResultsTable *table = trial->resultsTable();

    // Pause once two successes are in the table.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (table->rowCount() < 2 || !controls->pauseButton()->isEnabled())
            return;
        watch.stop();
        QTest::mouseClick(controls->pauseButton(), Qt::LeftButton);
    });
    watch.start(5);
    QTest::mouseClick(controls->startButton(), Qt::LeftButton);
    QVERIFY(!trial->runActive());
    QCOMPARE(m_dialogs, QStringList{"<font size=5 color=red><B>是否暂停软件申请操作？</B></font>"});
    const int rowsAtPause = table->rowCount();
    QVERIFY(rowsAtPause >= 2 && rowsAtPause < 2 * products.size());
    QCOMPARE(trial->findChild<QLabel *>(QStringLiteral("applyStatusLabel"))->text(),
             QStringLiteral("<font color='red' size=4><B>商品申请已经暂停</B></font>"));
    QVERIFY(controls->startButton()->isEnabled());
    QVERIFY(!controls->pauseButton()->isEnabled());

    // Start again: the products applied for before fail as repeats, the
    // rest succeed, and the run ends at the listing's last page.
    QTest::mouseClick(controls->startButton(), Qt::LeftButton);
    QCOMPARE(table->rowCount(), 2 * products.size());
    for (int row = 0; row < table->rowCount(); ++row)
        QCOMPARE(table->item(row, ResultsTable::StatusColumn)->text(), QStringLiteral("申请成功"));
    // The run ended by itself: its end with its counts (the site refused the
    // repeats, which count as failed as in the tally), start on, pause off.
    QCOMPARE(trial->findChild<QLabel *>(QStringLiteral("applyStatusLabel"))->text(),
             QStringLiteral("<font color='red' size=4><B>采集完所有商品,程序停止</B></font><br>"
                            "<font color='red'>成功 %1　跳过 0　失败 %2</font>")
                 .arg(2 * products.size() - rowsAtPause)
                 .arg(rowsAtPause));
    QCOMPARE(m_site.applications().size(), 2 * products.size());
    QVERIFY(controls->startButton()->isEnabled());
    QVERIFY(!controls->pauseButton()->isEnabled());
}

KESTROV_TEST_MAIN(TestApplyWindow)
#include "tst_applywindow.moc"
