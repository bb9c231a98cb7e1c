#pragma once
// The texts of the two fatal start-up failures (a missing settings file and
// a database that cannot be opened anywhere) and of an update hand-off that
// cannot start the updater. Kept in one place so that the settings holder,
// the main window and the tests use the same words.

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
