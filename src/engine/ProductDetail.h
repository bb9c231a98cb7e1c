#pragma once
// The fields read from one product detail page. All are text: numbers stay as
// the page shows them and are converted only where a filter compares them.

#include <QString>

namespace engine {

struct ProductDetail
{
    QString title;  // product title as the results table shows it
    QString fenshu; // trial copies on offer
    QString renshu; // members who have applied
    QString price;  // integer part of the order amount in yuan
    QString md;     // per-product token the application carries
    QString tbpkid; // id of the shopping-account binding the application carries
};

} // namespace engine
