// The settings holder: key table, file encodings, the missing-file exit and
// the shared routines (wait, markers, GET, hidden-view fetch, file writer).

#include "config/ConfigSk.h"
#include "config/StartupTexts.h"
#include "testutil.h"
#include "ui/CShowMainWin.h"
#include "ui/MessageDialogs.h"

#include <QElapsedTimer>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// When the test binary finds this variable set, its constructor runs as the child of
// missingSettingsFileEndsProcess and opens the named folder.
const char kChildAppDirVar[] = "KESTROV_TST_CONFIG_MISSING_FILE_DIR";

// A one-page HTTP server on loopback. With an empty answer it accepts
// connections and never replies.
class TinyHttpServer : public QObject
{
public:
    // Listens on any free loopback port; the port is read back from the server when url() is
    // called.
    explicit TinyHttpServer(const QByteArray &answer) : m_answer(answer)
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
            }
        });
    }
    QString url(const QString &path = QStringLiteral("/page")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QByteArray lastRequest() const { return m_request; }

    // Content-Length counts the body's bytes, not its characters, so UTF-8 text is sent whole;
    // Connection: close tells the client no further reply follows.
    static QByteArray response(const QByteArray &contentType, const QByteArray &body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
               "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
               body;
    }

private:
    // Bytes from every connection pile up in m_request, so lastRequest holds all that was
    // received; the answer is sent once the header's blank line has arrived.
    void onRead(QTcpSocket *socket)
    {
        m_request += socket->readAll();
        // With an empty answer nothing is ever written, so any client call against this server has
        // to give up on its own timer.
        if (m_answer.isEmpty() || !m_request.contains("\r\n\r\n"))
            return;
        socket->write(m_answer);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_answer;
    QByteArray m_request;
};

// A program folder holding a settings file with the given INI text.
std::unique_ptr<QTemporaryDir> appDirWith(const QByteArray &ini)
{
    // The caller holds the returned pointer; dropping it removes the folder and its settings file.
    auto dir = std::make_unique<QTemporaryDir>();
    QFile file(dir->filePath(QStringLiteral("kestrov.xdv")));
    // qFatal ends the whole test run, because no test can go on without its settings file.
    if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size())
        qFatal("cannot write the settings file");
    return dir;
}

// Reads the file directly, bypassing the holder's own decoding, so tests can see the stored form
// of a value.
QVariant rawValue(const QString &appDir, ConfigSk::Key key)
{
    QSettings file(appDir + QStringLiteral("/kestrov.xdv"), QSettings::IniFormat);
    file.setIniCodec("UTF8");
    return file.value(ConfigSk::keyName(key));
}

// Filled by captureLog while it is installed as the message handler; each test clears it first and
// restores the previous handler after the call under test.
QStringList g_logLines;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_logLines.append(text);
}

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT
public:
    // The hook prints the caption and text of any message box on stdout and answers with the first
    // button, so the parent can read what was shown.
    TestConfig()
    {
        // Child mode of missingSettingsFileEndsProcess: open the settings of a
        // folder without settings file as the main window does, report the
        // message box on stdout.
        const QString dir = qEnvironmentVariable(kChildAppDirVar);
        if (dir.isEmpty())
            return;
        msg::setAnswerHook([](const QString &caption, const QString &text, const QStringList &) {
            std::printf("%s\n%s\n", caption.toUtf8().constData(), text.toUtf8().constData());
            std::fflush(stdout);
            return 0;
        });
        CShowMainWin::openSettings(dir);
        // Exit code 3 differs from the 255 the parent expects, so a return from openSettings fails
        // that test.
        std::exit(3); // not reached when the opening ends the process
    }

private slots:
    void defaultsFromFileWithoutKeys_data();
    void defaultsFromFileWithoutKeys();
    void shippedFileCarriesEveryKeyWithItsDefault();
    void runSecondsRaisedOnLoadOnly_data();
    void runSecondsRaisedOnLoadOnly();
    void malformedIntReadsZero();
    void waitIntervalHeldToOneDay_data();
    void waitIntervalHeldToOneDay();
    void base64RoundTrip();
    void protectedRoundTrip();
    void plainBase64PasswordStillReads_data();
    void plainBase64PasswordStillReads();
    void dateRoundTrip();
    void instanceIsPublished();
    void missingSettingsFileIsReported();
    void missingSettingsFileEndsProcess();

    void textBetween_data();
    void textBetween();
    void waitZeroProcessesNoEvent();
    void waitProcessesEvents();
    void httpGetSendsJarCookiesAndReadsUtf8();
    void httpGetGivesUpAfterFiveSeconds();
    void fetchWithView_data();
    void fetchWithView();
    void fetchWithViewGivesUpAfterSixSeconds();
    void writeTextFileReplacesContent();
    void writeTextFileUnopenablePathIsLogged();
};

// Keys travel as ints and are cast back to ConfigSk::Key in the test; the expected variants also
// fix the type, such as a null QDate or an empty QString.
void TestConfig::defaultsFromFileWithoutKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::addRow("daoru/excel") << int(ConfigSk::DaoruExcel) << QVariant(0);
    QTest::addRow("daoru/excel_zhi") << int(ConfigSk::DaoruExcelZhi) << QVariant(1);
    QTest::addRow("main/duo_num") << int(ConfigSk::MainDuoNum) << QVariant(3);
    QTest::addRow("run/seconds") << int(ConfigSk::RunSeconds) << QVariant(300);
    QTest::addRow("mail/save") << int(ConfigSk::MailSave) << QVariant(1);
    QTest::addRow("main/waitsec") << int(ConfigSk::MainWaitsec) << QVariant(4);
    QTest::addRow("show/shenqing") << int(ConfigSk::ShowShenqing) << QVariant(0);
    QTest::addRow("show/keyword_pai_str") << int(ConfigSk::ShowKeywordPaiStr) << QVariant(QString());
    QTest::addRow("show/title") << int(ConfigSk::ShowTitle)
                                << QVariant(QStringLiteral("Tarnwick自动试用软件V2.8"));
    QTest::addRow("show/url") << int(ConfigSk::ShowUrl)
                              << QVariant(QStringLiteral("http://www.tarnwick.example"));
    QTest::addRow("weburl/loginurl") << int(ConfigSk::WeburlLoginurl)
                                     << QVariant(QStringLiteral("http://try.velmora.example/user/login"));
    QTest::addRow("mail/address") << int(ConfigSk::MailAddress) << QVariant(QString());
    QTest::addRow("main/lgpasswd") << int(ConfigSk::MainLgpasswd) << QVariant(QString());
    QTest::addRow("mail/clickdate") << int(ConfigSk::MailClickdate) << QVariant(QDate());
    QTest::addRow("site/root") << int(ConfigSk::SiteRoot)
                               << QVariant(QStringLiteral("http://try.velmora.example"));
    QTest::addRow("site/memberhost") << int(ConfigSk::SiteMemberhost)
                                     << QVariant(QStringLiteral("member.velmora.example"));
    QTest::addRow("site/shophome") << int(ConfigSk::SiteShophome)
                                   << QVariant(QStringLiteral("https://www.taobao.com/"));
    QTest::addRow("site/support") << int(ConfigSk::SiteSupport) << QVariant(QStringLiteral("800000000"));
}

// The type is compared before the value, so a default returned as text where a number or a date is
// meant fails here.
void TestConfig::defaultsFromFileWithoutKeys()
{
    QFETCH(int, key);
    QFETCH(QVariant, expected);
    auto dir = appDirWith("");
    ConfigSk config(nullptr, dir->path());
    config.load();
    const QVariant actual = config.value(ConfigSk::Key(key));
    QCOMPARE(actual.userType(), expected.userType());
    QCOMPARE(actual, expected);
}

// No key missing plus a key total equal to KeyCount means the shipped file holds exactly the
// holder's keys; a loaded copy must then match every default.
void TestConfig::shippedFileCarriesEveryKeyWithItsDefault()
{
    const QString shipped = QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv");
    QSettings file(shipped, QSettings::IniFormat);
    file.setIniCodec("UTF8");
    QCOMPARE(file.status(), QSettings::NoError);
    QStringList missing;
    for (int k = 0; k < ConfigSk::KeyCount; ++k) {
        if (!file.contains(ConfigSk::keyName(ConfigSk::Key(k))))
            missing << ConfigSk::keyName(ConfigSk::Key(k));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    QCOMPARE(file.allKeys().size(), int(ConfigSk::KeyCount));

    QTemporaryDir dir;
    QVERIFY(QFile::copy(shipped, dir.filePath(QStringLiteral("kestrov.xdv"))));
    ConfigSk config(nullptr, dir.path());
    config.load();
    for (int k = 0; k < ConfigSk::KeyCount; ++k) {
        const auto key = ConfigSk::Key(k);
        QVERIFY2(config.value(key) == ConfigSk::defaultValue(key), qPrintable(ConfigSk::keyName(key)));
    }
}

void TestConfig::runSecondsRaisedOnLoadOnly_data()
{
    QTest::addColumn<QByteArray>("onFile");
    QTest::addColumn<int>("loaded");
    // Values under 300 are raised to 300 when loaded; 300 and above are kept as written.
    QTest::addRow("120") << QByteArray("120") << 300;
    QTest::addRow("299") << QByteArray("299") << 300;
    QTest::addRow("300") << QByteArray("300") << 300;
    QTest::addRow("900") << QByteArray("900") << 900;
}

void TestConfig::runSecondsRaisedOnLoadOnly()
{
    QFETCH(QByteArray, onFile);
    QFETCH(int, loaded);
    auto dir = appDirWith("[run]\nseconds=" + onFile + "\n");
    ConfigSk config(nullptr, dir->path());
    config.load();
    QCOMPARE(config.intValue(ConfigSk::RunSeconds), loaded);

    // Storing is not raised: 120 stays 120 both in memory and in the file.
    config.store(ConfigSk::RunSeconds, 120);
    QCOMPARE(config.intValue(ConfigSk::RunSeconds), 120);
    QCOMPARE(rawValue(dir->path(), ConfigSk::RunSeconds).toInt(), 120);
}

// A value that is not a number and an empty value both read as 0, not as the key's default.
void TestConfig::malformedIntReadsZero()
{
    auto dir = appDirWith("[main]\nwaitsec=abc\nduo_num=\n");
    ConfigSk config(nullptr, dir->path());
    config.load();
    QCOMPARE(config.intValue(ConfigSk::MainWaitsec), 0);
    QCOMPARE(config.intValue(ConfigSk::MainDuoNum), 0);
}

// The upper bound is one day, 86400 s; 2147484 s is 2147484000 ms, just past the int maximum of
// 2147483647 ms.
void TestConfig::waitIntervalHeldToOneDay_data()
{
    QTest::addColumn<QByteArray>("onFile");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<int>("held");
    QTest::addRow("negative") << QByteArray("-3") << qint64(-3) << 0;
    QTest::addRow("zero") << QByteArray("0") << qint64(0) << 0;
    QTest::addRow("one day") << QByteArray("86400") << qint64(86400) << 86400;
    QTest::addRow("past int milliseconds") << QByteArray("2147484") << qint64(2147484) << 86400;
    QTest::addRow("past int") << QByteArray("3000000000") << qint64(3000000000) << 86400;
}

// The same bound holds on load, on an in-memory set and in the written file.
void TestConfig::waitIntervalHeldToOneDay()
{
    QFETCH(QByteArray, onFile);
    QFETCH(qint64, stored);
    QFETCH(int, held);
    auto dir = appDirWith("[main]\nwaitsec=" + onFile + "\n");
    ConfigSk config(nullptr, dir->path());
    config.load();
    QCOMPARE(config.intValue(ConfigSk::MainWaitsec), held);

    // Setting 5 first makes the second set a real change, so the check cannot pass on the value
    // left by load.
    config.setInMemory(ConfigSk::MainWaitsec, 5);
    config.setInMemory(ConfigSk::MainWaitsec, stored);
    QCOMPARE(config.intValue(ConfigSk::MainWaitsec), held);
    config.store(ConfigSk::MainWaitsec, stored);
    QCOMPARE(rawValue(dir->path(), ConfigSk::MainWaitsec).toInt(), held);
}

// The name carries an equals sign, a comma and Chinese characters; on file it must be the Base64
// of its UTF-8 bytes, stored as a byte array.
void TestConfig::base64RoundTrip()
{
    const QString name = QStringLiteral("张三=user,1");
    auto dir = appDirWith("");
    {
        ConfigSk config(nullptr, dir->path());
        config.store(ConfigSk::MainLguser, name);
        QCOMPARE(config.text(ConfigSk::MainLguser), name);
    }
    const QVariant raw = rawValue(dir->path(), ConfigSk::MainLguser);
    QCOMPARE(raw.userType(), int(QMetaType::QByteArray));
    QCOMPARE(raw.toByteArray(), name.toUtf8().toBase64());

    ConfigSk reread(nullptr, dir->path());
    reread.load();
    QCOMPARE(reread.text(ConfigSk::MainLguser), name);
}

// Quote, backslash, space and Chinese characters test the stored form; the password must not
// appear in the file, not even as plain Base64.
void TestConfig::protectedRoundTrip()
{
    const QString password = QStringLiteral("p\"a\\ss 密码");
    auto dir = appDirWith("");
    {
        ConfigSk config(nullptr, dir->path());
        config.store(ConfigSk::MainLgpasswd, password);
        QCOMPARE(config.text(ConfigSk::MainLgpasswd), password);
    }
    const QVariant raw = rawValue(dir->path(), ConfigSk::MainLgpasswd);
    QCOMPARE(raw.userType(), int(QMetaType::QByteArray));
    const QByteArray stored = raw.toByteArray();
    QVERIFY(!stored.isEmpty());
    QVERIFY(stored != password.toUtf8().toBase64());
    QVERIFY(!QByteArray::fromBase64(stored).contains(password.toUtf8()));
    QFile file(dir->filePath(QStringLiteral("kestrov.xdv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains(password.toUtf8()));

    ConfigSk reread(nullptr, dir->path());
    reread.load();
    QCOMPARE(reread.text(ConfigSk::MainLgpasswd), password);
}

// Both rows hold the password as plain Base64, once as a byte array value and once as an ordinary
// string.
void TestConfig::plainBase64PasswordStillReads_data()
{
    QTest::addColumn<QByteArray>("line");
    const QByteArray b64 = QStringLiteral("old密码").toUtf8().toBase64();
    QTest::addRow("byte array value") << QByteArray("lgpasswd=@ByteArray(" + b64 + ")");
    QTest::addRow("plain string value") << QByteArray("lgpasswd=" + b64);
}

void TestConfig::plainBase64PasswordStillReads()
{
    QFETCH(QByteArray, line);
    auto dir = appDirWith("[main]\n" + line + "\n");
    ConfigSk config(nullptr, dir->path());
    config.load();
    QCOMPARE(config.text(ConfigSk::MainLgpasswd), QStringLiteral("old密码"));
}

// A leap day has to survive both the store and a fresh load.
void TestConfig::dateRoundTrip()
{
    const QDate day(2024, 2, 29);
    auto dir = appDirWith("");
    {
        ConfigSk config(nullptr, dir->path());
        config.store(ConfigSk::MailClickdate, day);
    }
    ConfigSk reread(nullptr, dir->path());
    reread.load();
    QCOMPARE(reread.date(ConfigSk::MailClickdate), day);
}

// instance() points to a holder only while it lives: it is null before the block and null again
// after it.
void TestConfig::instanceIsPublished()
{
    auto dir = appDirWith("");
    QVERIFY(!ConfigSk::instance());
    {
        ConfigSk config(nullptr, dir->path());
        QCOMPARE(ConfigSk::instance(), &config);
        QCOMPARE(config.settingsPath(), dir->path() + QStringLiteral("/kestrov.xdv"));
        QVERIFY(ConfigSk::settingsFileExists(dir->path()));
    }
    QVERIFY(!ConfigSk::instance());
}

// The holder only reports the missing file, and its defaults stay readable; the hook records any
// question and is removed right after the holder is built.
void TestConfig::missingSettingsFileIsReported()
{
    // The holder itself neither asks nor ends anything: it tells its caller.
    auto present = appDirWith("");
    QVERIFY(ConfigSk(nullptr, present->path()).fileFound());
    QTemporaryDir empty;
    bool asked = false;
    msg::setAnswerHook([&asked](const QString &, const QString &, const QStringList &) {
        asked = true;
        return 0;
    });
    ConfigSk config(nullptr, empty.path());
    msg::setAnswerHook(nullptr);
    QVERIFY(!config.fileFound());
    QVERIFY(!asked);
    QCOMPARE(config.intValue(ConfigSk::MainDuoNum), 3);
    QCOMPARE(config.siteSupport(), QStringLiteral("800000000"));
}

// Runs this same test binary again with the variable set; "-silent" keeps its QtTest output quiet,
// and the child has one minute to finish.
void TestConfig::missingSettingsFileEndsProcess()
{
    QTemporaryDir empty;
    QVERIFY(!ConfigSk::settingsFileExists(empty.path()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildAppDirVar), empty.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-silent")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // exit(-1) reaches the parent as 255, the low eight bits of the status.
    QCOMPARE(child.exitCode(), 255); // exit(-1)
    // stdout holds exactly the caption line and the message line printed by the child's hook.
    const QString shown = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(shown, config::texts::caption() + QLatin1Char('\n') +
                        config::texts::missingSettingsMessage(QStringLiteral("800000000")) +
                        QLatin1Char('\n'));
    QVERIFY(
        shown.contains(QStringLiteral("<font color=red size=4><B>程序文件缺少，请重新安装程序或者联系</BR>"
                                      "客服QQ:800000000解决</B></font>")));
    QVERIFY(QString::fromUtf8(child.readAllStandardError()).contains(QStringLiteral("配置文件不存在")));
}

// The end marker is searched after the start marker, quotes are removed and the result trimmed; a
// missing marker gives an empty result, and matching is case-sensitive.
void TestConfig::textBetween_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    QTest::addRow("between") << s("xabcY1Yz") << s("abc") << s("z") << s("Y1Y");
    QTest::addRow("start marker at position 0") << s("abcdef") << s("abc") << s("f") << QString();
    QTest::addRow("quotes removed, trimmed")
        << s("<a href=\" /x?id=1\" >") << s("href=") << s(">") << s("/x?id=1");
    QTest::addRow("end marker missing") << s("xabcdef") << s("abc") << s("z") << QString();
    QTest::addRow("start marker missing") << s("xyz") << s("abc") << s("z") << QString();
    QTest::addRow("first start, next end") << s("-a1b a2b") << s("a") << s("b") << s("1");
    QTest::addRow("case-sensitive") << s("xABCdz") << s("abc") << s("z") << QString();
    QTest::addRow("chinese") << s("价格：¥12.50元") << s("¥") << s("元") << s("12.50");
}

void TestConfig::textBetween()
{
    QFETCH(QString, source);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    QCOMPARE(ConfigSk::textBetween(source, start, end), expected);
}

// Zero and negative waits return at once without running the event loop, so the queued zero-delay
// timer has not fired.
void TestConfig::waitZeroProcessesNoEvent()
{
    bool fired = false;
    QTimer::singleShot(0, this, [&fired] { fired = true; });
    ConfigSk::waitMs(0);
    ConfigSk::waitMs(-5);
    QVERIFY(!fired);
    // The timer's slot writes to this stack variable, so it must fire before the function returns.
    QTRY_VERIFY_WITH_TIMEOUT(fired, 1000); // clears the queued timer
}

// A positive wait runs events while it waits: the timer fires, and at least 50 ms but under one
// second pass.
void TestConfig::waitProcessesEvents()
{
    bool fired = false;
    QTimer::singleShot(0, this, [&fired] { fired = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    ConfigSk::waitMs(50);
    QVERIFY(fired);
    QVERIFY(elapsed.elapsed() >= 50);
    QVERIFY(elapsed.elapsed() < 1000);
}

void TestConfig::httpGetSendsJarCookiesAndReadsUtf8()
{
    TinyHttpServer server(TinyHttpServer::response("text/html", QStringLiteral("<p>申请成功</p>").toUtf8()));
    auto *jar = new QNetworkCookieJar;
    QNetworkCookie cookie("sid", "account-1");
    cookie.setDomain(QStringLiteral("127.0.0.1"));
    cookie.setPath(QStringLiteral("/"));
    QVERIFY(jar->insertCookie(cookie));
    QPointer<QNetworkCookieJar> watch(jar);

    QCOMPARE(ConfigSk::httpGet(server.url(), jar), QStringLiteral("<p>申请成功</p>"));
    QVERIFY(server.lastRequest().startsWith("GET /page HTTP/1.1"));
    QVERIFY(server.lastRequest().contains("Cookie: sid=account-1"));
    QVERIFY(watch.isNull()); // the jar went with the routine's manager
}

// The jar is handed over without being kept, as in the routine's ownership shown above; an empty
// string after about five seconds means it gave up.
void TestConfig::httpGetGivesUpAfterFiveSeconds()
{
    TinyHttpServer silent{QByteArray()};
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(ConfigSk::httpGet(silent.url(), new QNetworkCookieJar), QString());
    QVERIFY2(elapsed.elapsed() >= 4900 && elapsed.elapsed() < 7000,
             qPrintable(QString::number(elapsed.elapsed())));
}

void TestConfig::fetchWithView_data()
{
    QTest::addColumn<bool>("logged");
    QTest::addRow("plain") << false;
    QTest::addRow("logged") << true;
}

// Only lines beginning "web_n" are counted, so other messages from the view do not matter; the
// logged fetch emits the seven markers in order, the plain one none.
void TestConfig::fetchWithView()
{
    QFETCH(bool, logged);
    const QByteArray page =
        QStringLiteral(
            "<html><head><meta charset=\"utf-8\"></head><body><div id=\"m\">今日新品</div></body></html>")
            .toUtf8();
    TinyHttpServer server(TinyHttpServer::response("text/html; charset=utf-8", page));
    g_logLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    const QString html =
        logged ? ConfigSk::fetchWithViewLogged(server.url()) : ConfigSk::fetchWithView(server.url());
    qInstallMessageHandler(previous);
    QVERIFY2(html.contains(QStringLiteral("<div id=\"m\">今日新品</div>")), qPrintable(html));

    QStringList words;
    for (const QString &line : qAsConst(g_logLines)) {
        if (line.startsWith(QLatin1String("web_n")))
            words << line;
    }
    const QStringList expected = logged ? QStringList{"web_n111", "web_n222", "web_n333", "web_n444",
                                                      "web_n555", "web_n666", "web_n777"}
                                        : QStringList{};
    QCOMPARE(words, expected);
}

// After about six seconds the fetch gives up and returns the view's document, which holds none of
// the page; the server did receive the GET.
void TestConfig::fetchWithViewGivesUpAfterSixSeconds()
{
    TinyHttpServer silent{QByteArray()};
    QElapsedTimer elapsed;
    elapsed.start();
    const QString html = ConfigSk::fetchWithView(silent.url());
    QVERIFY2(elapsed.elapsed() >= 5900 && elapsed.elapsed() < 8000,
             qPrintable(QString::number(elapsed.elapsed())));
    // The view's document is still the empty one it started with.
    QVERIFY2(!html.contains(QLatin1String("<div")), qPrintable(html));
    QVERIFY(silent.lastRequest().startsWith("GET /page"));
}

// The shorter second text replaces the first completely, with no tail of the old content left, and
// a newline is added at the end.
void TestConfig::writeTextFileReplacesContent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sour_page.txt"));
    ConfigSk::writeTextFile(path, QStringLiteral("first, longer content"));
    ConfigSk::writeTextFile(path, QStringLiteral("第二"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("第二\n"));
}

// Opening a folder as a file fails; exactly one log line reports it, and the folder itself is left
// as it was.
void TestConfig::writeTextFileUnopenablePathIsLogged()
{
    QTemporaryDir dir;
    g_logLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    ConfigSk::writeTextFile(dir.path(), QStringLiteral("text")); // a folder
    qInstallMessageHandler(previous);
    QCOMPARE(g_logLines.size(), 1);
    QVERIFY(g_logLines.first().startsWith(QLatin1String("Cannot open the file: ")));
    QVERIFY(QFileInfo(dir.path()).isDir());
}

KESTROV_TEST_MAIN(TestConfig)
#include "tst_config.moc"
