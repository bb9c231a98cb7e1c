// Product detail pages on any text, read without a bound member name and for
// two bound member names (which parses the page's binding JSON).

#include "FuzzInput.h"

#include "engine/DetailPageParser.h"

namespace {

bool quoteFree(const engine::ProductDetail &d)
{
    const QChar quote = QLatin1Char('"');
    return !d.title.contains(quote) && !d.fenshu.contains(quote) && !d.renshu.contains(quote) &&
           !d.price.contains(quote) && !d.md.contains(quote) && !d.tbpkid.contains(quote);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = fuzz::text(data, size);
    for (const QString &member : {QString(), QStringLiteral("tb_alice"), QStringLiteral("淘宝小明")}) {
        const engine::ProductDetail d = engine::parseDetailPage(page, member, fuzz::shopHome());
        FUZZ_EXPECT(quoteFree(d));
        FUZZ_EXPECT(d.title.size() <= 100 && d.fenshu.size() <= 100 && d.renshu.size() <= 100);
        if (!member.isEmpty()) {
            bool ok = false;
            d.tbpkid.toLongLong(&ok, 10);
            FUZZ_EXPECT(d.tbpkid.isEmpty() || ok);
        }
    }
    return 0;
}
