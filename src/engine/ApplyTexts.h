#pragma once
// Texts of the apply loop and of the trial page: labels, statuses, dialogs.

namespace engine {
namespace texts {

// Statuses of one application.
constexpr const char kStatusSuccess[] = "申请成功";
constexpr const char kStatusLoginNeeded[] = "本次操作需要登录";
constexpr const char kStatusTaken[] = "申请失败,已有其他账号申请过";
constexpr const char kStatusApplied[] = "已申请";
// Statuses of applications that did not reach the site or got no usable
// answer; they count as failed and are tried again by a later pass.
constexpr const char kStatusTimedOut[] = "申请超时";
constexpr const char kStatusNetworkError[] = "网络错误";
// Parts of an answer's msg that decide the status.
constexpr const char kMsgTooFrequent[] = "申请频繁";
constexpr const char kErrorTaken[] = "-11";

// Start texts of the trial page.
constexpr const char kNothingApplied[] = "<font color='red' size=4><B>目前未申请任何商品</B></font>";
constexpr const char kCurrentProduct[] = "当前采集的名称";
constexpr const char kAverageTime[] = "平均一件商品申请时长:";
constexpr const char kTimeLabel[] = "<font color='black'><b>%1</b></font>";

// Progress of a run.
constexpr const char kApplying[] = "<font color='red' size=4><B>商品ID%1正在申请中</B></font>";
constexpr const char kProductDone[] = "<font color=red size=4>%1   %2</font>";
constexpr const char kProductSkipped[] = "<font color=red size=4>跳过 %1   %2</font>";
constexpr const char kTimeValue[] = "<font color='green'><b>%1%2</b></font>";
constexpr const char kMilliseconds[] = "毫秒";
constexpr const char kSeconds[] = "秒";
constexpr const char kAllApplied[] = "<font color='red' size=4><B>所有商品已申请完成</B></font>";
// The end of a run that ended by itself: what ended (one of the words
// below) and the run's counts on a second line.
constexpr const char kRunEnd[] =
    "<font color='red' size=4><B>%1</B></font><br><font color='red'>成功 %2　跳过 %3　失败 %4</font>";
constexpr const char kEndAllCollected[] = "采集完所有商品,程序停止";
constexpr const char kEndAllApplied[] = "所有商品已申请完成";
constexpr const char kEndRun[] = "本次申请结束";

// Dialogs.
constexpr const char kError[] = "错误";
constexpr const char kCancel[] = "取消";
constexpr const char kPauseQuestion[] = "<font size=5 color=red><B>是否暂停软件申请操作？</B></font>";
constexpr const char kPriceRangeWrong[] =
    "<font size=5 color=red><B>价格区间不正确，确保后一个价格大于前一个。</B></font>";
constexpr const char kParameterError[] =
    "<font size=5 color=red><B>获取参数错误，请重新打开软件申请</B></font>";
constexpr const char kNoImportedLinks[] = "<font size=5 color=red><B>没有监测到可以申请的商品链接</B></font>";

// The user column with quick login.
constexpr const char kQuickLoginUser[] = "快捷登录";

} // namespace texts
} // namespace engine
