/*
 * Reads through a QSqlQuery on the default database connection and uses only the first row's murl
 * column.
 */
#include "engine/ImportedLinks.h"

#include <QSqlQuery>
#include <QVariant>

namespace engine {

bool readImportedLinks(QStringList *links)
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("select murl from tbexcelpath")) || !query.next())
        return false;
    *links = query.value(0).toString().split(QLatin1Char('&'));
    return true;
}

} // namespace engine
