/*
 * Holds each page of the simulated site as a raw string with "{{key}}" slots, which pages::fill
 * replaces. kPage is the outer frame for most pages, and the header, listing, detail and member
 * fragments go inside it. The wait list, the kQq pages, the admin, shop and message pages are
 * complete documents of their own. A slot that gets no value comes out empty. Values are inserted
 * as given, so any text must already be escaped, and fragments such as header, items and pager are
 * inserted as markup.
 */
#pragma once
// The page templates of the simulated site, all in one place. "{{key}}"
// marks where Pages.cpp inserts a value.
//
// Listing items are ordinary markup. Like the real site, some listing pages
// quote their attributes and some do not, and the product-list comment that
// ends the list of kinds 0 and 1 comes in two forms (two blanks or one
// before 产品列表) on different listings.

namespace sim {
namespace tpl {

// The outer frame: the title slot is followed by a fixed suffix, and header and content are markup
// placed in the body.
inline constexpr char kPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{{title}} - 试用中心</title>
<style>body{font-family:sans-serif;margin:0}.site-header,.member-head{background:#e4393c;color:#fff;padding:8px 16px}
.site-header a,.member-head a{color:#fff;margin-right:12px}.main{padding:16px}.goods-view{padding:0}.goods-view li,.goods-view div,.prize-list-box div{display:inline-block;width:220px;margin:6px;vertical-align:top}
.page{margin:0 4px}</style></head>
<body>
{{header}}
<div class="main">
{{content}}
</div>
<div class="footer">试用中心 · 模拟站点</div>
</body></html>
)";

// homeClass sits inside the home anchor's tag right after its href, so its value has to start with
// a space, as in the " class=\"active\"" that siteHeader passes.
inline constexpr char kHeader[] =
    R"(<div class="site-header"><span class="site-nav"><a href="/"{{homeClass}}>首页</a>
<a href="/index6?try">赚红包</a> <a href="/free/list">人气试用</a> <a href="/free/boutique">精品试用</a> <a href="/free/rewardfree">有奖试用</a></span>
<span class="site-user">{{user}}</span></div>)";
// The link is written with &amp;, so a parser reads its query as s=1&tx=1.
inline constexpr char kUserIn[] =
    R"(您好，<span class="uname">{{account}}</span> <a href="/user/freegain?s=1&amp;tx=1">我的试用</a> <a href="/user/logout">退出</a>)";
// Has no slots and is used word for word.
inline constexpr char kUserOut[] = R"(<a href="/user/login">登录</a> <a href="/user/register">免费注册</a>)";

// The form posts the fields "account" and "password" to /user/dologin.
inline constexpr char kLogin[] = R"(<div class="login-panel">
<h2 class="index-list-title">账户登录</h2>
<form id="loginForm" method="post" action="/user/dologin">
<p><label for="account">账号</label> <input type="text" id="account" name="account" autocomplete="off"></p>
<p><label for="password">密码</label> <input type="password" id="password" name="password"></p>
<p><input type="submit" value="登 录" class="btn-login"></p>
</form></div>)";

// The retry link carries the id login_submit.
inline constexpr char kLoginFailed[] = R"(<div class="login-panel"><h2 class="login-title">登录失败</h2>
<p class="login-error">账号或密码错误，请重新输入。</p>
<p><a href="/user/login" id="login_submit">重新登录</a></p></div>)";

inline constexpr char kLoginBoxError[] = R"(<div class="login-box-wrap" data-returl=""><div class="login-box">
<p>登录超时，请重新登录。</p></div></div>)";

// The empty login box holds a raw carriage return and line feed.
inline constexpr char kEmptyLoginBox[] = "<div class=\"login-box-wrap\" data-returl=\"\">\r\n</div>";

// Links each directory, plus the newest-first listing at /index6?shouye.
inline constexpr char kHome[] =
    R"(<div class="home-banner"><h1>每天都有免费试用</h1><p>申请心仪的商品，通过后下单即可免费拿到。</p></div>
<ul class="home-dirs"><li><a href="/index6?try">赚红包</a></li><li><a href="/free/list">人气试用</a></li>
<li><a href="/free/boutique">精品试用</a></li><li><a href="/free/rewardfree">有奖试用</a></li>
<li><a href="/index6?shouye">最新上架</a></li></ul>)";

// Frame for the Try and List layouts. It is the only listing frame with heading and listEnd slots,
// and the end comment comes after the list's closing tags.
inline constexpr char kListTry[] = R"(<h2 class="list-title">{{heading}}</h2>
<div class="try-list"><ul class="goods-view" id="SDtry_product_list">
{{items}}</ul></div>
{{listEnd}}
<div class="try_cutPage">{{pager}}</div>)";
// The comment that ends the product list, as different listings write it.
inline constexpr char kListEndTwoBlanks[] = "<!-- E  产品列表 -->";
inline constexpr char kListEndOneBlank[] = "<!-- E 产品列表 -->";
// In this unquoted form the product id appears in both data-productid and the detail href. The
// title paragraph sits outside the anchor.
inline constexpr char kItemTry[] =
    "<li class=item data-productid={{id}} data-supplierid={{sid}}><a href=/free/product/detail/{{id}} "
    "target=_blank><span class=pic></span></a><p class=title>{{title}}</p><p class=info>￥{{price}} "
    "提供{{copies}}份 {{applicants}}人申请</p></li>\n";
// Carries the same slots and text as kItemTry with every attribute quoted. The two forms have to
// stay in step, because the page number decides which one a page uses.
inline constexpr char kItemTryQuoted[] =
    "<li class=\"item\" data-productid=\"{{id}}\" data-supplierid=\"{{sid}}\"><a "
    "href=\"/free/product/detail/{{id}}\" target=\"_blank\"><span class=\"pic\"></span></a><p "
    "class=\"title\">{{title}}</p><p class=\"info\">￥{{price}} 提供{{copies}}份 "
    "{{applicants}}人申请</p></li>\n";

// Has a fixed heading and no listEnd slot, so those values are ignored for this layout.
inline constexpr char kListBoutique[] = R"(<div class="boutique"><h2 class="area-title">精品试用专区</h2>
<div class="goods-view">
{{items}}</div>
</div>
<div class="try_cutPage">{{pager}}</div>)";
inline constexpr char kListReward[] = R"(<h2 class="list-title">有奖试用</h2>
<div class="prize-list-box clearfix">
{{items}}</div>
<div class="try_cutPage">{{pager}}</div>)";
// The kind slot becomes the class ("goods" or "prize"). Unlike try items, the title paragraph sits
// inside the anchor.
inline constexpr char kItemCard[] =
    "<div class={{kind}}><a href=/free/product/detail/{{id}} target=_blank><span class=pic></span>"
    "<p class=title>{{title}}</p></a><p class=info>￥{{price}} 提供{{copies}}份 "
    "{{applicants}}人申请</p></div>\n";
inline constexpr char kItemCardQuoted[] =
    "<div class=\"{{kind}}\"><a href=\"/free/product/detail/{{id}}\" target=\"_blank\"><span "
    "class=\"pic\"></span><p class=\"title\">{{title}}</p></a><p class=\"info\">￥{{price}} "
    "提供{{copies}}份 {{applicants}}人申请</p></div>\n";
// Takes the place of the whole item list when a page has no products.
inline constexpr char kNoItems[] = "<p class=empty>暂无商品</p>\n";
inline constexpr char kPageLink[] = R"(<a href="{{href}}" class="page">{{n}}</a>)";
inline constexpr char kNextLink[] = R"(<a href="{{href}}" class="next">下一页</a>)";

// The detail body. data-tbbound receives the bindings JSON already escaped for the attribute,
// data-md the product token, and data-pid the id.
inline constexpr char kDetail[] =
    R"(<div class="crumb"><a href="/">首页</a> &gt; <a href="{{dirHref}}">{{dirName}}</a></div>
<div class="product-summary">
{{titleBlock}}
<div class="summary-info">
<p class="amount"><span>下单金额 ￥<em>{{price}}</em></span></p>
<p class="copies">{{copiesBlock}}</p>
<p class="focus"><b>{{followers}}</b>人关注，<b>{{applicants}}</b>人申请</p>
</div>
<div id="applyBox" data-tbbound="{{tbbound}}" data-md="{{md}}" data-pid="{{id}}">
<a href="javascript:;" class="btn-apply">免费申请</a>
</div></div>)";
// The plain title variant has no shop slot; the two shop variants wrap the title in a link to the
// shop address.
inline constexpr char kTitleSummary[] = R"(<div class="summary-title"><h1>{{title}}</h1></div>)";
inline constexpr char kTitleShop[] =
    R"(<div class="goods-name"><a target="_blank" href="{{shop}}">{{title}}<i class="icon-shop"></i></a></div>)";
// Differs from kTitleShop only by the unquoted rel=nofollow attribute.
inline constexpr char kTitleShopNofollow[] =
    R"(<div class="goods-name"><a target="_blank" href="{{shop}}" rel=nofollow>{{title}}<i class="icon-shop"></i></a></div>)";
// The three copies variants differ in their label text and in wrapping the number with em or with
// a strong.strong-text element.
inline constexpr char kCopiesProvided[] = R"(<span>提供份数 <em>{{copies}}</em></span>)";
inline constexpr char kCopiesStrong[] =
    R"(<span>试用份数 <strong class="strong-text">{{copies}}</strong></span>)";
inline constexpr char kCopiesRemaining[] = R"(<span>剩余份数 <em>{{copies}}</em></span>)";

// Used on the passed page in place of the site header.
inline constexpr char kMemberHead[] =
    R"(<div class="member-head">您好，<span>{{account}}</span> | <a href="/">返回首页</a> | <a href="/user/logout">退出登录</a></div>)";
// The wait-list link is built from the memberHost slot over http with a fixed path. The pager
// always shows page 1 out of waitPages.
inline constexpr char kPassedList[] = R"(<div class="coupon-box"><h3>试用通过券活动</h3>
<p>待审核的申请：<a href="http://{{memberHost}}/buyer/join/wait_list//00">查看全部</a></p>
<div class="coupon-pager">当前&nbsp;<label>1</label>/{{waitPages}}&nbsp;页</div></div>
<table class="freegain-table"><thead><tr><th>商品</th><th>名称</th><th>状态</th></tr></thead><tbody>
{{rows}}</tbody></table>)";
// Each row uses the id twice (data-prod and the link) and the title twice (the image title and the
// name cell). The count and the passed state are fixed text.
inline constexpr char kPassedRow[] =
    R"(<tr data-prod="{{id}}"><td class="pic"><a target="_blank" href="/free/product/detail/{{id}}"><img title="{{title}}" width="60" height="60" alt=""></a></td>)"
    R"(<td class="name">{{title}}</td><td><ul class="state"><li>份数 1</li><li class="fc-green bold">已通过,待下单</li></ul></td></tr>)"
    "\n";
// colspan 3 matches the table's three header columns.
inline constexpr char kPassedNone[] = "<tr><td colspan=\"3\">暂无已通过的申请</td></tr>\n";

// A complete page of its own with no site header. The logout link is absolute, built from the root
// slot.
inline constexpr char kWaitList[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>待审核的申请</title></head><body>
<div class="top">您好！<span>{{account}}</span> <a href="{{root}}/user/logout">退出</a></div>
<h3>待审核的试用申请</h3>
<ul class="wait-list">
{{items}}</ul>
<div class="pager">当前&nbsp;<label>{{page}}</label>/{{pages}}&nbsp;页</div>
</body></html>
)";
inline constexpr char kWaitItem[] =
    R"(<li><div class="comment-info"><a href="{{link}}" target="_blank">{{title}}</a></div><span class="state">审核中</span></li>)"
    "\n";

// Passes client_id and redirect_uri on as hidden fields, and the form posts to /oauth/authorize.
inline constexpr char kQqLogin[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>QQ帐号安全登录</title></head><body>
<div class="qq-login"><h2>QQ帐号登录</h2><p class="notice">{{notice}}</p>
<form method="post" action="/oauth/authorize">
<input type="hidden" name="client_id" value="{{clientId}}">
<input type="hidden" name="redirect_uri" value="{{redirect}}">
<p><label for="qqaccount">帐号</label> <input type="text" id="qqaccount" name="account"></p>
<p><input type="submit" id="qqauth" value="授权并登录"></p>
</form></div></body></html>
)";
inline constexpr char kQqClientError[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>QQ帐号安全登录</title></head><body>
<p class="error">100008: client id is not exist</p></body></html>
)";
// When opened as a popup, the script sends the opening window to /user/LoginWindows on mainRoot
// with refhost, then closes itself.
inline constexpr char kQqReturn[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>登录成功</title></head><body>
<p>登录成功，正在返回……</p>
<script type="text/javascript">
if (window.opener) { window.opener.location.href='{{mainRoot}}/user/LoginWindows?refhost={{refhost}}'; window.close(); }
</script></body></html>
)";

inline constexpr char kAdmin[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>模拟站点管理</title></head><body>
<h2>申请记录</h2>
<table border="1" cellpadding="4"><tr><th>账号</th><th>商品</th><th>名称</th><th>状态</th><th></th></tr>
{{rows}}</table></body></html>
)";
// Each row's form posts the account, the product id and back=1 to /admin/pass; the account shows
// in both the cell and the hidden field.
inline constexpr char kAdminRow[] =
    R"(<tr><td>{{account}}</td><td><a href="/free/product/detail/{{id}}">{{id}}</a></td><td>{{title}}</td><td>{{state}}</td>)"
    R"(<td><form method="post" action="/admin/pass"><input type="hidden" name="account" value="{{account}}">)"
    R"(<input type="hidden" name="productid" value="{{id}}"><input type="hidden" name="back" value="1">)"
    R"(<input type="submit" value="标记通过"></form></td></tr>)"
    "\n";

inline constexpr char kShop[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>购物网站</title></head><body><h1>购物网站首页</h1></body></html>
)";
// The title slot fills both the document title and the heading.
inline constexpr char kMessage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{{title}}</title></head><body><h1>{{title}}</h1><p>{{text}}</p></body></html>
)";

} // namespace tpl
} // namespace sim
