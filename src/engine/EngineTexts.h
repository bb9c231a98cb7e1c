/*
 * Returns each user-visible string of the trial engine as a fresh QString from an inline function,
 * so every including file shares one definition. Several are rich text with font markup, and some
 * carry a %1 placeholder that the caller fills with arg().
 */
#pragma once
// Texts that the trial engine shows on the trial page and in its dialogs.

#include <QString>

namespace engine {
namespace texts {

inline QString prompt()
{
    return QStringLiteral("提示");
}
inline QString ok()
{
    return QStringLiteral("确定");
}

// %1 takes the number of pages collected; in currentPage it takes the page now being collected.
inline QString pageTotal()
{
    return QStringLiteral("一共采集到%1页");
}
inline QString currentPage()
{
    return QStringLiteral("当前采集第%1页");
}

inline QString paused()
{
    return QStringLiteral("<font color='red' size=4><B>商品申请已经暂停</B></font>");
}
inline QString allCollected()
{
    return QStringLiteral("<font size=4 color='red'><B>采集完所有商品,程序停止</B></font>");
}
inline QString badProductId()
{
    return QStringLiteral("<font color=red size=4>商品获取id错误，可能Quilo官网升级。</font>");
}

inline QString pagesNotAscending()
{
    return QStringLiteral("<font size=5 color='red'><B>采集页数必须按照从小到大顺序</B></font>");
}
inline QString pagesNotPositive()
{
    return QStringLiteral("<font size=5 color='red'><B>采集页数必须都大于0</B></font>");
}
inline QString noNewProducts()
{
    return QStringLiteral("<font size=5 color=red><B>今天没有采集到新商品!明天再试下吧!</B></font>");
}

} // namespace texts
} // namespace engine
