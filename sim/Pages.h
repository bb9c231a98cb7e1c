#pragma once
// Every page of the simulated site. The page templates live together in
// Pages.cpp; the functions here fill them from the site's data.

#include "ListingQuery.h"
#include "SimTypes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

namespace sim {
namespace pages {

// The addresses that pages link to.
struct Links
{
    QString root;       // trial-site root, no trailing slash
    QString memberHost; // host:port of the wait-list pages
    QString shopHome;   // shopping-site home, trailing slash
};

// Fills "{{key}}" placeholders in one pass; inserted values are not scanned.
QString fill(const char *tpl, std::initializer_list<QPair<const char *, QString>> values);
// Escapes text for HTML content and attribute values.
QString esc(const QString &text);

QString login();
QString loginFailed();
QString loginBoxError();
QString emptyLoginBox();
QString home(const QString &account);
ListingStyle listingStyle(const ListingQuery &query, int page);

QString listing(const ListingQuery &query, const QList<Product> &items, int page, int pageCount,
                bool withPager, const QString &account);
QString detail(const Product &product, const QString &account, const QList<Binding> &bindings,
               const Links &links);
QString passedList(const QString &account, const QList<Product> &passed, int waitPages, const Links &links);
QString waitList(const QString &account, const QList<Product> &items, int page, int pageCount,
                 const Links &links);
QString qqLogin(const QString &clientId, const QString &redirectUri, const QString &notice);
QString qqClientError();
QString qqReturn(const QString &mainRoot, const QString &refhost);
// Every application with the product it names, and a button to mark it passed.
QString admin(const QList<QPair<Application, Product>> &applications);
QString shop();
QString notFound();
QString errorPage(int status);
QString busy(); // the site's HTML error page where JSON was expected

} // namespace pages
} // namespace sim
