// Inputs with which fuzzing broke a promise of one of the readers, kept as
// regression cases: each row holds the input as the fuzz target got it.

#include "testutil.h"

#include "account/AccountFile.h"

#include <QBuffer>

using Records = QList<account::AccountRecord>;

class TestFuzzFound : public QObject
{
    Q_OBJECT

private slots:
    void accountFileReadsBackAfterExport_data();
    void accountFileReadsBackAfterExport();
};

namespace {

Records readAll(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return account::readAccountFile(buffer);
}

} // namespace

void TestFuzzFound::accountFileReadsBackAfterExport_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("records");
    // Windows GBK writes the euro sign as one byte, GB18030 as two: a line
    // within the line limit can pass it once exported. Such a line is not
    // imported, rather than lost on the next import of the exported file.
    QTest::addRow("GBK euro signs past the limit once exported")
        << QByteArray("user*" + QByteArray(2100, '\x80') + "\r\n") << 0;
    QTest::addRow("GBK euro signs within the limit once exported")
        << QByteArray("user*" + QByteArray(2000, '\x80') + "\r\nnext*1\r\n") << 2;
}

void TestFuzzFound::accountFileReadsBackAfterExport()
{
    QFETCH(QByteArray, file);
    QFETCH(int, records);
    const Records read = readAll(file);
    QCOMPARE(read.size(), records);
    QCOMPARE(readAll(account::accountFileBytes(read)), read);
}

KESTROV_TEST_MAIN(TestFuzzFound)
#include "tst_fuzzfound.moc"
