#include "extras/WorkbookReader.h"

#include "extras/XlsProcessReader.h"
#include "extras/XlsxReader.h"

#include <QFile>

std::unique_ptr<WorkbookReader> WorkbookReader::create(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray head = file.read(8);
    // The compound file of the binary format (also the envelope of an
    // encrypted .xlsx, which the .xls reader then refuses).
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return std::make_unique<XlsProcessReader>();
    if (head.startsWith("PK"))
        return std::make_unique<XlsxReader>();
    return nullptr;
}
