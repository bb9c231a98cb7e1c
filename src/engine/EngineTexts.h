#pragma once
// Texts that the trial engine shows on the trial page and in its dialogs.

namespace engine {
namespace texts {

constexpr const char kPrompt[] = "提示";
constexpr const char kOk[] = "确定";

constexpr const char kPageTotal[] = "一共采集到%1页";
constexpr const char kCurrentPage[] = "当前采集第%1页";

constexpr const char kPaused[] = "<font color='red' size=4><B>商品申请已经暂停</B></font>";
constexpr const char kAllCollected[] = "<font size=4 color='red'><B>采集完所有商品,程序停止</B></font>";
constexpr const char kBadProductId[] = "<font color=red size=4>商品获取id错误，可能Quilo官网升级。</font>";

constexpr const char kPagesNotAscending[] =
    "<font size=5 color='red'><B>采集页数必须按照从小到大顺序</B></font>";
constexpr const char kPagesNotPositive[] = "<font size=5 color='red'><B>采集页数必须都大于0</B></font>";
constexpr const char kNoNewProducts[] =
    "<font size=5 color=red><B>今天没有采集到新商品!明天再试下吧!</B></font>";

} // namespace texts
} // namespace engine
