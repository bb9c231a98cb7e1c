/*
 * Builds the start-up texts: a dialog caption, short log words, and red bold HTML message-box
 * texts. The caller's support number is spliced into the message texts. Each call returns a fresh
 * QString, and no state is kept.
 */
#include "config/StartupTexts.h"

namespace startup_texts {

QString caption()
{
    return QStringLiteral("提示");
}

QString missingSettingsLog()
{
    return QStringLiteral("配置文件不存在");
}

QString missingSettingsMessage(const QString &supportNumber)
{
    // supportNumber is inserted as given, without HTML escaping, between the "客服QQ:" prefix and
    // the closing tags.
    return QStringLiteral("<font color=red size=4><B>程序文件缺少，请重新安装程序或者联系</BR>客服QQ:") +
           supportNumber + QStringLiteral("解决</B></font>");
}

QString databaseMissingLog()
{
    return QStringLiteral("数据文件缺少");
}

QString databaseFailureMessage(const QString &supportNumber)
{
    return QStringLiteral("<font color=red size=4><B>程序因计算机权限无法安装，请联系</BR>客服QQ:") +
           supportNumber + QStringLiteral("解决</B></font>");
}

QString updaterMissingMessage(const QString &supportNumber)
{
    return QStringLiteral("<font color=red "
                          "size=4><B>没有找到升级程序，本次更新没有进行，程序继续运行。请重新安装程序或者联系"
                          "</BR>客服QQ:") +
           supportNumber + QStringLiteral("解决</B></font>");
}

// Unlike the other messages, this one takes no support number.
QString updaterUnsafeMessage()
{
    return QStringLiteral(
        "<font color=red size=4><B>升级程序所在的文件夹可以被修改，为了安全没有启动升级程序，"
        "程序继续运行。请通过系统的软件包管理更新程序。</B></font>");
}

} // namespace startup_texts
