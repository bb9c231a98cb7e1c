// The Excel link import panel: its layout and "仅申请excel" box, the three
// outcomes of an import with their messages and the stored row, the
// re-import of the stored path when the panel is created, the file dialog,
// and links of the simulated site read back for the imported-links run.

#include "testutil.h"

#include "SimSite.h"
#include "config/ConfigSk.h"
#include "config/Database.h"
#include "extras/DaoRuExcel.h"
#include "extras/ExcelImport.h"
#include "extras/ExcelLinkStore.h"
#include "fixtures/xlsxfixture.h"
#include "support/ProgramFixture.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <functional>

namespace {

// Builds an absolute path under the source tree's fixtures folder. The macro is a string literal
// joined at compile time, so the path does not depend on the working directory.
QString fixture(const QString &name)
{
    return QStringLiteral(KESTROV_SOURCE_DIR "/tests/fixtures/") + name;
}

// Rich text that must match the dialog text recorded by the program fixture exactly. Every failed
// import in this file, including the startup re-import, expects this message.
const char kFailureText[] = "<font size=5 color=red><B>导入excel文件失败！</B></font>";
const char kNoLinksText[] = "<font size=5 color=red><B>没有监测到Velmora链接！</B></font>";

// murl after importing links.xls or links.xlsx.
QString fixtureLinkText()
{
    // Each link ends with '&', so counting '&' gives 8 links. The expected text keeps the repeated
    // 100003, the upper-case scheme and host, the link without a scheme, and 100008 before 100006,
    // all as the workbook lists them.
    const QString base = QStringLiteral("http://try.velmora.example/free/product/detail/");
    return base + "100001&" + base + "100002&" + base + "100003&" + base + "100003&" +
           "HTTP://TRY.VELMORA.EXAMPLE/free/product/detail/100004&" +
           "try.velmora.example/free/product/detail/100005&" + base + "100008&" + base + "100006&";
}

} // namespace

// Every slot shares one program fixture, started once in initTestCase and stopped in
// cleanupTestCase. init() resets the stored row, the recorded dialogs and the setting before each
// test.
class TestDaoRuExcel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void panelLayout();
    void onlyBox_data();
    void onlyBox();
    void importOutcomes_data();
    void importOutcomes();
    void pathIsBoundAsValue();
    void startupReimport_data();
    void startupReimport();
    void fileDialog_data();
    void fileDialog();
    void simulatedSiteLinks();

private:
    // Runs act on the file dialog as soon as it is shown.
    void answerFileDialog(const std::function<void(QFileDialog *)> &act);
    // A QVERIFY failure here marks the test as failed but returns only from this helper, so the
    // caller's later checks still run.
    void storeRow(const QString &path, const QString &links);
    QString storedPath() const { return excel_store::storedPath().value_or(QStringLiteral("<none>")); }
    QString storedLinks() const { return excel_store::storedLinkText().value_or(QStringLiteral("<none>")); }

    testsupport::ProgramFixture m_program;
    ConfigSk *m_settings = nullptr;
    // This reference binds to the fixture's dialog list when the object is built. It relies on
    // m_program being declared first, so the fixture exists before the reference is taken.
    QList<testsupport::Dialog> &m_shown = m_program.dialogs();
};

void TestDaoRuExcel::initTestCase()
{
    // If the program cannot start, QVERIFY in initTestCase stops the whole test case.
    QVERIFY(m_program.start({{ConfigSk::DaoruExcel, 1}}, true));
    m_settings = m_program.config();
}

void TestDaoRuExcel::init()
{
    // The table is emptied before each test so a new panel finds nothing to re-import unless the
    // test stores a row first. The in-memory setting goes back to 1 because onlyBox flips it.
    QVERIFY(excel_store::clear());
    m_shown.clear();
    m_settings->setInMemory(ConfigSk::DaoruExcelZhi, 1);
}

void TestDaoRuExcel::cleanupTestCase()
{
    m_program.stop();
}

void TestDaoRuExcel::storeRow(const QString &path, const QString &links)
{
    QVERIFY(excel_store::replace(path, links));
}

void TestDaoRuExcel::answerFileDialog(const std::function<void(QFileDialog *)> &act)
{
    // The file dialog runs modally and blocks the call under test, so this timer fires inside the
    // dialog's own event loop. Every 10 ms it looks for an active QFileDialog and acts only once,
    // stopping and deleting itself first.
    auto *timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [timer, act] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

void TestDaoRuExcel::panelLayout()
{
    // The store was emptied by init(), so constructing the panel has nothing to re-import and must
    // show no dialog.
    DaoRuExcel panel(nullptr);
    auto *box = panel.findChild<QGroupBox *>();
    QVERIFY(box);
    QCOMPARE(box->title(), QStringLiteral("excel导入链接"));
    // White title through the application style sheet's side-panel rule.
    QCOMPARE(box->objectName(), QStringLiteral("sidePanelBox"));
    auto *label = box->findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("自动导入路径:"));
    QCOMPARE(panel.pathEdit()->focusPolicy(), Qt::NoFocus);
    auto *button = box->findChild<QPushButton *>();
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("导入"));
    QCOMPARE(button->size(), QSize(65, 25));
    QCOMPARE(button->objectName(), QStringLiteral("okButton"));
    QCOMPARE(panel.onlyBox()->text(), QStringLiteral("仅申请excel"));
    QVERIFY(m_shown.isEmpty());
}

void TestDaoRuExcel::onlyBox_data()
{
    QTest::addColumn<int>("setting");
    QTest::addRow("on") << 1;
    QTest::addRow("off") << 0;
}

// The box starts as the setting says; a click writes the other value to the
// file and to memory.
void TestDaoRuExcel::onlyBox()
{
    QFETCH(int, setting);
    // The setting is changed before the panel is built because the box takes its state at
    // construction.
    m_settings->setInMemory(ConfigSk::DaoruExcelZhi, setting);
    DaoRuExcel panel(nullptr);
    QCOMPARE(panel.onlyBox()->isChecked(), setting == 1);

    panel.onlyBox()->click();
    // Example: setting 1 leads to a click that stores 0, and setting 0 leads to 1.
    const int flipped = setting == 1 ? 0 : 1;
    QCOMPARE(m_settings->intValue(ConfigSk::DaoruExcelZhi), flipped);
    // The INI file is read directly to prove the value reached the disk, not only the in-memory
    // config.
    QSettings file(m_settings->settingsPath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("daoru/excel_zhi")).toInt(), flipped);
}

void TestDaoRuExcel::importOutcomes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message"); // "" when none
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("rowAfter"); // "new", "old" or "none"

    // Each outcome runs for both xls and xlsx, so both readers must give the same links and the
    // same errors.
    for (const QString &suffix : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
        QTest::addRow("links.%s", qPrintable(suffix))
            << fixture("links." + suffix) << QString() << QString() << "new";
        QTest::addRow("nolinks.%s", qPrintable(suffix))
            << fixture("nolinks." + suffix) << kNoLinksText << QStringLiteral("提示") << "old";
        QTest::addRow("encrypted.%s", qPrintable(suffix))
            << fixture("encrypted." + suffix) << kFailureText << QStringLiteral("错误") << "none";
    }
    // A file that exists but is not a workbook, and a path that does not exist, both count as
    // failures.
    QTest::addRow("not a workbook") << fixture("links.fods") << kFailureText << QStringLiteral("错误")
                                    << "none";
    QTest::addRow("missing file") << fixture("missing.xlsx") << kFailureText << QStringLiteral("错误")
                                  << "none";
}

void TestDaoRuExcel::importOutcomes()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(QString, rowAfter);

    const QString oldPath = QStringLiteral("/nowhere/old.xlsx");
    // The panel is built before the old row is stored, so its startup re-import sees an empty
    // table and leaves the row alone. The dialog list is then cleared so only the import's own
    // message is checked.
    DaoRuExcel panel(nullptr);
    storeRow(oldPath, QStringLiteral("http://try.velmora.example/free/product/detail/1&"));
    m_shown.clear();

    panel.importPath(file);

    if (message.isEmpty()) {
        QVERIFY(m_shown.isEmpty());
    } else {
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().caption, caption);
        QCOMPARE(m_shown.first().text, message);
        QCOMPARE(m_shown.first().buttons, QStringList{QStringLiteral("确定")});
    }
    if (rowAfter == QLatin1String("new")) {
        // The panel tells how many links the workbook gave.
        QCOMPARE(panel.countLabel()->text(), excel_import::importedCountText(fixtureLinkText().count('&')));
        QCOMPARE(excel_import::importedCountText(8),
                 QStringLiteral("<font color='yellow'>已导入 8 个链接</font>"));
        QCOMPARE(panel.pathEdit()->text(), file);
        QCOMPARE(storedPath(), file);
        QCOMPARE(storedLinks(), fixtureLinkText());
    } else if (rowAfter == QLatin1String("old")) {
        // A workbook without links shows its notice but keeps the earlier row and leaves the path
        // field empty.
        QCOMPARE(panel.pathEdit()->text(), QString());
        QCOMPARE(storedPath(), oldPath);
    } else {
        // Any failure deletes the stored row, even the older one, and clears the path field and
        // the count label.
        QCOMPARE(panel.pathEdit()->text(), QString());
        QCOMPARE(storedPath(), QStringLiteral("<none>"));
        QCOMPARE(panel.countLabel()->text(), QString());
    }
}

// Quotes and semicolons in the path reach the table as they are.
void TestDaoRuExcel::pathIsBoundAsValue()
{
    QTemporaryDir dir;
    // The file name holds quotes, a semicolon and a comment marker. Reading back the exact path,
    // with the links intact, shows the table survived and stored the name unchanged.
    const QString path = dir.filePath(QStringLiteral("it's\"; delete from tbexcelpath; --.xlsx"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("links.xlsx")), path));
    DaoRuExcel panel(nullptr);
    panel.importPath(path);
    QVERIFY(m_shown.isEmpty());
    QCOMPARE(storedPath(), path);
    QCOMPARE(storedLinks(), fixtureLinkText());
}

void TestDaoRuExcel::startupReimport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readable");
    QTest::addRow("xls") << fixture("links.xls") << true;
    QTest::addRow("xlsx") << fixture("links.xlsx") << true;
    QTest::addRow("gone") << fixture("gone.xlsx") << false;
}

// Creating the panel imports the stored path again: the links are read
// afresh, or, when the workbook is unreadable now, the row goes.
void TestDaoRuExcel::startupReimport()
{
    QFETCH(QString, file);
    QFETCH(bool, readable);
    // "stale&" is stored before the panel exists, so a readable workbook must replace it with
    // freshly read links.
    storeRow(file, QStringLiteral("stale&"));

    DaoRuExcel panel(nullptr);
    if (readable) {
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(panel.pathEdit()->text(), file);
        QCOMPARE(storedPath(), file);
        QCOMPARE(storedLinks(), fixtureLinkText());
    } else {
        // An unreadable stored workbook gives exactly one failure dialog and removes the row.
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().text, QString::fromUtf8(kFailureText));
        QCOMPARE(panel.pathEdit()->text(), QString());
        QCOMPARE(storedPath(), QStringLiteral("<none>"));
    }
}

void TestDaoRuExcel::fileDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addRow("accepted") << true;
    QTest::addRow("cancelled") << false;
}

void TestDaoRuExcel::fileDialog()
{
    QFETCH(bool, accept);
    DaoRuExcel panel(nullptr);
    const QString file = fixture(QStringLiteral("links.xls"));
    QString title;
    QStringList filters;
    // Capturing by reference is sound here because sltDaorun does not return until the dialog
    // closes, so these locals are still alive when the lambda runs.
    answerFileDialog([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        if (!accept) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // This call blocks in the modal dialog until the timer set up above accepts or rejects it.
    panel.sltDaorun();
    QCOMPARE(title, QStringLiteral("选择导入的excel文件名"));
    QCOMPARE(filters, QStringList{QStringLiteral("Excel Files(*.xls *.xlsx)")});
    QVERIFY(m_shown.isEmpty());
    QCOMPARE(panel.pathEdit()->text(), accept ? file : QString());
    // A cancelled dialog leaves both the path field and the store empty.
    QCOMPARE(storedPath(), accept ? file : QStringLiteral("<none>"));
}

// With the settings pointing at the simulated site, a workbook of its
// product links (and others) stores exactly the site's links, and they read
// back in order for the imported-links run.
void TestDaoRuExcel::simulatedSiteLinks()
{
    // The test requires a non-zero result from start() before it goes on.
    sim::SimSite site;
    QVERIFY(site.start() != 0);
    // The real site root is saved here and restored right after the import, before any check, so a
    // failing check cannot leave the simulated root in place for later tests.
    const QString root = m_settings->siteRoot();
    m_settings->setInMemory(ConfigSk::SiteRoot, site.root());

    // Three products from the list directory give three rows of links.
    const QList<sim::Product> products = site.products(sim::Directory::List).mid(0, 3);
    QCOMPARE(products.size(), 3);
    QStringList links;
    QByteArray rows;
    int row = 1;
    for (const sim::Product &product : products) {
        links << site.productLink(product.id);
        const QByteArray r = QByteArray::number(row++);
        // Each row holds the site's product link in column A and a link with the same id on
        // another host in column B. Only the column A links must be stored.
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>" + links.last().toUtf8() +
                "</t></is></c><c r=\"B" + r +
                "\" t=\"inlineStr\"><is><t>http://www.other.example/free/product/detail/" +
                product.id.toUtf8() + "</t></is></c></row>";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sim.xlsx"));
    QVERIFY(xlsxfixture::write(path, xlsxfixture::workbook(xlsxfixture::sheet(rows))));

    DaoRuExcel panel(nullptr);
    panel.importPath(path);
    // The root is restored immediately after the import, before the assertions below.
    m_settings->setInMemory(ConfigSk::SiteRoot, root);

    QVERIFY(m_shown.isEmpty());
    const std::optional<QStringList> stored = excel_store::storedLinks();
    QVERIFY(stored);
    // The stored links come back in row order, followed by one empty entry.
    QCOMPARE(*stored, links + QStringList{QString()});
    for (const QString &link : links)
        QVERIFY(!site.product(link.section(QLatin1Char('/'), -1)).id.isEmpty());
}

KESTROV_TEST_MAIN(TestDaoRuExcel)
#include "tst_daoruexcel.moc"
