#pragma once
// Texts of the apply loop and of the trial page: labels, statuses, dialogs.

#include <QString>

namespace engine {
namespace texts {

// Statuses of one application.
inline QString statusSuccess()
{
    return QStringLiteral("申请成功");
}
inline QString statusLoginNeeded()
{
    return QStringLiteral("本次操作需要登录");
}
inline QString statusTaken()
{
    return QStringLiteral("申请失败,已有其他账号申请过");
}
inline QString statusApplied()
{
    return QStringLiteral("已申请");
}
// Statuses of applications that did not reach the site or got no usable
// answer; they count as failed and are tried again by a later pass.
inline QString statusTimedOut()
{
    return QStringLiteral("申请超时");
}
inline QString statusNetworkError()
{
    return QStringLiteral("网络错误");
}
// Parts of an answer's msg that decide the status.
inline QString msgTooFrequent()
{
    return QStringLiteral("申请频繁");
}
inline QString errorTaken()
{
    return QStringLiteral("-11");
}

// Start texts of the trial page.
inline QString nothingApplied()
{
    return QStringLiteral("<font color='red' size=4><B>目前未申请任何商品</B></font>");
}
inline QString currentProduct()
{
    return QStringLiteral("当前采集的名称");
}
inline QString averageTime()
{
    return QStringLiteral("平均一件商品申请时长:");
}
inline QString timeLabel()
{
    return QStringLiteral("<font color='black'><b>%1</b></font>");
}

// Progress of a run.
inline QString applying()
{
    return QStringLiteral("<font color='red' size=4><B>商品ID%1正在申请中</B></font>");
}
inline QString productDone()
{
    return QStringLiteral("<font color=red size=4>%1   %2</font>");
}
inline QString productSkipped()
{
    return QStringLiteral("<font color=red size=4>跳过 %1   %2</font>");
}
inline QString timeValue()
{
    return QStringLiteral("<font color='green'><b>%1%2</b></font>");
}
inline QString milliseconds()
{
    return QStringLiteral("毫秒");
}
inline QString seconds()
{
    return QStringLiteral("秒");
}
inline QString allApplied()
{
    return QStringLiteral("<font color='red' size=4><B>所有商品已申请完成</B></font>");
}
// The end of a run that ended by itself: what ended (one of the words
// below) and the run's counts on a second line.
inline QString runEnd()
{
    return QStringLiteral(
        "<font color='red' size=4><B>%1</B></font><br><font color='red'>成功 %2　跳过 %3　失败 %4</font>");
}
inline QString endAllCollected()
{
    return QStringLiteral("采集完所有商品,程序停止");
}
inline QString endAllApplied()
{
    return QStringLiteral("所有商品已申请完成");
}
inline QString endRun()
{
    return QStringLiteral("本次申请结束");
}

// Dialogs.
inline QString error()
{
    return QStringLiteral("错误");
}
inline QString cancel()
{
    return QStringLiteral("取消");
}
inline QString pauseQuestion()
{
    return QStringLiteral("<font size=5 color=red><B>是否暂停软件申请操作？</B></font>");
}
inline QString priceRangeWrong()
{
    return QStringLiteral("<font size=5 color=red><B>价格区间不正确，确保后一个价格大于前一个。</B></font>");
}
inline QString parameterError()
{
    return QStringLiteral("<font size=5 color=red><B>获取参数错误，请重新打开软件申请</B></font>");
}
inline QString noImportedLinks()
{
    return QStringLiteral("<font size=5 color=red><B>没有监测到可以申请的商品链接</B></font>");
}

// The user column with quick login.
inline QString quickLoginUser()
{
    return QStringLiteral("快捷登录");
}

} // namespace texts
} // namespace engine
