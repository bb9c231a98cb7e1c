#pragma once
// The already-applied list: one process-wide list of product links and of
// "name&&link" entries, empty at start, never stored and never shortened.
// The apply loop and the passed-list fetcher append to it; the
// already-applied filter reads it. GUI thread only.

#include <QString>
#include <QStringList>

namespace engine {

QStringList &appliedList();

// An entry of exactly two "&&" parts whose name equals account and whose
// link equals link, both compared in lower case. One-part entries never match.
bool alreadyApplied(const QStringList &list, const QString &link, const QString &account);
// The same against the process-wide list; a match is written to the debug log.
bool alreadyApplied(const QString &link, const QString &account);

// Appends the link, then account + "&&" + link.
void recordApplied(const QString &link, const QString &account);

} // namespace engine
