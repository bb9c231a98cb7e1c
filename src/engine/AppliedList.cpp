#include "engine/AppliedList.h"

#include <QDebug>

namespace engine {
namespace {

const QString kJoin = QStringLiteral("&&");

} // namespace

QStringList &appliedList()
{
    static QStringList list;
    return list;
}

bool alreadyApplied(const QStringList &list, const QString &link, const QString &account)
{
    const QString wantedLink = link.toLower();
    const QString wantedAccount = account.toLower();
    for (const QString &entry : list) {
        const int join = entry.indexOf(kJoin);
        if (join < 0 || entry.indexOf(kJoin, join + kJoin.size()) >= 0)
            continue; // not exactly two parts
        if (entry.left(join).toLower() == wantedAccount &&
            entry.mid(join + kJoin.size()).toLower() == wantedLink)
            return true;
    }
    return false;
}

bool alreadyApplied(const QString &link, const QString &account)
{
    if (!alreadyApplied(appliedList(), link, account))
        return false;
    qDebug().noquote() << QStringLiteral("该url和用户名已经申请过因此不再申请%1,%2").arg(link, account);
    return true;
}

void recordApplied(const QString &link, const QString &account)
{
    appliedList() << link << account + kJoin + link;
}

} // namespace engine
