/*
 * Keeps the account rows of the users table on the default database connection, and turns stored
 * password values back into clear text on every read. storeUsers adds rows: it locks the database,
 * loads what is stored, and inserts only new user/password pairs in one transaction. addUsers only
 * counts what storeUsers added. readUsersAfter pages through rows by their mid key, so a caller
 * can resume where it stopped.
 */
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
    // Both steps must succeed for a value to count as protected: a strict Base64 decode that
    // yields some bytes, then platform unprotection of those bytes. Any other value is returned
    // unchanged.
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

StoreResult storeUsers(const QList<AccountRecord> &records)
{
    StoreResult result;
    QSqlDatabase database = QSqlDatabase::database();
    const auto refuse = [&](const QSqlError &error) {
        qDebug() << "tbUsers write refused" << error.text();
        result.refused = true;
        result.busy = db::isBusy(error);
        // The rollback discards every insert made so far, so none of them may be reported as
        // added.
        result.added.clear();
        QSqlQuery(database).exec(QStringLiteral("rollback"));
        return result;
    };
    QSqlQuery begin(database);
    // begin immediate takes the write lock before anything is read, so no other writer can add
    // rows between the duplicate check below and the inserts. On failure no transaction is open,
    // hence no rollback here.
    if (!begin.exec(QStringLiteral("begin immediate"))) {
        result.refused = true;
        result.busy = db::isBusy(begin.lastError());
        qDebug() << "tbUsers write refused" << begin.lastError().text();
        return result;
    }
    // Passwords per user, in clear text, because stored values are protected and are compared only
    // after storedPassword. Each new record's password is inserted here as well, which also skips
    // repeats within records itself.
    QHash<QString, QSet<QString>> known;
    QSqlQuery select(database);
    if (!select.exec(QStringLiteral("select muser,mpasswd from %1").arg(table())))
        return refuse(select.lastError());
    while (select.next())
        known[select.value(0).toString()].insert(storedPassword(select.value(1).toString()));
    select.finish();

    QSqlQuery insert(database);
    insert.prepare(QStringLiteral("insert into %1(muser,mpasswd) values(?,?)").arg(table()));
    for (const AccountRecord &record : records) {
        QSet<QString> &passwords = known[record.user];
        if (passwords.contains(record.passwd))
            continue;
        const QByteArray sealed = protectText(record.passwd);
        if (sealed.isEmpty())
            continue;
        insert.bindValue(0, record.user);
        insert.bindValue(1, QString::fromLatin1(sealed));
        if (!insert.exec())
            return refuse(insert.lastError());
        passwords.insert(record.passwd);
        result.added << record;
    }
    insert.finish();
    // A refused commit (a read-only or vanished file) stored nothing.
    QSqlQuery commit(database);
    if (!commit.exec(QStringLiteral("commit")))
        return refuse(commit.lastError());
    return result;
}

QList<AccountRecord> readUsersAfter(qint64 *lastRow, int limit)
{
    QList<AccountRecord> rows;
    QSqlQuery query;
    query.prepare(
        QStringLiteral("select mid,muser,mpasswd from %1 where mid>? order by mid limit ?").arg(table()));
    // Keyset paging. With mids 1, 2, 5 and limit 2, a call from 0 returns rows 1 and 2 and leaves
    // *lastRow at 2; the next call returns row 5. On failure or when no rows come back, *lastRow
    // stays as it was.
    query.addBindValue(*lastRow);
    query.addBindValue(limit);
    if (!query.exec())
        return rows;
    while (query.next()) {
        *lastRow = query.value(0).toLongLong();
        rows << AccountRecord{query.value(1).toString(), storedPassword(query.value(2).toString())};
    }
    return rows;
}

int addUsers(const QList<AccountRecord> &records)
{
    return storeUsers(records).added.size();
}

bool clearUsers(bool *busy)
{
    QSqlQuery query;
    const bool ok = query.exec(QStringLiteral("delete from %1").arg(table()));
    if (busy)
        *busy = !ok && db::isBusy(query.lastError());
    return ok;
}

} // namespace account
