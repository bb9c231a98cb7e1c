#pragma once
// The texts of the start-up failures (a missing settings file, a database
// that cannot be opened anywhere, is held by another program, was damaged or
// cannot be written) and of an update hand-off that cannot start the
// updater. Kept in one place so that the settings holder, the main window
// and the tests use the same words.

#include <QDir>
#include <QString>

namespace config {
namespace texts {

// Caption of both message boxes.
inline QString caption()
{
    return QStringLiteral("提示");
}

// Missing settings file: the log word and the message box text.
inline QString missingSettingsLog()
{
    return QStringLiteral("配置文件不存在");
}
inline QString missingSettingsMessage(const QString &supportNumber)
{
    return QStringLiteral("<font color=red size=4><B>程序文件缺少，请重新安装程序或者联系</BR>客服QQ:") +
           supportNumber + QStringLiteral("解决</B></font>");
}

// No database file could be opened: the log word and the message box text.
inline QString databaseMissingLog()
{
    return QStringLiteral("数据文件缺少");
}
inline QString databaseFailureMessage(const QString &supportNumber)
{
    return QStringLiteral("<font color=red size=4><B>程序因计算机权限无法安装，请联系</BR>客服QQ:") +
           supportNumber + QStringLiteral("解决</B></font>");
}

// The database is locked by another program (buttons "重试" and "退出").
inline QString databaseBusyMessage(const QString &path)
{
    return QStringLiteral("<font color=red size=4><B>数据库文件正被其他程序使用：</B></font><BR>") +
           QDir::toNativeSeparators(path).toHtmlEscaped() +
           QStringLiteral("<BR>请关闭使用它的程序后点击“重试”。");
}
// A damaged database was moved aside and a fresh one started.
inline QString databaseDamagedMessage(const QString &keptAs)
{
    return QStringLiteral("<font color=red size=4><B>数据库文件已损坏，程序已新建数据库。</B></font><BR>"
                          "原文件已保存为：<BR>") +
           QDir::toNativeSeparators(keptAs).toHtmlEscaped() +
           QStringLiteral("<BR>之前保存的账号和链接需要重新导入。");
}
// The database's tables could not be written (a full disk).
inline QString databaseUnwritableMessage(const QString &path)
{
    return QStringLiteral("<font color=red size=4><B>数据库文件无法写入，磁盘可能已满：</B></font><BR>") +
           QDir::toNativeSeparators(path).toHtmlEscaped() +
           QStringLiteral("<BR>请释放磁盘空间后重新启动程序。");
}

// The update hand-off found no executable updater; the program keeps running.
inline QString updaterMissingMessage(const QString &supportNumber)
{
    return QStringLiteral("<font color=red "
                          "size=4><B>没有找到升级程序，本次更新没有进行，程序继续运行。请重新安装程序或者联系"
                          "</BR>客服QQ:") +
           supportNumber + QStringLiteral("解决</B></font>");
}

// An installed program found an updater that this user could replace, and
// does not start it; the program keeps running.
inline QString updaterUnsafeMessage()
{
    return QStringLiteral(
        "<font color=red size=4><B>升级程序所在的文件夹可以被修改，为了安全没有启动升级程序，"
        "程序继续运行。请通过系统的软件包管理更新程序。</B></font>");
}

} // namespace texts
} // namespace config
