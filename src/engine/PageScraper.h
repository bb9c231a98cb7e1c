#pragma once
// Reading listing pages and product links. The site's pages are read by
// cutting the HTML text at literal markers (ConfigSk::textBetween), never as
// a tree. Every routine is linear in the length of its input and never fails:
// a missing marker gives 0, an empty text or no product.
//
// dirType is the directory kind (dir/type): 0 赚红包, 1 人气试用, 2 精品试用,
// 3 有奖试用; other values read like 0.

#include "engine/ListingProducts.h"

#include <QString>
#include <QStringList>

namespace engine {

// The number of listing pages to visit: the link text of the last
// `class="page">` link, read as a base-10 integer, capped by the page limit
// ("只采集前") when limitOn is set (limitText trimmed, not a number = 0).
// 0 when no count can be read or the result is below 1.
int parsePageCount(const QString &html, bool limitOn, const QString &limitText);

// Begin and end markers of the listing area of a directory kind. Kinds 0
// and 1 end their area at either form of the product-list comment, with two
// blanks or with one before 产品列表; the two-blank form is looked for first.
QString listingAreaBegin(int dirType);
QStringList listingAreaEnds(int dirType);
// The listing area of a listing page: the text between the kind's begin
// marker and the first of its end markers found after it, without double
// quotes and trimmed; "" when a marker is missing.
QString listingArea(const QString &html, int dirType);

// The marker that starts each product inside a listing area.
QString productMarker(int dirType);
// Splits a listing area into products and reads each product's id, stopping
// at the first id that is not six decimal digits. Writes the page's product
// total to the debug log.
ListingProducts splitListingProducts(const QString &area, int dirType);

// True for exactly six ASCII decimal digits ("^[0-9]{6}$").
bool isValidShangid(const QString &id);

// The product id carried by a product link: the text after "detail/", else
// after "productId=", up to the end of the link; "" when there is none.
// Whatever follows the id (a query) stays with it.
QString shangid(const QString &link);

} // namespace engine
