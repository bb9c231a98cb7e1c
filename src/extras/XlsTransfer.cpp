/*
 * Encodes a worksheet into the record the .xls reader process writes, and decodes and checks it on
 * the program's side. Each record starts with begin()'s header of magic number, version and kind.
 * A refusal then carries a UTF-8 reason; a sheet carries its used range and then its cells, each
 * led by a 1 byte, with the list closed by a 0 byte. Both kinds end with the end mark, and
 * readSheet() rejects any record that strays from this layout.
 */
#include "extras/XlsTransfer.h"

#include "extras/WorkbookReader.h"

#include <QDataStream>
#include <QIODevice>

namespace xls_transfer {
namespace {

constexpr quint32 kMagic = 0x4b584c53; // "KXLS"
constexpr quint32 kEnd = 0x444f4e45;   // "DONE"
constexpr quint16 kVersion = 1;
constexpr quint8 kRefused = 0;
constexpr quint8 kSheet = 1;
constexpr int kMaxReasonBytes = 4096;

void begin(QDataStream &stream, quint8 kind)
{
    // Both ends pin the stream version so that each field is encoded the same way in the two
    // programs.
    stream.setVersion(QDataStream::Qt_5_15);
    stream << kMagic << kVersion << kind;
}

bool fail(QString *error, const QString &text)
{
    // error may be null when the caller only needs the yes or no.
    if (error)
        *error = text;
    return false;
}

} // namespace

bool writeRefusal(QIODevice &out, const QString &reason)
{
    QDataStream stream(&out);
    begin(stream, kRefused);
    // 1024 UTF-16 units take at most 4096 UTF-8 bytes, so the reason stays within the size
    // readSheet() accepts.
    stream << reason.left(kMaxReasonBytes / 4).toUtf8() << kEnd;
    return stream.status() == QDataStream::Ok;
}

bool writeSheet(QIODevice &out, const WorkbookReader &reader)
{
    QDataStream stream(&out);
    begin(stream, kSheet);
    const int firstRow = reader.firstRow();
    const int firstColumn = reader.firstColumn();
    const int rowCount = reader.rowCount();
    stream << qint32(firstRow) << qint32(firstColumn) << qint32(rowCount);
    for (int row = firstRow; row < firstRow + rowCount; ++row) {
        // The reader reports no last column, so each row is probed out to the format's widest
        // column.
        for (int column = firstColumn; column <= kMaxColumns; ++column) {
            const WorkbookCell cell = reader.cell(row, column);
            // A string cell is kept even when its text is empty; other cells with no text are left
            // out.
            if (cell.text.isEmpty() && !cell.isString)
                continue;
            stream << quint8(1) << qint32(row) << qint16(column) << quint8(cell.isString ? 1 : 0)
                   << cell.text.toUtf8();
        }
        // Checking once per row stops writing to a refused device without going through every
        // remaining cell.
        if (stream.status() != QDataStream::Ok)
            return false;
    }
    stream << quint8(0) << kEnd;
    return stream.status() == QDataStream::Ok;
}

bool readSheet(const QByteArray &record, Sheet *sheet, QString *error)
{
    QDataStream stream(record);
    stream.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    quint16 version = 0;
    quint8 kind = 0xff;
    stream >> magic >> version >> kind;
    if (stream.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return fail(error, QStringLiteral("the reader's answer is not a record"));
    quint32 end = 0;
    if (kind == kRefused) {
        QByteArray reason;
        stream >> reason >> end;
        // atEnd() makes any bytes after the end mark count as damage.
        if (stream.status() != QDataStream::Ok || end != kEnd || !stream.atEnd() ||
            reason.size() > kMaxReasonBytes)
            return fail(error, QStringLiteral("the reader's refusal is damaged"));
        // A sound refusal still makes the read fail, with the reader's reason as the error.
        return fail(error, reason.isEmpty() ? QStringLiteral("refused") : QString::fromUtf8(reason));
    }
    if (kind != kSheet)
        return fail(error, QStringLiteral("the reader's answer is of an unknown kind"));

    qint32 firstRow = 0, firstColumn = 0, rowCount = 0;
    stream >> firstRow >> firstColumn >> rowCount;
    // The count is bounded as kMaxRows - firstRow + 1 only after firstRow is known to be at most
    // kMaxRows, so no sum can overflow; a firstRow of 65536 allows a count of 1 only.
    if (stream.status() != QDataStream::Ok || firstRow < 1 || firstColumn < 1 || rowCount < 1 ||
        firstColumn > kMaxColumns || firstRow > kMaxRows || rowCount > kMaxRows - firstRow + 1)
        return fail(error, QStringLiteral("the reader's used range is outside the sheet"));
    sheet->firstRow = firstRow;
    sheet->firstColumn = firstColumn;
    sheet->rowCount = rowCount;
    // Cells from an earlier read are dropped before filling.
    sheet->cells = SheetCells();
    // Starting at 0 lets the first cell pass the order test, since every valid row is at least 1.
    qint32 lastRow = 0;
    qint16 lastColumn = 0;
    for (;;) {
        quint8 more = 0;
        stream >> more;
        // The marker byte may only be 0 or 1.
        if (stream.status() != QDataStream::Ok || more > 1)
            return fail(error, QStringLiteral("the reader's cell list is damaged"));
        if (!more)
            break;
        qint32 row = 0;
        qint16 column = 0;
        quint8 isString = 0;
        QByteArray text;
        stream >> row >> column >> isString >> text;
        if (stream.status() != QDataStream::Ok || isString > 1 || text.size() > kMaxCellBytes)
            return fail(error, QStringLiteral("a cell of the reader's answer is damaged"));
        // Cells come in reading order, each once, inside the used range.
        const bool inRange =
            row >= firstRow && row < firstRow + rowCount && column >= firstColumn && column <= kMaxColumns;
        // Strictly increasing (row, column) pairs refuse duplicates: (3,5) after (3,5) fails,
        // while (4,1) after (3,5) passes.
        const bool inOrder = row > lastRow || (row == lastRow && column > lastColumn);
        if (!inRange || !inOrder)
            return fail(error, QStringLiteral("a cell of the reader's answer is outside the sheet"));
        lastRow = row;
        lastColumn = column;
        const QString value = QString::fromUtf8(text);
        const bool added =
            isString ? sheet->cells.addString(row, column, value) : sheet->cells.addOther(row, column, value);
        // A false from the add methods is reported as running out of kept cells.
        if (!added)
            return fail(error, QStringLiteral("the worksheet has more cells than are kept"));
    }
    stream >> end;
    if (stream.status() != QDataStream::Ok || end != kEnd || !stream.atEnd())
        return fail(error, QStringLiteral("the reader's answer does not end where it should"));
    // finish() runs only once the whole record, end mark included, has checked out.
    sheet->cells.finish();
    return true;
}

} // namespace xls_transfer
