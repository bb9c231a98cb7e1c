// Account text files on any bytes: every record read is a trimmed, non-empty
// name and password without "*", and a file exported from the records reads
// back as the same records.

#include "FuzzInput.h"

#include "account/AccountFile.h"

#include <QBuffer>

namespace {

QList<account::AccountRecord> readAll(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return account::readAccountFile(buffer);
}

bool wellFormed(const QString &piece)
{
    return !piece.isEmpty() && piece == piece.trimmed() && !piece.contains(QLatin1Char('*'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<account::AccountRecord> records =
        readAll(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
    for (const account::AccountRecord &record : records)
        FUZZ_EXPECT(wellFormed(record.user) && wellFormed(record.passwd));
    FUZZ_EXPECT(readAll(account::accountFileBytes(records)) == records);
    return 0;
}
