/*
 * Keeps every setting of the settings file in memory, indexed by the Key enum, with the file's
 * encoding and defaults described by one table row per key. The constructor fills each slot with
 * its default, notes whether the file exists and publishes the object as the shared instance.
 * load() then replaces each slot with the file's value or the default. store() and storeInFile()
 * convert a value with toMemory() before encoding and writing it, so memory and file hold the same
 * normalised value.
 */
#include "config/ConfigSk.h"

#include "config/ProtectedText.h"
#include "config/TextBetween.h"
#include "config/WaitInterval.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSettings>

#include <cstdlib>

namespace {

// One row of the key table; only the default field that matches type is used.
struct KeySpec
{
    ConfigSk::Key key;
    const char *name;
    ConfigSk::Type type;
    int defaultInt;          // Int keys
    const char *defaultText; // Text, Base64 and Protected keys (UTF-8)
};

using T = ConfigSk::Type;

// Every key of the settings file, in the order in which it is read.
const KeySpec kKeys[] = {
    {ConfigSk::DaoruExcel, "daoru/excel", T::Int, 0, ""},
    {ConfigSk::DaoruExcelZhi, "daoru/excel_zhi", T::Int, 1, ""},
    {ConfigSk::ShowKuaijielogin, "show/kuaijielogin", T::Int, 0, ""},
    {ConfigSk::ShowShoulogin, "show/shoulogin", T::Int, 0, ""},
    {ConfigSk::MainDuoNum, "main/duo_num", T::Int, 3, ""},
    {ConfigSk::ShowPasswd, "show/passwd", T::Int, 0, ""},
    {ConfigSk::RunDlqNum, "run/dlq_num", T::Int, 0, ""},
    {ConfigSk::RunDlqTishi, "run/dlq_tishi", T::Int, 0, ""},
    {ConfigSk::RunDlqSound, "run/dlq_sound", T::Int, 0, ""},
    {ConfigSk::RunSeconds, "run/seconds", T::Int, 300, ""},
    {ConfigSk::ShowYsq, "show/ysq", T::Int, 0, ""},
    {ConfigSk::YsqRun, "ysq/run", T::Int, 0, ""},
    {ConfigSk::ShowEnumall, "show/enumall", T::Int, 0, ""},
    {ConfigSk::ShowKeywordPai, "show/keyword_pai", T::Int, 0, ""},
    {ConfigSk::ShowKeywordZhi, "show/keyword_zhi", T::Int, 0, ""},
    {ConfigSk::ShowKeywordPrice, "show/keyword_price", T::Int, 0, ""},
    {ConfigSk::ShowKeywordPaiStr, "show/keyword_pai_str", T::Text, 0, ""},
    {ConfigSk::ShowKeywordPaiidStr, "show/keyword_paiid_str", T::Text, 0, ""},
    {ConfigSk::ShowKeywordZhiStr, "show/keyword_zhi_str", T::Text, 0, ""},
    {ConfigSk::DailiName, "daili/name", T::Text, 0, ""},
    {ConfigSk::ShowUrl, "show/url", T::Text, 0, "http://www.tarnwick.example"},
    {ConfigSk::ShowTitle, "show/title", T::Text, 0, "Tarnwick自动试用软件V2.8"},
    {ConfigSk::MailAddress, "mail/address", T::Base64, 0, ""},
    {ConfigSk::MailPasswd, "mail/passwd", T::Protected, 0, ""},
    {ConfigSk::MailSave, "mail/save", T::Int, 1, ""},
    {ConfigSk::MailClicknum, "mail/clicknum", T::Int, 0, ""},
    {ConfigSk::MailClickdate, "mail/clickdate", T::Date, 0, ""},
    {ConfigSk::DirType, "dir/type", T::Int, 0, ""},
    {ConfigSk::WeburlLoginurl, "weburl/loginurl", T::Text, 0, "http://try.velmora.example/user/login"},
    {ConfigSk::ShowShenqing, "show/shenqing", T::Int, 0, ""},
    {ConfigSk::MainAutologin, "main/autologin", T::Int, 0, ""},
    {ConfigSk::MainLguser, "main/lguser", T::Base64, 0, ""},
    {ConfigSk::MainLgpasswd, "main/lgpasswd", T::Protected, 0, ""},
    {ConfigSk::MainLgtaouser, "main/lgtaouser", T::Base64, 0, ""},
    {ConfigSk::MainWaitsec, "main/waitsec", T::Int, 4, ""},
    // Deployment keys, read after the settings keys.
    {ConfigSk::SiteRoot, "site/root", T::Text, 0, "http://try.velmora.example"},
    {ConfigSk::SiteMainroot, "site/mainroot", T::Text, 0, "http://www.velmora.example"},
    {ConfigSk::SiteRegroot, "site/regroot", T::Text, 0, "http://reg.velmora.example"},
    {ConfigSk::SiteMemberhost, "site/memberhost", T::Text, 0, "member.velmora.example"},
    {ConfigSk::SiteQqoauth, "site/qqoauth", T::Text, 0, "https://graph.qq.com"},
    {ConfigSk::SiteQqclientid, "site/qqclientid", T::Text, 0, "100000000"},
    {ConfigSk::SiteShophome, "site/shophome", T::Text, 0, "https://www.taobao.com/"},
    {ConfigSk::SiteSupport, "site/support", T::Text, 0, "800000000"},
};
// Checks only the count; that each row sits at its enum position is checked by the assertion in
// spec() in debug builds.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == ConfigSk::KeyCount, "one table row per key");

const char kSettingsFileName[] = "kestrov.xdv";
const int kMinFetchSeconds = 300;

// Points to the most recently constructed holder; a destroyed holder clears it only if it is still
// the published one.
ConfigSk *g_instance = nullptr;

// Indexes the table directly by enum value, so a row out of enum order would return another key's
// spec in a release build.
const KeySpec &spec(ConfigSk::Key key)
{
    Q_ASSERT(kKeys[key].key == key);
    return kKeys[key];
}

QString settingsPathIn(const QString &appDir)
{
    return appDir + QLatin1Char('/') + QLatin1String(kSettingsFileName);
}

} // namespace

ConfigSk::ConfigSk(QObject *parent, const QString &appDir)
    : QObject(parent), m_appDir(appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir)
{
    // Defaults are stored first so that every read returns a typed value even when load() is never
    // called or the file is missing.
    m_values.reserve(KeyCount);
    for (int k = 0; k < KeyCount; ++k)
        m_values.append(defaultValue(Key(k)));

    // Checked once; a file created or removed later does not change fileFound().
    m_fileFound = settingsFileExists(m_appDir);
    g_instance = this;
}

ConfigSk::~ConfigSk()
{
    if (g_instance == this)
        g_instance = nullptr;
}

ConfigSk *ConfigSk::instance()
{
    return g_instance;
}

bool ConfigSk::settingsFileExists(const QString &appDir)
{
    return QFileInfo::exists(settingsPathIn(appDir));
}

QString ConfigSk::settingsPath() const
{
    return settingsPathIn(m_appDir);
}

std::unique_ptr<QSettings> ConfigSk::openSettings() const
{
    // A fresh QSettings on each call, so each store opens, writes and syncs the file on its own.
    auto file = std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
    file->setIniCodec("UTF8");
    return file;
}

void ConfigSk::load()
{
    const std::unique_ptr<QSettings> file = openSettings();
    for (int k = 0; k < KeyCount; ++k)
        m_values[k] = readKey(*file, Key(k));
    // Raises a short interval to the minimum after reading, for example 120 becomes 300; store()
    // does not apply this limit.
    if (m_values[RunSeconds].toInt() < kMinFetchSeconds)
        m_values[RunSeconds] = kMinFetchSeconds;
    qDebug() << "ms_yishenqing_show" << intValue(ShowYsq);
    qDebug() << "ms_yishengqing_run" << intValue(YsqRun);
}

QVariant ConfigSk::readKey(const QSettings &file, Key key) const
{
    const KeySpec &s = spec(key);
    const QString name = QString::fromLatin1(s.name);
    // An absent key gives the table default rather than an empty value, so a partial file still
    // yields typed values.
    if (!file.contains(name))
        return defaultValue(key);
    const QVariant raw = file.value(name);
    switch (s.type) {
    case Type::Int:
        // The interval is held to its range; a value past int still reads
        // as the longest interval rather than as none.
        return key == MainWaitsec ? toMemory(key, raw.toLongLong()) : QVariant(raw.toInt());
    case Type::Text:
        return raw.toString();
    case Type::Base64:
        // A byte-array value or a plain string value.
        return QString::fromUtf8(QByteArray::fromBase64(raw.toByteArray()));
    case Type::Protected:
        return unprotectText(raw.toByteArray());
    case Type::Date:
        return raw.toDate();
    }
    // Reached only if the type matches none of the five cases.
    return defaultValue(key);
}

int ConfigSk::intValue(Key key) const
{
    // QVector::value returns an empty QVariant for an index out of range, so a bad key reads as 0,
    // empty text or an invalid date.
    return m_values.value(key).toInt();
}

QString ConfigSk::text(Key key) const
{
    return m_values.value(key).toString();
}

QDate ConfigSk::date(Key key) const
{
    return m_values.value(key).toDate();
}

QVariant ConfigSk::value(Key key) const
{
    return m_values.value(key);
}

void ConfigSk::store(Key key, const QVariant &value)
{
    // The file is written before memory changes; a failed write is only logged and memory is
    // updated anyway.
    storeInFile(key, value);
    m_values[key] = toMemory(key, value);
}

void ConfigSk::storeInFile(Key key, const QVariant &value) const
{
    // Normalised first, so the file gets the same value memory will hold, for example a clamped
    // wait interval.
    const QVariant memory = toMemory(key, value);
    QVariant onFile;
    switch (keyType(key)) {
    case Type::Int:
    case Type::Text:
    case Type::Date:
        onFile = memory;
        break;
    case Type::Base64:
        onFile = memory.toString().toUtf8().toBase64();
        break;
    case Type::Protected:
        onFile = protectText(memory.toString());
        break;
    }
    {
        // The block ends the QSettings object right after the explicit sync, whose status is
        // checked before it goes.
        const std::unique_ptr<QSettings> file = openSettings();
        file->setValue(keyName(key), onFile);
        file->sync();
        if (file->status() != QSettings::NoError)
            qWarning() << "ConfigSk: cannot write" << keyName(key) << "to" << settingsPath();
    }
}

void ConfigSk::setInMemory(Key key, const QVariant &value)
{
    m_values[key] = toMemory(key, value);
}

QVariant ConfigSk::toMemory(Key key, const QVariant &value)
{
    // Tested before the type switch so the interval goes through the clamp rather than a plain int
    // conversion.
    if (key == MainWaitsec)
        return wait_interval::clampSeconds(value.toLongLong());
    switch (keyType(key)) {
    case Type::Int:
        return value.toInt();
    case Type::Date:
        return value.toDate();
    default:
        // Text, Base64 and Protected keys are all held in memory as plain strings; their encoding
        // exists only in the file.
        return value.toString();
    }
}

QString ConfigSk::keyName(Key key)
{
    return QString::fromLatin1(spec(key).name);
}

ConfigSk::Type ConfigSk::keyType(Key key)
{
    return spec(key).type;
}

QVariant ConfigSk::defaultValue(Key key)
{
    const KeySpec &s = spec(key);
    switch (s.type) {
    case Type::Int:
        return s.defaultInt;
    case Type::Date:
        // No default date: the key starts as an invalid QDate.
        return QDate();
    default:
        // Most text keys have an empty default text and start as an empty string.
        return QString::fromUtf8(s.defaultText);
    }
}

QString ConfigSk::textBetween(const QString &src, const QString &start, const QString &end)
{
    return config::textBetween(src, start, end);
}
