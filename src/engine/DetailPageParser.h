#pragma once
// Reading a product detail page: the fields that the filters and the
// application need. Linear in the page length; a missing marker leaves its
// field empty, nothing ever fails.

#include "engine/ProductDetail.h"

#include <QString>

namespace engine {

// boundMember: the member name of the shopping account bound to the site
// account (the part of the client-map key after "&&", trimmed), or "".
// shopHome: the shopping site's home address with its trailing slash, which
// the title fallback strips from the shop link's text.
ProductDetail parseDetailPage(const QString &html, const QString &boundMember, const QString &shopHome);

// The tbpkid of the binding whose "tbaccount" equals boundMember in the
// page's data-tbbound JSON array (the last such binding); "" when the
// attribute is missing, is no JSON array or has no such binding.
QString tbpkidForMember(const QString &html, const QString &boundMember);

} // namespace engine
