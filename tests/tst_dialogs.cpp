// The tool-bar dialogs: function settings, introduction, cooperation, about
// and the daily feedback page, and the tool bar that opens them.

#include "testutil.h"

#include "config/ConfigSk.h"
#include "extras/CSoftSetDlg.h"
#include "info/AboutUsDialog.h"
#include "info/CDailiDlg.h"
#include "info/CJiangX.h"
#include "info/CSoftExplainDlg.h"
#include "info/FeedbackRules.h"
#include "info/InfoRules.h"
#include "ui/CToolButton.h"
#include "ui/MessageDialogs.h"
#include "ui/ToolWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <memory>

// Registers ClickOutcome as a metatype so it can be a QTest column and be read with QFETCH.
Q_DECLARE_METATYPE(feedback::ClickOutcome)

using Settings = QMap<ConfigSk::Key, QVariant>;

namespace {

// An application folder with a copy of the shipped settings file, the given
// int and text keys changed in the file, and a settings holder loaded from it.
struct Env
{
    // Stands in as the application folder; it and the settings file copied into it are removed
    // when Env is destroyed.
    QTemporaryDir dir;
    // The settings holder loaded from dir; reloaded replaces it.
    std::unique_ptr<ConfigSk> settings;

    QString settingsPath() const { return dir.filePath(QStringLiteral("kestrov.xdv")); }
    // Reads the key straight from the file through a new QSettings with the same UTF-8 codec
    // makeEnv writes with, so tests can tell what reached disk apart from what the holder keeps in
    // memory.
    QVariant fileValue(ConfigSk::Key key) const
    {
        QSettings file(settingsPath(), QSettings::IniFormat);
        file.setIniCodec("UTF8");
        return file.value(ConfigSk::keyName(key));
    }
    // Raw file bytes, used to check that a secret appears in no plain or base64 form; empty if the
    // file cannot be opened.
    QByteArray fileBytes() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What a fresh start of the program would read.
    QVariant reloaded(ConfigSk::Key key)
    {
        // Drops the current holder, then builds and loads a new one from the same folder, so the
        // returned value comes only from what the file holds.
        settings.reset();
        settings = std::make_unique<ConfigSk>(nullptr, dir.path());
        settings->load();
        return settings->value(key);
    }
};

std::unique_ptr<Env> makeEnv(const Settings &changes = {})
{
    auto env = std::make_unique<Env>();
    // Returns null when the shipped file cannot be copied; every caller checks this with
    // QVERIFY(env).
    if (!QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"), env->settingsPath()))
        return nullptr;
    // The copy keeps the source file's permissions, so it is made owner read/write, since the
    // dialogs and the holder write to it.
    QFile::setPermissions(env->settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
    {
        // This QSettings is destroyed at the closing brace, which writes the changes to disk
        // before the holder below loads the file.
        QSettings file(env->settingsPath(), QSettings::IniFormat);
        file.setIniCodec("UTF8");
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            file.setValue(ConfigSk::keyName(it.key()), it.value());
    }
    env->settings = std::make_unique<ConfigSk>(nullptr, env->dir.path());
    env->settings->load();
    return env;
}

template <typename T> T *child(QWidget *parent, const char *name)
{
    // Searches all descendants for the object name; null when absent.
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// The push button with the given text (styled buttons all carry the
// object name "okButton").
QPushButton *button(QWidget *parent, const char *text)
{
    // Returns the first push button whose text matches, or null when there is none.
    for (QPushButton *candidate : parent->findChildren<QPushButton *>()) {
        if (candidate->text() == QString::fromUtf8(text))
            return candidate;
    }
    return nullptr;
}

} // namespace

// Receives what the program hands to the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to the desktop, in the order it was opened.
    QList<QUrl> urls;
public slots:
    // Called by QDesktopServices through the slot name "open" registered in initTestCase.
    void open(const QUrl &url) { urls << url; }
};

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Per-case hooks: initTestCase and cleanupTestCase run once, init before every data row.
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Function settings.
    void pauseShownAndStored_data();
    void pauseShownAndStored();
    void checkBoxesStartFromFlags_data();
    void checkBoxesStartFromFlags();
    void manualLoginShowsPages_data();
    void manualLoginShowsPages();
    void savedLoginTrimmedAndProtected();
    void togglesWriteFileOnly_data();
    void togglesWriteFileOnly();
    void exclusionOption_data();
    void exclusionOption();

    // Information dialogs.
    void versionLabel_data();
    void versionLabel();
    void webAddressLabel_data();
    void webAddressLabel();
    void aboutBox();
    void contentDialogs_data();
    void contentDialogs();
    void contentLinks_data();
    void contentLinks();

    // Daily feedback page.
    void moodClick_data();
    void moodClick();
    void closingStoresMailbox();
    void saveBoxStartsAndWritesFileOnly_data();
    void saveBoxStartsAndWritesFileOnly();
    void smtpButtonOpensTwoPages();

    void toolBarOpensNewDialogPerClick_data();
    void toolBarOpensNewDialogPerClick();

private:
    UrlCatcher m_opened;
    QStringList m_messages;
};

void TestDialogs::initTestCase()
{
    // Pictures are named relative to the program's folder.
    QVERIFY(QDir::setCurrent(testutil::stagedAppDir()));
    // Routes openUrl for these four schemes to m_opened, so no real browser or mail program starts
    // and the opened URLs can be checked.
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_opened, "open");
    // Every message box is recorded as caption|text and answered with 0 instead of showing.
    msg::setAnswerHook([this](const QString &caption, const QString &text, const QStringList &) {
        m_messages << caption + QLatin1Char('|') + text;
        return 0;
    });
}

void TestDialogs::init()
{
    // Cleared before each row, so each row's checks see only what it caused.
    m_opened.urls.clear();
    m_messages.clear();
}

void TestDialogs::cleanupTestCase()
{
    // Undoes both hooks from initTestCase.
    msg::setAnswerHook(nullptr);
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

// ---- function settings ----------------------------------------------------------

void TestDialogs::pauseShownAndStored_data()
{
    // The combo lists 3 to 12 (ten items). A stored value matching an item selects it; any other
    // stored value, 20, 0 or negative, shows the first item 3, and confirming then stores 3.
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("confirmed");
    QTest::addRow("7 selects the item 7") << 7 << "7" << false << "" << 7;
    QTest::addRow("12 is the last item") << 12 << "12" << false << "" << 12;
    QTest::addRow("20 matches no item: 3 shown and stored") << 20 << "3" << false << "" << 3;
    QTest::addRow("0 shows the first item") << 0 << "3" << false << "" << 3;
    QTest::addRow("negative shows the first item") << -5 << "3" << false << "" << 3;
    // Typed text is read as a whole number of seconds. Text, decimals, negatives and empty text
    // store 0; values above one day are capped at 86400.
    QTest::addRow("typed 15 stores 15") << 4 << "4" << true << "15" << 15;
    QTest::addRow("typed text stores 0") << 4 << "4" << true << "abc" << 0;
    QTest::addRow("typed decimal stores 0") << 4 << "4" << true << "7.5" << 0;
    QTest::addRow("typed one day stores it") << 4 << "4" << true << "86400" << 86400;
    // 2147484 s is 2,147,484,000 ms, just past the int maximum 2,147,483,647, and it is still
    // capped to 86400.
    QTest::addRow("typed past int ms stores one day") << 4 << "4" << true << "2147484" << 86400;
    QTest::addRow("typed past int stores one day") << 4 << "4" << true << "99999999999999999999999" << 86400;
    QTest::addRow("typed negative stores 0") << 4 << "4" << true << "-5" << 0;
    QTest::addRow("emptied stores 0") << 4 << "4" << true << "" << 0;
}

void TestDialogs::pauseShownAndStored()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(bool, type);
    QFETCH(QString, typed);
    QFETCH(int, confirmed);
    // The stored pause is written into the file before the dialog is built, so the dialog starts
    // from it.
    auto env = makeEnv({{ConfigSk::MainWaitsec, stored}});
    QVERIFY(env);
    CSoftSetDlg dialog(nullptr);
    auto *combo = child<QComboBox>(&dialog, "pauseCombo");
    QVERIFY(combo);
    QCOMPARE(combo->count(), 10);
    QCOMPARE(combo->itemText(0), QStringLiteral("3"));
    QCOMPARE(combo->itemText(9), QStringLiteral("12"));
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->currentText(), shown);

    if (type) {
        // Selecting all and deleting empties the edit first, so the typed text replaces the shown
        // item instead of being added to it.
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(combo->lineEdit(), typed);
    }
    // The 确定 button stores the value; both the holder and the file must then hold the confirmed
    // number.
    button(&dialog, "确定")->click();
    QCOMPARE(env->settings->intValue(ConfigSk::MainWaitsec), confirmed);
    QCOMPARE(env->fileValue(ConfigSk::MainWaitsec).toInt(), confirmed);
}

void TestDialogs::checkBoxesStartFromFlags_data()
{
    QTest::addColumn<ConfigSk::Key>("key");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("checked");
    const QList<QPair<ConfigSk::Key, QString>> boxes = {
        {ConfigSk::MainAutologin, "saveInfoCheck"},
        {ConfigSk::ShowShenqing, "showShenqingCheck"},
        {ConfigSk::YsqRun, "ysqCheck"},
        {ConfigSk::ShowPasswd, "showPasswdCheck"},
        {ConfigSk::ShowShoulogin, "shouLoginCheck"},
        {ConfigSk::ShowKuaijielogin, "kuaijieLoginCheck"},
    };
    for (const auto &box : boxes) {
        // Only exactly 1 checks a box; 0 and 2 both leave it unchecked.
        QTest::addRow("%s 0", qPrintable(box.second)) << box.first << box.second << 0 << false;
        QTest::addRow("%s 1", qPrintable(box.second)) << box.first << box.second << 1 << true;
        QTest::addRow("%s 2", qPrintable(box.second)) << box.first << box.second << 2 << false;
    }
}

void TestDialogs::checkBoxesStartFromFlags()
{
    QFETCH(ConfigSk::Key, key);
    QFETCH(QString, box);
    QFETCH(int, value);
    QFETCH(bool, checked);
    // ShowYsq is set to 1 because ysqCheck only exists when that option is offered (see
    // exclusionOption).
    auto env = makeEnv({{ConfigSk::ShowYsq, 1}, {key, value}});
    QVERIFY(env);
    CSoftSetDlg dialog(nullptr);
    auto *check = dialog.findChild<QCheckBox *>(box);
    QVERIFY(check);
    QCOMPARE(check->isChecked(), checked);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("功能设置"));
    // The title bar must not offer the context-help button.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
}

void TestDialogs::manualLoginShowsPages_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("pages");
    QTest::addColumn<int>("storedPages");
    // With manual login checked, the pages flag is stored as 1 whatever its own box says;
    // otherwise it follows its box.
    QTest::addRow("manual, pages unchecked") << true << false << 1;
    QTest::addRow("manual, pages checked") << true << true << 1;
    QTest::addRow("no manual, pages unchecked") << false << false << 0;
    QTest::addRow("no manual, pages checked") << false << true << 1;
}

void TestDialogs::manualLoginShowsPages()
{
    QFETCH(bool, manual);
    QFETCH(bool, pages);
    QFETCH(int, storedPages);
    auto env = makeEnv();
    QVERIFY(env);
    CSoftSetDlg dialog(nullptr);
    // Shown so the final check can see that 确定 hides the dialog.
    dialog.show();
    child<QCheckBox>(&dialog, "shouLoginCheck")->setChecked(manual);
    child<QCheckBox>(&dialog, "showShenqingCheck")->setChecked(pages);
    child<QCheckBox>(&dialog, "kuaijieLoginCheck")->setChecked(true);
    button(&dialog, "确定")->click();

    // The pages box itself is updated to the value stored, so in "manual, pages unchecked" it ends
    // checked.
    QCOMPARE(child<QCheckBox>(&dialog, "showShenqingCheck")->isChecked(), storedPages == 1);
    for (const auto &expected :
         {qMakePair(ConfigSk::ShowShoulogin, manual ? 1 : 0), qMakePair(ConfigSk::ShowShenqing, storedPages),
          qMakePair(ConfigSk::ShowKuaijielogin, 1)}) {
        QCOMPARE(env->settings->intValue(expected.first), expected.second);
        QCOMPARE(env->fileValue(expected.first).toInt(), expected.second);
    }
    QVERIFY(!dialog.isVisible());
}

void TestDialogs::savedLoginTrimmedAndProtected()
{
    // Mixed scripts, an inner space and a symbol check that the password survives storing and
    // reloading exactly.
    const QString password = QStringLiteral("密码Ünï☃3 x");
    auto env = makeEnv({{ConfigSk::MainAutologin, 1}});
    QVERIFY(env);
    // Stored before the dialog exists, so the dialog must show it prefilled.
    env->settings->store(ConfigSk::MainLguser, QStringLiteral("old"));
    {
        CSoftSetDlg dialog(nullptr);
        QCOMPARE(child<QLineEdit>(&dialog, "userEdit")->text(), QStringLiteral("old"));
        QCOMPARE(child<QLineEdit>(&dialog, "passwdEdit")->echoMode(), QLineEdit::Password);
        child<QLineEdit>(&dialog, "userEdit")->setText(QStringLiteral("  测试账号 "));
        child<QLineEdit>(&dialog, "passwdEdit")
            ->setText(QStringLiteral(" ") + password + QStringLiteral("\t"));
        child<QLineEdit>(&dialog, "taoUserEdit")->setText(QStringLiteral(" 淘宝小明  "));
        // Unchecking only resets the autologin flag to 0; the names and password are still stored.
        child<QCheckBox>(&dialog, "saveInfoCheck")->setChecked(false);
        button(&dialog, "确定")->click();
    }
    QCOMPARE(env->settings->text(ConfigSk::MainLguser), QStringLiteral("测试账号"));
    QCOMPARE(env->settings->text(ConfigSk::MainLgpasswd), password);
    QCOMPARE(env->settings->text(ConfigSk::MainLgtaouser), QStringLiteral("淘宝小明"));
    QCOMPARE(env->settings->intValue(ConfigSk::MainAutologin), 0);

    // Names as base64 text; the password in no readable form.
    QCOMPARE(env->fileValue(ConfigSk::MainLguser).toByteArray(),
             QStringLiteral("测试账号").toUtf8().toBase64());
    QCOMPARE(env->fileValue(ConfigSk::MainLgtaouser).toByteArray(),
             QStringLiteral("淘宝小明").toUtf8().toBase64());
    const QByteArray bytes = env->fileBytes();
    // The file holds the password neither as plain UTF-8 nor as base64, yet holds something for
    // it, and a fresh load returns the original: it is stored in a reversible form.
    QVERIFY(!bytes.contains(password.toUtf8()));
    QVERIFY(!bytes.contains(password.toUtf8().toBase64()));
    QVERIFY(!env->fileValue(ConfigSk::MainLgpasswd).toByteArray().isEmpty());
    QCOMPARE(env->reloaded(ConfigSk::MainLgpasswd).toString(), password);
}

void TestDialogs::togglesWriteFileOnly_data()
{
    QTest::addColumn<ConfigSk::Key>("key");
    QTest::addColumn<QString>("box");
    QTest::addRow("密码显示星号") << ConfigSk::ShowPasswd << "showPasswdCheck";
    QTest::addRow("手动登录Velmora") << ConfigSk::ShowShoulogin << "shouLoginCheck";
    QTest::addRow("快捷登录Velmora") << ConfigSk::ShowKuaijielogin << "kuaijieLoginCheck";
}

// These three boxes write the file as soon as they are toggled and leave the holder's in-memory
// value alone.
void TestDialogs::togglesWriteFileOnly()
{
    QFETCH(ConfigSk::Key, key);
    QFETCH(QString, box);
    auto env = makeEnv();
    QVERIFY(env);

    // A key at 1 in memory is written again while the dialog is built.
    env->settings->setInMemory(key, 1);
    {
        CSoftSetDlg dialog(nullptr);
        QCOMPARE(env->fileValue(key).toInt(), 1);
    }

    // Memory at 0 makes the box start unchecked; each toggle below is checked in the file at once.
    env->settings->setInMemory(key, 0);
    CSoftSetDlg dialog(nullptr);
    dialog.show();
    auto *check = dialog.findChild<QCheckBox *>(box);
    QVERIFY(check && !check->isChecked());
    check->setChecked(true);
    QCOMPARE(env->fileValue(key).toInt(), 1);
    check->setChecked(false);
    QCOMPARE(env->fileValue(key).toInt(), 0);
    check->setChecked(true);
    // Closing without 确定 keeps the file at the last toggle, 1, while memory still holds 0.
    dialog.close();
    QCOMPARE(env->fileValue(key).toInt(), 1);
    QCOMPARE(env->settings->intValue(key), 0);
}

void TestDialogs::exclusionOption_data()
{
    QTest::addColumn<int>("offered");
    QTest::addRow("not offered") << 0;
    QTest::addRow("offered") << 1;
}

void TestDialogs::exclusionOption()
{
    QFETCH(int, offered);
    // YsqRun starts at 1 in the file in both rows.
    auto env = makeEnv({{ConfigSk::ShowYsq, offered}, {ConfigSk::YsqRun, 1}});
    QVERIFY(env);
    CSoftSetDlg dialog(nullptr);
    auto *check = child<QCheckBox>(&dialog, "ysqCheck");
    // When not offered, the box and its group are absent, and YsqRun keeps its 1 after 确定; when
    // offered, unchecking stores 0.
    QCOMPARE(check != nullptr, offered == 1);
    QStringList groups;
    for (QGroupBox *g : dialog.findChildren<QGroupBox *>())
        groups << g->title();
    QCOMPARE(groups.contains(QStringLiteral("已申请商品是否排除")), offered == 1);
    if (check)
        check->setChecked(false);
    button(&dialog, "确定")->click();
    const int expected = offered == 1 ? 0 : 1;
    QCOMPARE(env->settings->intValue(ConfigSk::YsqRun), expected);
    QCOMPARE(env->fileValue(ConfigSk::YsqRun).toInt(), expected);
}

// ---- information dialogs ----------------------------------------------------------

void TestDialogs::versionLabel_data()
{
    // The label is the fixed prefix plus the title from its first capital V on, or the whole title
    // when it has no V; for "AV1 V2" that is "V1 V2".
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::addRow("default title") << "Tarnwick自动试用软件V2.8"
                                   << "程序版本:V2.8";
    QTest::addRow("no V") << "试用助手"
                          << "程序版本:试用助手";
    QTest::addRow("first V") << "AV1 V2"
                             << "程序版本:V1 V2";
    QTest::addRow("lower-case v is no V") << "tool v3"
                                          << "程序版本:tool v3";
    QTest::addRow("empty") << ""
                           << "程序版本:";
}

void TestDialogs::versionLabel()
{
    QFETCH(QString, title);
    QFETCH(QString, label);
    // Checked both through the pure function and through the dialog, which takes the title from
    // ShowTitle.
    QCOMPARE(info::versionLabelText(title), label);
    auto env = makeEnv({{ConfigSk::ShowTitle, title}});
    QVERIFY(env);
    AboutUsDialog dialog(nullptr);
    QCOMPARE(dialog.versionLabel()->text(), label);
}

void TestDialogs::webAddressLabel_data()
{
    // An empty address or the reserved agent code gives an empty label; otherwise the address is
    // HTML-escaped in both the href and the link text.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("agent");
    QTest::addColumn<QString>("label");
    QTest::addRow("address")
        << "http://www.tarnwick.example"
        << ""
        << "软件官网:<a href = \"http://www.tarnwick.example\">http://www.tarnwick.example</a>";
    QTest::addRow("empty address") << ""
                                   << ""
                                   << "";
    QTest::addRow("reserved agent") << "http://www.tarnwick.example"
                                    << QString::fromLatin1(info::kReservedAgentCode) << "";
    // & becomes &amp;, so the query survives as text in the markup.
    QTest::addRow("other agent") << "http://a.example/?x=1&y=2"
                                 << "agent7"
                                 << "软件官网:<a href = \"http://a.example/?x=1&amp;y=2\">"
                                    "http://a.example/?x=1&amp;y=2</a>";
    // Quotes and angle brackets are escaped, so the address cannot close the attribute or add
    // tags.
    QTest::addRow("markup stays text")
        << "http://a.example/\"><b>x</b>"
        << ""
        << "软件官网:<a href = \"http://a.example/&quot;&gt;&lt;b&gt;x&lt;/b&gt;\">"
           "http://a.example/&quot;&gt;&lt;b&gt;x&lt;/b&gt;</a>";
}

void TestDialogs::webAddressLabel()
{
    QFETCH(QString, url);
    QFETCH(QString, agent);
    QFETCH(QString, label);
    QCOMPARE(info::webAddressLabelText(url, agent), label);
}

void TestDialogs::aboutBox()
{
    const QString url = QStringLiteral("http://a.example/?x=1&y=2");
    auto env = makeEnv({{ConfigSk::ShowUrl, url}});
    QVERIFY(env);
    AboutUsDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The window background is near-white 254,254,254, not pure white.
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(254, 254, 254));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QStringList texts;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("Tarnwick自动试用软件V2.8")));
    QVERIFY(texts.contains(QStringLiteral("方便 快捷 人性化")));

    // The link opens outside the program, with the address as configured.
    emit dialog.webAddressLabel()->linkActivated(url);
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl(url)});

    auto *sure = dialog.findChild<QPushButton *>();
    QCOMPARE(sure->text(), QStringLiteral("确定"));
    // The 确定 button has a fixed 75×25 size, and clicking it hides the dialog.
    QCOMPARE(sure->size(), QSize(75, 25));
    sure->click();
    QVERIFY(dialog.isHidden());
}

void TestDialogs::contentDialogs_data()
{
    // present copies the shipped content file into the application folder. The size is both
    // minimum and maximum, so the dialog cannot be resized. dressed means it has a layout and a
    // white window.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("dressed");
    QTest::addRow("explain") << "explain" << true << QSize(550, 560) << true;
    // Without its file, the explain dialog stays without layout and white background, while the
    // daili dialog is built the same either way.
    QTest::addRow("explain missing") << "explain" << false << QSize(550, 560) << false;
    QTest::addRow("daili") << "daili" << true << QSize(424, 340) << true;
    QTest::addRow("daili missing") << "daili" << false << QSize(424, 340) << true;
}

void TestDialogs::contentDialogs()
{
    QFETCH(QString, file);
    QFETCH(bool, present);
    QFETCH(QSize, size);
    QFETCH(bool, dressed);
    auto env = makeEnv();
    QVERIFY(env);
    if (present)
        QVERIFY(
            QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/") + file, env->dir.filePath(file)));

    // The unique_ptr owns whichever dialog is built; the browser pointer belongs to it and stays
    // valid while it lives.
    std::unique_ptr<QDialog> dialog;
    QTextBrowser *browser = nullptr;
    if (file == QLatin1String("explain")) {
        auto *explain = new CSoftExplainDlg(nullptr, env->dir.path());
        browser = explain->browser();
        dialog.reset(explain);
    } else {
        auto *daili = new CDailiDlg(nullptr, env->dir.path());
        browser = daili->browser();
        dialog.reset(daili);
    }
    QCOMPARE(dialog->minimumSize(), size);
    QCOMPARE(dialog->maximumSize(), size);
    // The browser does not follow links itself; the program decides what a clicked link does (see
    // contentLinks).
    QVERIFY(!browser->openLinks());
    QCOMPARE(browser->toPlainText().isEmpty(), !present);
    if (present)
        QVERIFY(browser->toPlainText().contains(
            file == QLatin1String("explain") ? QStringLiteral("软件介绍") : QStringLiteral("代理合作")));
    QCOMPARE(dialog->layout() != nullptr, dressed);
    QCOMPARE(dialog->palette().color(QPalette::Window) == QColor(255, 255, 255), dressed);
}

void TestDialogs::contentLinks_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("opened");
    // Web and mail links are handed to the desktop; file URLs and relative paths are not opened at
    // all.
    QTest::addRow("web link") << "http://www.tarnwick.example/help.html" << true;
    QTest::addRow("secure web link") << "https://www.tarnwick.example/" << true;
    QTest::addRow("mail link") << "mailto:support@tarnwick.example" << true;
    QTest::addRow("local program") << "file:///bin/sh" << false;
    QTest::addRow("relative path") << "setup.sh" << false;
}

void TestDialogs::contentLinks()
{
    QFETCH(QString, href);
    QFETCH(bool, opened);
    auto env = makeEnv();
    QVERIFY(env);
    // Both content files get the same page with one link, so both dialogs are tested against the
    // same href.
    for (const char *name : {"explain", "daili"}) {
        QFile file(env->dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><body><p>说明</p><a href=\"%1\">链接</a></body></html>")
                       .arg(href)
                       .toUtf8());
    }
    CSoftExplainDlg explain(nullptr, env->dir.path());
    CDailiDlg daili(nullptr, env->dir.path());
    for (QTextBrowser *browser : {explain.browser(), daili.browser()}) {
        // Cleared per browser so each dialog's click is judged alone.
        m_opened.urls.clear();
        const QString before = browser->toHtml();
        // Emitting anchorClicked stands in for a click on the link; the page must stay unchanged,
        // whether or not the link was opened.
        emit browser->anchorClicked(QUrl(href));
        QCOMPARE(m_opened.urls, opened ? QList<QUrl>{QUrl(href)} : QList<QUrl>{});
        QCOMPARE(browser->toHtml(), before);
    }
}

// ---- daily feedback page ------------------------------------------------------------

void TestDialogs::moodClick_data()
{
    // A click counts only for a supported mail domain with a non-blank address and password, and
    // only once per day. The address is trimmed and its domain compared without case; sub-domains
    // and addresses without @ are unsupported.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("lastClickDaysAgo"); // -1: never
    QTest::addColumn<QString>("button");
    QTest::addColumn<feedback::ClickOutcome>("outcome");
    using O = feedback::ClickOutcome;
    QTest::addRow("qq, first click") << "me@qq.com"
                                     << "pw" << -1 << "laughButton" << O::Counted;
    QTest::addRow("163, yesterday") << " me@163.com "
                                    << "pw" << 1 << "sadButton" << O::Counted;
    QTest::addRow("126") << "me@126.com"
                         << "pw" << 30 << "laughButton" << O::Counted;
    QTest::addRow("capital QQ suffix") << "Me@QQ.COM"
                                       << "pw" << -1 << "laughButton" << O::Counted;
    QTest::addRow("today again, laugh") << "me@qq.com"
                                        << "pw" << 0 << "laughButton" << O::AlreadyToday;
    QTest::addRow("today again, sad") << "me@163.com"
                                      << "pw" << 0 << "sadButton" << O::AlreadyToday;
    QTest::addRow("other provider") << "me@gmail.com"
                                    << "pw" << -1 << "laughButton" << O::UnsupportedProvider;
    QTest::addRow("sub-domain") << "me@vip.qq.com"
                                << "pw" << -1 << "laughButton" << O::UnsupportedProvider;
    QTest::addRow("no at sign") << "meqq.com"
                                << "pw" << -1 << "sadButton" << O::UnsupportedProvider;
    QTest::addRow("password of spaces") << "me@qq.com"
                                        << "   " << -1 << "laughButton" << O::MissingMailData;
    // Here the last click was today, yet the missing address is reported, so blank data is checked
    // before the once-a-day rule.
    QTest::addRow("no address") << " "
                                << "pw" << 0 << "sadButton" << O::MissingMailData;
}

void TestDialogs::moodClick()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(int, lastClickDaysAgo);
    QFETCH(QString, button);
    QFETCH(feedback::ClickOutcome, outcome);
    const QDate today = QDate::currentDate();
    // -1 gives an invalid QDate, meaning no earlier click.
    const QDate lastClick = lastClickDaysAgo < 0 ? QDate() : today.addDays(-lastClickDaysAgo);
    // Starting at 4 clicks makes a counted click show and store 5.
    auto env = makeEnv({{ConfigSk::MailClicknum, 4}, {ConfigSk::MailClickdate, lastClick}});
    QVERIFY(env);
    CJiangX dialog(nullptr);
    dialog.show();
    QCOMPARE(child<QLabel>(&dialog, "countLabel")->text(), QStringLiteral("<font size=8>4</font>"));
    child<QLineEdit>(&dialog, "addressEdit")->setText(address);
    child<QLineEdit>(&dialog, "passwdEdit")->setText(password);
    QTest::mouseClick(dialog.findChild<CToolButton *>(button), Qt::LeftButton);

    // Exactly one message, captioned 提示, with the text matching the outcome.
    QCOMPARE(m_messages, QStringList{QStringLiteral("提示|") + feedback::messageFor(outcome)});
    const bool counted = outcome == feedback::ClickOutcome::Counted;
    const int clicks = counted ? 5 : 4;
    const QDate date = counted ? today : lastClick;
    QCOMPARE(child<QLabel>(&dialog, "countLabel")->text(),
             QStringLiteral("<font size=8>%1</font>").arg(clicks));
    QCOMPARE(env->settings->intValue(ConfigSk::MailClicknum), clicks);
    QCOMPARE(env->settings->date(ConfigSk::MailClickdate), date);
    QCOMPARE(env->fileValue(ConfigSk::MailClicknum).toInt(), clicks);
    QCOMPARE(env->fileValue(ConfigSk::MailClickdate).toDate(), date);
    // Counted and already-today clicks close the dialog; the other outcomes leave it open.
    const bool closes = counted || outcome == feedback::ClickOutcome::AlreadyToday;
    QCOMPARE(dialog.isVisible(), !closes);
}

void TestDialogs::closingStoresMailbox()
{
    const QString address = QStringLiteral(" me@qq.com ");
    const QString password = QStringLiteral(" s3cret密码 ");
    // Saving is off, yet closing still stores the mailbox.
    auto env = makeEnv({{ConfigSk::MailSave, 0}});
    QVERIFY(env);
    CJiangX dialog(nullptr);
    dialog.show();
    QVERIFY(!child<QCheckBox>(&dialog, "saveCheck")->isChecked());
    QCOMPARE(child<QLineEdit>(&dialog, "passwdEdit")->echoMode(), QLineEdit::Password);
    child<QLineEdit>(&dialog, "addressEdit")->setText(address);
    child<QLineEdit>(&dialog, "passwdEdit")->setText(password);
    // Escape closes the dialog, and closing stores the address and password.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());

    // The holder keeps both trimmed, while the file's address is base64 of the text as typed,
    // spaces included, and reloading the password gives it back untrimmed.
    QCOMPARE(env->settings->text(ConfigSk::MailAddress), address.trimmed());
    QCOMPARE(env->settings->text(ConfigSk::MailPasswd), password.trimmed());
    QCOMPARE(env->fileValue(ConfigSk::MailAddress).toByteArray(), address.toUtf8().toBase64());
    const QByteArray bytes = env->fileBytes();
    // No plain or base64 form of the password, trimmed or not, appears in the file.
    QVERIFY(!bytes.contains(password.trimmed().toUtf8()));
    QVERIFY(!bytes.contains(password.toUtf8().toBase64()));
    QVERIFY(!bytes.contains(password.trimmed().toUtf8().toBase64()));
    QCOMPARE(env->reloaded(ConfigSk::MailPasswd).toString(), password);
}

void TestDialogs::saveBoxStartsAndWritesFileOnly_data()
{
    QTest::addColumn<int>("save");
    QTest::addRow("save on") << 1;
    QTest::addRow("save off") << 0;
}

void TestDialogs::saveBoxStartsAndWritesFileOnly()
{
    QFETCH(int, save);
    // MailSave decides whether the box starts checked and whether the stored address and password
    // are filled in; with it off, both edits start empty.
    auto env = makeEnv({{ConfigSk::MailSave, save}});
    QVERIFY(env);
    // Stored before the dialog is built, so a prefill can only come from these values.
    env->settings->store(ConfigSk::MailAddress, QStringLiteral("me@126.com"));
    env->settings->store(ConfigSk::MailPasswd, QStringLiteral("pw"));
    CJiangX dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("有奖参与"));
    // Fixed 443×310 size and not modal.
    QCOMPARE(dialog.size(), QSize(443, 310));
    QVERIFY(!dialog.isModal());
    auto *check = child<QCheckBox>(&dialog, "saveCheck");
    QCOMPARE(check->isChecked(), save == 1);
    QCOMPARE(child<QLineEdit>(&dialog, "addressEdit")->text(),
             save == 1 ? QStringLiteral("me@126.com") : QString());
    QCOMPARE(child<QLineEdit>(&dialog, "passwdEdit")->text(), save == 1 ? QStringLiteral("pw") : QString());
    QCOMPARE(env->fileValue(ConfigSk::MailSave).toInt(), save);

    // Toggling writes the new flag to the file only; the holder keeps the starting value.
    check->setChecked(save != 1);
    QCOMPARE(env->fileValue(ConfigSk::MailSave).toInt(), save == 1 ? 0 : 1);
    QCOMPARE(env->settings->intValue(ConfigSk::MailSave), save);
}

void TestDialogs::smtpButtonOpensTwoPages()
{
    auto env = makeEnv();
    QVERIFY(env);
    CJiangX dialog(nullptr);
    QPushButton *smtp = button(&dialog, "开启smtp方法");
    QVERIFY(smtp);
    QCOMPARE(smtp->size(), QSize(82, 25));
    smtp->click();
    // One click opens both help pages, in the order smtpHelpPages lists them.
    QCOMPARE(m_opened.urls, feedback::smtpHelpPages());
    QCOMPARE(m_opened.urls.size(), 2);
}

// ---- tool bar -------------------------------------------------------------------------

void TestDialogs::toolBarOpensNewDialogPerClick_data()
{
    // Tile index in the tool bar, the dialog class it must create, and that dialog's title.
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::addRow("introduction") << 0 << "CSoftExplainDlg"
                                  << "软件介绍";
    QTest::addRow("cooperation") << 1 << "CDailiDlg"
                                 << "代理合作";
    QTest::addRow("settings") << 2 << "CSoftSetDlg"
                              << "功能设置";
    QTest::addRow("feedback") << 3 << "CJiangX"
                              << "有奖参与";
    QTest::addRow("about") << 4 << "AboutUsDialog"
                           << "关于软件";
}

void TestDialogs::toolBarOpensNewDialogPerClick()
{
    QFETCH(int, tile);
    QFETCH(QString, className);
    QFETCH(QString, title);
    auto env = makeEnv();
    QVERIFY(env);
    ToolWidget toolBar(nullptr);
    // Two clicks on the same tile must give two separate dialogs, not reuse one.
    QTest::mouseClick(toolBar.tiles().at(tile), Qt::LeftButton);
    QTest::mouseClick(toolBar.tiles().at(tile), Qt::LeftButton);
    // Only direct children of the tool bar are counted, so dialogs created inside other widgets
    // are not included.
    const QList<QDialog *> dialogs = toolBar.findChildren<QDialog *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(dialogs.size(), 2);
    QVERIFY(dialogs.at(0) != dialogs.at(1));
    for (QDialog *dialog : dialogs) {
        QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), className);
        QCOMPARE(dialog->windowTitle(), title);
        QVERIFY(dialog->isVisible());
        // Each dialog is shown non-modal, so both stay open at once.
        QVERIFY(!dialog->isModal());
    }
}

KESTROV_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
