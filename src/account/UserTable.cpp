#include "account/UserTable.h"

#include "config/Database.h"
#include "config/ProtectedText.h"
#include "platform/Platform.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace account {

namespace {

QString table()
{
    return QString::fromLatin1(db::kTableUsers);
}

} // namespace

QString storedPassword(const QString &stored)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    QByteArray plain;
    if (decoded && !decoded.decoded.isEmpty() && platform::unprotectData(decoded.decoded, &plain))
        return QString::fromUtf8(plain);
    return stored;
}

QList<AccountRecord> readUsers()
{
    QList<AccountRecord> rows;
    QSqlQuery query(QStringLiteral("select muser,mpasswd from %1 order by mid").arg(table()));
    while (query.next())
        rows << AccountRecord{query.value(0).toString(), storedPassword(query.value(1).toString())};
    return rows;
}

int addUsers(const QList<AccountRecord> &records)
{
    QHash<QString, QSet<QString>> known;
    for (const AccountRecord &row : readUsers())
        known[row.user].insert(row.passwd);

    QSqlDatabase database = QSqlDatabase::database();
    const bool inTransaction = database.transaction();
    QSqlQuery insert(database);
    insert.prepare(QStringLiteral("insert into %1(muser,mpasswd) values(?,?)").arg(table()));
    int added = 0;
    for (const AccountRecord &record : records) {
        QSet<QString> &passwords = known[record.user];
        if (passwords.contains(record.passwd))
            continue;
        const QByteArray sealed = protectText(record.passwd);
        if (sealed.isEmpty())
            continue;
        insert.bindValue(0, record.user);
        insert.bindValue(1, QString::fromLatin1(sealed));
        if (!insert.exec()) {
            qDebug() << "tbUsers insert failed" << insert.lastError().text();
            continue;
        }
        passwords.insert(record.passwd);
        ++added;
    }
    // A refused commit (a read-only or vanished file) stored nothing.
    if (inTransaction && !database.commit()) {
        qDebug() << "tbUsers commit failed" << database.lastError().text();
        database.rollback();
        return 0;
    }
    return added;
}

bool clearUsers()
{
    QSqlQuery query;
    return query.exec(QStringLiteral("delete from %1").arg(table()));
}

} // namespace account
