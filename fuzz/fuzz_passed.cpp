// Passed-list pages on any text: every row found has a status and an
// absolute link, and once the rows are in the table a second reading of the
// same page adds none of them again (unless a link holds the key separator).

#include "FuzzInput.h"

#include "passed/PassedPageRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = fuzz::text(data, size);
    const QString root = fuzz::siteRoot();
    const QString user = QStringLiteral("demo01");

    const QList<passed::PassedRow> rows = passed::newPassedRows(page, root, user, QStringList());
    QStringList keys;
    for (const passed::PassedRow &row : rows) {
        FUZZ_EXPECT(!row.status.isEmpty());
        FUZZ_EXPECT(row.link.startsWith(root) && row.link.size() > root.size());
        keys << passed::rowKey(user, row.link);
    }
    // A key whose link holds "&&" itself splits into more than two parts and
    // matches nothing: such a row is taken as new again.
    const QList<passed::PassedRow> again = passed::newPassedRows(page, root, user, keys);
    for (const passed::PassedRow &row : again)
        FUZZ_EXPECT(row.link.contains(QLatin1String("&&")));
    return 0;
}
