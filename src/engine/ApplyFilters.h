#pragma once
// The filters a product passes before the engine applies for it. Plain
// functions over the field texts; each writes its skip to the debug log.
//
// Lists ("*"-separated keywords or ids): the text trimmed, split at "*",
// every piece trimmed and kept, also when empty; empty pieces never match.
// Numbers: the text trimmed, read as a base-10 integer; not a number reads 0.

#include "engine/ContentFilterInputs.h"
#include "engine/ProductDetail.h"

#include <QString>
#include <QStringList>

namespace engine {

QStringList filterPieces(const QString &text);
int readNumber(const QString &text);

// The link ends with one of the excluded ids, ignoring case.
bool idExcluded(const QString &link, const QString &excludeIdText);
// low < price < high; an empty price passes.
bool priceInRange(const QString &price, int low, int high);
// A keyword occurs in the title, ignoring case; an empty title never is.
bool titleExcluded(const QString &title, const QString &excludeText);
// A keyword occurs in the title, ignoring case. A blank keyword text turns
// the filter off (passes); otherwise an empty title never passes.
bool titleWanted(const QString &title, const QString &wantedText);
// Unticked, or more copies than the limit.
bool copiesAllowed(bool limitOn, const QString &fenshu, const QString &limitText);
// Unticked, or fewer applicants than the limit.
bool applicantsAllowed(bool limitOn, const QString &renshu, const QString &limitText);

// The content filters in their order (price range, excluded keywords,
// wanted keywords, copies, applicants); false at the first that fails.
bool passesContentFilters(const ProductDetail &detail, const ContentFilterInputs &inputs);

} // namespace engine
