#pragma once
// The site addresses that the seed pages are written with and that the fuzz
// targets hand to the readers.

#include <QString>
#include <QtGlobal>

namespace fuzz {

constexpr quint16 kSitePort = 8421;

inline QString siteRoot()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(kSitePort);
}

inline QString shopHome()
{
    return siteRoot() + QStringLiteral("/shop/");
}

} // namespace fuzz
