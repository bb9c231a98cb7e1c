#pragma once
// The form in which the .xls reader process hands a worksheet back to the
// program through its standard output: a checked binary record written
// with QDataStream. Either a refusal with its reason, or the used range and
// every cell with a value, then an end mark. The reading side checks every
// number against the limits of the format and refuses anything else
// (a cut-off record, trailing bytes, a cell outside the range).

#include "extras/SheetCells.h"

#include <QString>

class QIODevice;
class WorkbookReader;

namespace xls_transfer {

// The largest sheet the binary format can hold.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
// The longest cell text the format can hold is 32,767 characters.
constexpr int kMaxCellBytes = 32767 * 4;

struct Sheet
{
    int firstRow = 1;
    int firstColumn = 1;
    int rowCount = 1;
    SheetCells cells;
};

// Writes what an opened reader holds (every cell with a value in the used
// range, columns up to kMaxColumns). False when the device refused bytes.
bool writeSheet(QIODevice &out, const WorkbookReader &reader);
// Writes a refusal.
bool writeRefusal(QIODevice &out, const QString &reason);

// Reads a whole record. False when it is a refusal (*error holds the
// reader's reason) or is not a sound record (*error tells what is wrong).
bool readSheet(const QByteArray &record, Sheet *sheet, QString *error);

} // namespace xls_transfer
