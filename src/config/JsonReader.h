#pragma once
// A tolerant JSON reader: objects become QVariantMap, arrays QVariantList,
// strings QString, numbers qulonglong / qlonglong / double, true and false
// bool, null an invalid QVariant.
//
// Tolerances: commas between members and elements are optional and extra
// commas are skipped; whatever follows the first value is ignored; a number
// that does not convert becomes 0 of its type. A text that fails anywhere
// (including nesting deeper than 512 objects and arrays) yields an empty map
// when it starts with "{", an empty list when it starts with "[", and an
// invalid QVariant otherwise.

#include <QString>
#include <QVariant>

namespace json {

QVariant parse(const QString &text);

} // namespace json
