/*
 * Turns the page's filter field texts into yes-or-no answers for one product: list fields become
 * pieces through filterPieces and number fields become integers through readNumber. Each check
 * writes its own skip line before answering no. passesContentFilters chains the checks and stops
 * at the first failure, so only that check logs.
 */
#include "engine/ApplyFilters.h"

#include <QDebug>

namespace engine {
namespace {

// Some non-empty piece of the list occurs in text, ignoring case.
bool containsAnyPiece(const QString &text, const QString &listText)
{
    const QStringList pieces = filterPieces(listText);
    for (const QString &piece : pieces) {
        // Empty pieces are skipped, so a trailing "*" as in "a*" (pieces "a" and "") matches only
        // on "a".
        if (!piece.isEmpty() && text.contains(piece, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QStringList filterPieces(const QString &text)
{
    // Example: " x * y* " gives "x", "y" and an empty last piece.
    QStringList pieces = text.trimmed().split(QLatin1Char('*'));
    for (QString &piece : pieces)
        piece = piece.trimmed();
    return pieces;
}

int readNumber(const QString &text)
{
    // toInt fails on anything that is not a whole number, so "12.5" or "12元" read as 0.
    return text.trimmed().toInt(nullptr, 10);
}

bool idExcluded(const QString &link, const QString &excludeIdText)
{
    const QStringList pieces = filterPieces(excludeIdText);
    for (const QString &piece : pieces) {
        // A suffix match: excluding "123" also excludes a link ending in "0123".
        if (!piece.isEmpty() && link.endsWith(piece, Qt::CaseInsensitive)) {
            qDebug().noquote() << QStringLiteral("guolv_id_sonext") << link;
            return true;
        }
    }
    return false;
}

bool priceInRange(const QString &price, int low, int high)
{
    if (price.isEmpty())
        return true;
    const int value = readNumber(price);
    // Both bounds are exclusive: with low 10 and high 100, "10" and "100" fail and "50" passes; a
    // non-numeric price reads 0 and fails unless low is negative.
    if (low < value && value < high)
        return true;
    qDebug().noquote() << QStringLiteral("价格不再此区间 因此退出%1").arg(price);
    return false;
}

bool titleExcluded(const QString &title, const QString &excludeText)
{
    if (title.isEmpty() || !containsAnyPiece(title, excludeText))
        return false;
    qDebug().noquote() << QStringLiteral("paichu_") + title + QStringLiteral("soquit");
    return true;
}

bool titleWanted(const QString &title, const QString &wantedText)
{
    if (wantedText.trimmed().isEmpty())
        return true;
    if (!title.isEmpty() && containsAnyPiece(title, wantedText))
        return true;
    qDebug().noquote() << QStringLiteral("zhi_") + title + QStringLiteral("soquit");
    return false;
}

bool copiesAllowed(bool limitOn, const QString &fenshu, const QString &limitText)
{
    // Strictly more: with a limit of "5", a product with 5 copies is skipped and one with 6
    // passes.
    if (!limitOn || readNumber(fenshu) > readNumber(limitText))
        return true;
    qDebug().noquote() << QStringLiteral("保留的份数%1低于设置的数量,因此采集下一个").arg(fenshu);
    return false;
}

bool applicantsAllowed(bool limitOn, const QString &renshu, const QString &limitText)
{
    // Strictly fewer: with a limit of "20", 20 applicants are skipped and 19 pass.
    if (!limitOn || readNumber(renshu) < readNumber(limitText))
        return true;
    qDebug().noquote() << QStringLiteral("申请人数%1不低于设置的数量,因此采集下一个").arg(renshu);
    return false;
}

bool passesContentFilters(const ProductDetail &detail, const ContentFilterInputs &inputs)
{
    if (inputs.priceOn && !priceInRange(detail.price, inputs.priceLow, inputs.priceHigh))
        return false;
    if (inputs.excludeOn && titleExcluded(detail.title, inputs.excludeText))
        return false;
    if (inputs.wantedOn && !titleWanted(detail.title, inputs.wantedText))
        return false;
    // These two checks take their own tick box and answer yes when it is off.
    return copiesAllowed(inputs.copiesOn, detail.fenshu, inputs.copiesLimit) &&
           applicantsAllowed(inputs.applicantsOn, detail.renshu, inputs.applicantsLimit);
}

} // namespace engine
