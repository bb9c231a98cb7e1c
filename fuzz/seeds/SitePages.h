#pragma once
// Seeds from the simulated site: listing pages of every layout, detail pages
// of every markup variant with and without bindings, passed and wait-list
// pages, the site's application answers and binding lists as JSON, and
// account files as the multi-account page exports them.

class SeedWriter;

namespace seeds {

void writeListingPages(SeedWriter &out);
void writeDetailPages(SeedWriter &out);
void writePassedPages(SeedWriter &out);
void writeJsonTexts(SeedWriter &out);
void writeAccountFiles(SeedWriter &out);

} // namespace seeds
