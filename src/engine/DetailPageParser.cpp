#include "engine/DetailPageParser.h"

#include "config/TextBetween.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace engine {
namespace {

constexpr int kMaxFieldLength = 100;
constexpr int kShortTitleLength = 15;
constexpr int kShortNumberLength = 10;

QString between(const QString &html, const char *begin, const char *end)
{
    return config::textBetween(html, QString::fromUtf8(begin), QString::fromUtf8(end));
}

QString capped(const QString &text, int keep)
{
    return text.size() > kMaxFieldLength ? text.left(keep) : text;
}

// A JSON number that is a whole number, as decimal text; "0" for anything
// else. Read as 64 bits: binding ids need not fit 32.
QString jsonIntegerText(const QJsonValue &value)
{
    const double number = value.toDouble(0.5);
    if (!value.isDouble() || std::floor(number) != number || std::fabs(number) >= 9.2e18)
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(number));
}

QString readTitle(const QString &html, const QString &shopHome)
{
    QString title = between(html, "summary-title\">", "</h1>")
                        .remove(QStringLiteral("<h1>"), Qt::CaseInsensitive)
                        .trimmed();
    if (title.isEmpty()) {
        // The shop link: its text follows the shop's home address.
        title = between(html, "get=\"_blank\" href=\"", "<i cla");
        title = title.remove(shopHome + QLatin1Char('>')).trimmed();
        title = title.remove(shopHome + QLatin1String(" rel=nofollow>")).trimmed();
    }
    return capped(title, kShortTitleLength);
}

QString readFenshu(const QString &html)
{
    QString fenshu = between(html, "n>提供份数 <em>", "</em>");
    if (fenshu.isEmpty())
        fenshu = between(html, "class=\"strong-text\">", "</strong>");
    if (fenshu.isEmpty())
        fenshu = between(html, "<span>剩余份数 <em>", "</em>");
    return capped(fenshu, kShortNumberLength);
}

} // namespace

ProductDetail parseDetailPage(const QString &html, const QString &boundMember, const QString &shopHome)
{
    ProductDetail detail;
    detail.md = between(html, "data-md=\"", "\" data");
    if (boundMember.isEmpty())
        detail.tbpkid = between(html, "tbpkid&quot;:", ",");
    else
        detail.tbpkid = tbpkidForMember(html, boundMember);
    // Up to the first "." after the marker: 39.90 gives 39.
    detail.price = between(html, "下单金额 ￥<em>", ".").trimmed();
    detail.title = readTitle(html, shopHome);
    detail.fenshu = readFenshu(html);
    detail.renshu = capped(between(html, "</b>人关注，<b>", "</b>"), kShortNumberLength);
    return detail;
}

QString tbpkidForMember(const QString &html, const QString &boundMember)
{
    const QString bound =
        between(html, "data-tbbound=\"", "\" dat").replace(QLatin1String("&quot;"), QLatin1String("\""));
    qDebug().noquote() << QStringLiteral("tbpstr") << bound;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bound.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return QString();

    QString tbpkid;
    const QJsonArray bindings = document.array();
    for (const QJsonValue &element : bindings) {
        const QJsonObject binding = element.toObject();
        const QString account = binding.value(QLatin1String("tbaccount")).toString();
        qDebug().noquote() << QStringLiteral("accoutstr") << account << boundMember;
        if (account == boundMember)
            tbpkid = jsonIntegerText(binding.value(QLatin1String("tbpkid")));
    }
    return tbpkid;
}

} // namespace engine
