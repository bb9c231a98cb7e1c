#pragma once
// The rules that turn the trial page's choices (directory, category, sort
// order, keywords) into listing addresses, and a listing address into the
// address of one of its pages. Plain functions: the trial page keeps the
// chosen values (m_fenleistr, m_paixu_type, m_shouyeurl) and passes them in.
//
// root is the trial-site root: scheme and host, no trailing slash.

#include <QString>
#include <QStringList>

namespace engine {

// ---- directories (dir/type 0..3) -------------------------------------------
constexpr int kDirectoryCount = 4;
// Radio text of a directory: "赚红包", "人气试用", "精品试用", "有奖试用"; "" otherwise.
QString directoryRadioText(int dirType);
// Listing path of a directory: "index6?try", "list", "boutique", "rewardfree";
// "" for any other value (no directory selected).
QString directoryPath(int dirType);

// ---- categories (button-group ids 0..7) ------------------------------------
constexpr int kCategoryCount = 8;
QString categoryRadioText(int id);
// The path a category click puts into m_fenleistr, e.g. "list?category=0104&status=0";
// "" for id 0 ("所有宝贝") and unknown ids, which leave m_fenleistr unchanged.
QString categoryPath(int id);

// ---- sort orders (button-group ids 0..4) -----------------------------------
constexpr int kSortCount = 5;
// The combo box items of a sort row ("网站默认"; "上架时间从长到短", ...).
QStringList sortComboItems(int id);

// What a sort radio click leaves in the two sort members.
struct SortChoice
{
    QString paixuType; // e.g. "sf=4&st=0", or ""
    QString shouyeUrl; // root + "/index6?shouye" for the listing-time sort, else ""
};
// Sort radio id: 1 selects the home listing, 2..4 the meaning of their combo
// item 0 (whatever item the combo box shows), 0 and others nothing.
SortChoice sortRadioChoice(int id, const QString &root);
// A sort combo box changed to index: flips the order of a known sort
// parameter (0 = item 0's order, 1 = item 1's order); other text is kept.
QString swapSortOrder(const QString &paixuType, int index);

// root + "/index6?shouye".
QString homeListingUrl(const QString &root);

// ---- addresses ---------------------------------------------------------------
// The listing address of a run. Sort orders act only on the popular
// directory without a category; directories 2 and 3 always list their own
// folder, whatever category or sort was chosen.
QString listingUrl(const QString &root, const QString &fenleistr, const QString &paixuType,
                   const QString &shouyeUrl, int dirType);

// Whether a run searches by keywords: the only-keyword switch is on, its
// field is not blank and the popular directory (dir/type 1) is chosen.
bool keywordSearchOn(int keywordZhiSwitch, const QString &keywordText, int dirType);
// One search address per keyword: root + "/free/list?keywords=" + keyword,
// the text split at "*", pieces trimmed, empty pieces skipped.
QStringList keywordSearchUrls(const QString &root, const QString &keywordText);

// The address of page `page` of a listing: "?pg=N" after the three bare
// folder addresses, "&pg=N" after every other address.
QString pageUrl(const QString &listingUrl, const QString &root, int page);

// Page 1 of a directory as the detect-newest loop watches it.
QString newestListingUrl(const QString &root, int dirType);

// root + "/free/product/detail/" + id.
QString productLink(const QString &root, const QString &shangid);

} // namespace engine
