#pragma once
// The product links that the Excel link import stored for the trial engine.

#include <QStringList>

namespace engine {

// The murl text of the first row of tbexcelpath, split at "&" with the empty
// pieces kept (the text ends with "&", so its last piece is empty). False
// when there is no row or the table cannot be read.
bool readImportedLinks(QStringList *links);

} // namespace engine
