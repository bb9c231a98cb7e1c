#pragma once
// The settings holder: checks at start-up that the settings file
// "kestrov.xdv" exists in the settings folder (next to the program when it
// runs portable, the per-user settings folder when installed), reads every key once and keeps
// the values in memory for the whole run. Pages read the in-memory values;
// a page that changes a setting calls store(), which writes that one key to
// the file in its encoding and updates memory at the same moment.
//
// Every key is listed once, in the key table of ConfigSk.cpp (key text,
// type, default), in the order in which load() reads them; the enum below
// indexes that table. The deployment keys of the "site/" group follow the
// table's settings keys and are read after them.
//
// The holder also carries the small routines shared by many pages (the
// event-pumping wait, text between markers, page GET, hidden-view fetch and
// the text file writer); they live in ConfigSkRoutines.cpp.

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class QNetworkCookieJar;
class QSettings;

class ConfigSk : public QObject
{
    Q_OBJECT
public:
    enum Key {
        DaoruExcel,          // daoru/excel, int 0
        DaoruExcelZhi,       // daoru/excel_zhi, int 1
        ShowKuaijielogin,    // show/kuaijielogin, int 0
        ShowShoulogin,       // show/shoulogin, int 0
        MainDuoNum,          // main/duo_num, int 3
        ShowPasswd,          // show/passwd, int 0
        RunDlqNum,           // run/dlq_num, int 0
        RunDlqTishi,         // run/dlq_tishi, int 0
        RunDlqSound,         // run/dlq_sound, int 0
        RunSeconds,          // run/seconds, int 300 (at least 300 after load)
        ShowYsq,             // show/ysq, int 0
        YsqRun,              // ysq/run, int 0
        ShowEnumall,         // show/enumall, int 0
        ShowKeywordPai,      // show/keyword_pai, int 0
        ShowKeywordZhi,      // show/keyword_zhi, int 0
        ShowKeywordPrice,    // show/keyword_price, int 0
        ShowKeywordPaiStr,   // show/keyword_pai_str, text
        ShowKeywordPaiidStr, // show/keyword_paiid_str, text
        ShowKeywordZhiStr,   // show/keyword_zhi_str, text
        DailiName,           // daili/name, text
        ShowUrl,             // show/url, text
        ShowTitle,           // show/title, text
        MailAddress,         // mail/address, base64 text
        MailPasswd,          // mail/passwd, protected text
        MailSave,            // mail/save, int 1
        MailClicknum,        // mail/clicknum, int 0
        MailClickdate,       // mail/clickdate, date (invalid)
        DirType,             // dir/type, int 0
        WeburlLoginurl,      // weburl/loginurl, text
        ShowShenqing,        // show/shenqing, int 0
        MainAutologin,       // main/autologin, int 0
        MainLguser,          // main/lguser, base64 text
        MainLgpasswd,        // main/lgpasswd, protected text
        MainLgtaouser,       // main/lgtaouser, base64 text
        MainWaitsec,         // main/waitsec, int 4
        // Deployment values, plain text.
        SiteRoot,       // site/root: trial-site root, no trailing slash
        SiteMainroot,   // site/mainroot: main site root
        SiteRegroot,    // site/regroot: registration site root
        SiteMemberhost, // site/memberhost: host[:port] of the member host
        SiteQqoauth,    // site/qqoauth: QQ OAuth host with scheme
        SiteQqclientid, // site/qqclientid
        SiteShophome,   // site/shophome: shopping-site home, trailing slash
        SiteSupport,    // site/support: support contact number
        KeyCount
    };
    Q_ENUM(Key)

    // How a key's value is encoded in the file.
    enum class Type { Int, Text, Base64, Protected, Date };

    // appDir is the folder of the settings file; empty means the folder of
    // the running executable. A missing settings file leaves every key at
    // its default and is reported by fileFound(); the caller decides what
    // follows (the program ends).
    explicit ConfigSk(QObject *parent, const QString &appDir = QString());
    ~ConfigSk() override;

    // The published holder; null before construction.
    static ConfigSk *instance();
    static bool settingsFileExists(const QString &appDir);

    // False when the settings file was missing at construction.
    bool fileFound() const { return m_fileFound; }
    QString appDir() const { return m_appDir; }
    QString settingsPath() const; // appDir + "/kestrov.xdv"

    // Reads every key in table order into memory.
    void load();

    int intValue(Key key) const;
    // A switch key: on when its value is 1.
    bool switchOn(Key key) const { return intValue(key) == 1; }
    // The listing directory chosen on the trial page (DirType).
    int dirType() const { return intValue(DirType); }
    QString text(Key key) const;
    QDate date(Key key) const;
    QVariant value(Key key) const;

    // Writes the one key to the file in its encoding and updates memory.
    void store(Key key, const QVariant &value);
    // Writes the one key to the file in its encoding and leaves memory as it
    // is: for values whose page reads its own field, not memory.
    void storeInFile(Key key, const QVariant &value) const;
    // Updates memory only.
    void setInMemory(Key key, const QVariant &value);

    // The settings file opened with the INI format and the "UTF8" codec.
    std::unique_ptr<QSettings> openSettings() const;

    static QString keyName(Key key);
    static Type keyType(Key key);
    // The table default, already of the key's in-memory type.
    static QVariant defaultValue(Key key);

    // Deployment values.
    QString siteRoot() const { return text(SiteRoot); }
    QString siteMainRoot() const { return text(SiteMainroot); }
    QString siteRegRoot() const { return text(SiteRegroot); }
    QString siteMemberHost() const { return text(SiteMemberhost); }
    QString siteQqOauth() const { return text(SiteQqoauth); }
    QString siteQqClientId() const { return text(SiteQqclientid); }
    QString siteShopHome() const { return text(SiteShophome); }
    QString siteSupport() const { return text(SiteSupport); }

    // ---- shared routines (ConfigSkRoutines.cpp, built into kestrov_core) ----
    // Processes events until ms milliseconds have passed; 0 or less returns
    // at once without processing anything. Callers may be re-entered.
    static void waitMs(int ms);
    // config::textBetween (config/TextBetween.h).
    static QString textBetween(const QString &src, const QString &start, const QString &end);
    // GET with a fresh network manager that takes ownership of jar; waits at
    // most 5000 ms and returns whatever body arrived, as UTF-8.
    static QString httpGet(const QString &url, QNetworkCookieJar *jar);
    // Loads the address in a hidden web view, waits at most 6000 ms for the
    // load to finish and returns the main frame's HTML at that moment.
    static QString fetchWithView(const QString &url);
    // The same, with the "web_n111".."web_n777" progress words in the log.
    static QString fetchWithViewLogged(const QString &url);
    // Replaces the file's content with text and one line end (locale codec).
    // A new file is readable by this user only; a symbolic link at the name
    // is not followed (nothing is written).
    static void writeTextFile(const QString &path, const QString &text);

private:
    static QVariant toMemory(Key key, const QVariant &value);
    QVariant readKey(const QSettings &file, Key key) const;

    QString m_appDir;
    bool m_fileFound = false;
    QVector<QVariant> m_values;
};
