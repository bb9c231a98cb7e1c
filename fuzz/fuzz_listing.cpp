// Listing pages on any text: the page count, the listing area and the
// product split of every directory kind, and the product id of a link.

#include "FuzzInput.h"

#include "engine/ListingRules.h"
#include "engine/PageScraper.h"

namespace {

void checkProducts(const QString &area, int kind)
{
    const engine::ListingProducts products = engine::splitListingProducts(area, kind);
    FUZZ_EXPECT(products.pieceCount >= 1);
    FUZZ_EXPECT(products.ids.size() <= products.pieceCount - 1);
    for (const QString &id : products.ids) {
        FUZZ_EXPECT(engine::isValidShangid(id));
        FUZZ_EXPECT(engine::shangid(engine::productLink(fuzz::siteRoot(), id)) == id);
    }
    FUZZ_EXPECT(!products.invalid || !engine::isValidShangid(products.invalidId));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = fuzz::text(data, size);

    const int count = engine::parsePageCount(page, false, QString());
    FUZZ_EXPECT(count >= 0);
    // The page-limit field holds whatever the user typed: the first line.
    const int newline = page.indexOf(QLatin1Char('\n'));
    const int limited = engine::parsePageCount(page, true, newline < 0 ? QString() : page.left(newline));
    FUZZ_EXPECT(limited >= 0 && limited <= count);

    // Kinds beyond 0..3 read like 0.
    for (int kind = -1; kind <= 4; ++kind) {
        const QString area = engine::listingArea(page, kind);
        FUZZ_EXPECT(!area.contains(QLatin1Char('"')));
        checkProducts(area, kind);
        checkProducts(page, kind);
    }

    // Imported links are any text.
    const QString id = engine::shangid(page);
    FUZZ_EXPECT(!id.contains(QLatin1Char('"')));
    return 0;
}
