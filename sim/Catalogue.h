#pragma once
// The products of the simulated site, generated from a seed: the same seed
// always gives the same ids, titles, numbers, tokens and markup variants.

#include "ListingQuery.h"
#include "SimTypes.h"

#include <QHash>
#include <QList>

namespace sim {

class Catalogue
{
public:
    explicit Catalogue(const Options &options);

    int pageSize() const { return m_pageSize; }
    // All products of a directory, in the directory's own order.
    QList<Product> products(Directory dir) const;
    // Null product (empty id) when unknown.
    Product product(const QString &id) const;
    bool contains(const QString &id) const { return m_index.contains(id); }
    // Replaces the product with the same id; false when there is none.
    bool update(const Product &product);

    // Every product of a listing, in listing order.
    QList<Product> listing(const ListingQuery &query) const;
    // One page (from 1) of a listing; empty past the last page.
    QList<Product> page(const ListingQuery &query, int page) const;
    // Number of pages of a listing; at least 1.
    int pageCount(const ListingQuery &query) const;

private:
    void generate(const Options &options);

    int m_pageSize;
    QList<Product> m_products;
    QHash<QString, int> m_index;
};

} // namespace sim
