#pragma once
// What the content filters read from the trial page when a product's detail
// page has been read: the switches, the fields' texts and the price bounds.

#include <QString>

namespace engine {

struct ContentFilterInputs
{
    bool priceOn = false; // show/keyword_price is 1
    int priceLow = 0;     // bounds read when the run started
    int priceHigh = 0;
    bool excludeOn = false; // show/keyword_pai is 1
    QString excludeText;    // "申请时排除的关键字:"
    bool wantedOn = false;  // show/keyword_zhi is 1
    QString wantedText;     // "只申请关键字的商品:"
    bool copiesOn = false;  // "只保留份数" ticked
    QString copiesLimit;
    bool applicantsOn = false; // "只保留人数" ticked
    QString applicantsLimit;
};

} // namespace engine
