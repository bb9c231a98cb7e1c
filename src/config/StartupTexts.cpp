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

} // namespace startup_texts
