#include "engine/AppliedList.h"

#include <QDebug>
#include <QPair>
#include <QSet>

namespace engine {
namespace {

const QString kJoin = QStringLiteral("&&");

// Splits an entry of exactly two "&&" parts into (name, link) in lower case.
bool twoParts(const QString &entry, QPair<QString, QString> *parts)
{
    const int join = entry.indexOf(kJoin);
    if (join < 0 || entry.indexOf(kJoin, join + kJoin.size()) >= 0)
        return false;
    *parts = {entry.left(join).toLower(), entry.mid(join + kJoin.size()).toLower()};
    return true;
}

// The process-wide list grows by two entries for every application of a
// day-long run, and a pass that finds a page already done checks every
// product against it without a pause; a linear scan per check made those
// pages stall the window. The index follows the list as it grows (entries
// are only ever appended) and starts again should the list be cleared or
// replaced.
class AppliedIndex
{
public:
    bool contains(const QStringList &list, const QString &link, const QString &account)
    {
        catchUp(list);
        return m_pairs.contains({account.toLower(), link.toLower()});
    }

private:
    void catchUp(const QStringList &list)
    {
        if (list.size() < m_indexed || (m_indexed > 0 && list.at(m_indexed - 1) != m_lastEntry)) {
            m_pairs.clear();
            m_indexed = 0;
        }
        QPair<QString, QString> parts;
        for (; m_indexed < list.size(); ++m_indexed) {
            if (twoParts(list.at(m_indexed), &parts))
                m_pairs.insert(parts);
        }
        m_lastEntry = list.isEmpty() ? QString() : list.last();
    }

    QSet<QPair<QString, QString>> m_pairs;
    int m_indexed = 0;
    QString m_lastEntry;
};

} // namespace

QStringList &appliedList()
{
    static QStringList list;
    return list;
}

bool alreadyApplied(const QStringList &list, const QString &link, const QString &account)
{
    const QPair<QString, QString> wanted{account.toLower(), link.toLower()};
    QPair<QString, QString> parts;
    for (const QString &entry : list) {
        if (twoParts(entry, &parts) && parts == wanted)
            return true;
    }
    return false;
}

bool alreadyApplied(const QString &link, const QString &account)
{
    static AppliedIndex index;
    if (!index.contains(appliedList(), link, account))
        return false;
    qDebug().noquote() << QStringLiteral("该url和用户名已经申请过因此不再申请%1,%2").arg(link, account);
    return true;
}

void recordApplied(const QString &link, const QString &account)
{
    appliedList() << link << account + kJoin + link;
}

} // namespace engine
