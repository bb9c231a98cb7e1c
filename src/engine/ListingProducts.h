#pragma once
// The products of one listing area, as the area's split yields them.

#include <QString>
#include <QStringList>

namespace engine {

struct ListingProducts
{
    // Number of pieces the split produced, the text before the first product
    // marker included (what the log reports as the page's product total).
    int pieceCount = 0;
    // Valid six-digit product ids in page order, up to the first invalid one.
    QStringList ids;
    // An invalid id ended the page after `ids`; invalidId is that id.
    bool invalid = false;
    QString invalidId;
};

} // namespace engine
