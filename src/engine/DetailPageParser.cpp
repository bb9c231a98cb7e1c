#include "engine/DetailPageParser.h"

#include "config/MarkerText.h"
#include "engine/MarkerScan.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <array>
#include <cmath>
#include <initializer_list>

namespace engine {
namespace {

constexpr int kMaxFieldLength = 100;
constexpr int kShortTitleLength = 15;
constexpr int kShortNumberLength = 10;

// Every begin marker the page is read at, with the end marker searched from
// it. The order of the enum is the order of the table.
enum Marker {
    Md,       // data-md
    Tbpkid,   // first tbpkid of the bindings, without a bound member
    Tbbound,  // the bindings' JSON array, with a bound member
    Price,    // up to the first "." after the marker: 39.90 gives 39
    Title,    // the summary title
    ShopLink, // title fallback: the shop link's text
    Fenshu,   // copies, then two fallbacks
    StrongFenshu,
    LeftFenshu,
    Renshu,
    MarkerCount
};

struct MarkerPair
{
    const char *begin;
    const char *end;
};

constexpr MarkerPair kMarkerPairs[MarkerCount] = {
    {"data-md=\"", "\" data"},        {"tbpkid&quot;:", ","},
    {"data-tbbound=\"", "\" dat"},    {"下单金额 ￥<em>", "."},
    {"summary-title\">", "</h1>"},    {"get=\"_blank\" href=\"", "<i cla"},
    {"n>提供份数 <em>", "</em>"},     {"class=\"strong-text\">", "</strong>"},
    {"<span>剩余份数 <em>", "</em>"}, {"</b>人关注，<b>", "</b>"},
};

// The markers, converted once for the whole run.
struct Markers
{
    QStringList ends;
    MarkerScan scan;

    static QStringList begins()
    {
        QStringList list;
        for (const MarkerPair &pair : kMarkerPairs)
            list << QString::fromUtf8(pair.begin);
        return list;
    }
    static QStringList endList()
    {
        QStringList list;
        for (const MarkerPair &pair : kMarkerPairs)
            list << QString::fromUtf8(pair.end);
        return list;
    }
    Markers() : ends(endList()), scan(begins()) {}
};

const Markers &markers()
{
    static const Markers instance;
    return instance;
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

// A field read at one of several markers in turn: the first marker whose
// text is not empty gives it.
struct Chain
{
    Chain(std::initializer_list<Marker> list)
    {
        for (const Marker marker : list)
            markers[size++] = marker;
    }

    std::array<Marker, 3> markers{};
    int size = 0;
    bool settled = false;
    QString value;
};

// One page being read: where each begin marker was first found (-1: not
// found) and the text read at each, computed once when first asked for.
class PageReading
{
public:
    PageReading(QStringView html, const QString &shopHome) : m_html(html), m_shopHome(shopHome)
    {
        m_at.fill(-1);
    }

    void found(int marker, int at) { m_at[marker] = at; }
    int at(Marker marker) const { return m_at[marker]; }

    // The text of the marker as its field reads it.
    const QString &text(Marker marker)
    {
        if (!m_done[marker]) {
            m_done[marker] = true;
            m_text[marker] = read(marker);
        }
        return m_text[marker];
    }

    // Settles the chain when its value is known: a marker with text, or
    // every marker found (or the page read to its end) without text.
    bool settle(Chain &chain, bool pageDone)
    {
        if (chain.settled)
            return true;
        for (int i = 0; i < chain.size; ++i) {
            const Marker marker = chain.markers[i];
            if (m_at[marker] < 0 && !pageDone)
                return false;
            chain.value = text(marker);
            if (!chain.value.isEmpty())
                break;
        }
        chain.settled = true;
        return true;
    }

private:
    QString between(Marker marker) const
    {
        const Markers &all = markers();
        return markertext::betweenFrom(m_html, m_at[marker], int(all.scan.marker(marker).size()),
                                       all.ends.at(marker));
    }

    QString read(Marker marker) const
    {
        QString text = between(marker);
        switch (marker) {
        case Title:
            return text.remove(QStringLiteral("<h1>"), Qt::CaseInsensitive).trimmed();
        case ShopLink:
            // The shop link: its text follows the shop's home address.
            text = text.remove(m_shopHome + QLatin1Char('>')).trimmed();
            return text.remove(m_shopHome + QLatin1String(" rel=nofollow>")).trimmed();
        case Price:
            return text.trimmed();
        default:
            return text;
        }
    }

    QStringView m_html;
    const QString &m_shopHome;
    std::array<int, MarkerCount> m_at{};
    std::array<bool, MarkerCount> m_done{};
    std::array<QString, MarkerCount> m_text;
};

QString tbpkidFromBindings(QString bound, const QString &boundMember)
{
    bound.replace(QLatin1String("&quot;"), QLatin1String("\""));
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

} // namespace

ProductDetail parseDetailPage(const QString &html, const QString &boundMember, const QString &shopHome)
{
    PageReading page(html, shopHome);
    // One pass finds every begin marker; it stops as soon as each field is
    // settled, so fallback markers that are not needed are not looked for
    // to the end of the page.
    Chain chains[] = {
        {Md},
        {boundMember.isEmpty() ? Tbpkid : Tbbound},
        {Price},
        {Title, ShopLink},
        {Fenshu, StrongFenshu, LeftFenshu},
        {Renshu},
    };
    const auto settleAll = [&](bool pageDone) {
        bool all = true;
        for (Chain &chain : chains)
            all = page.settle(chain, pageDone) && all;
        return all;
    };
    markers().scan.scan(html, [&](int marker, int at) {
        page.found(marker, at);
        return !settleAll(false);
    });
    settleAll(true);

    ProductDetail detail;
    detail.md = chains[0].value;
    if (boundMember.isEmpty())
        detail.tbpkid = chains[1].value;
    else
        detail.tbpkid = tbpkidFromBindings(chains[1].value, boundMember);
    detail.price = chains[2].value;
    detail.title = capped(chains[3].value, kShortTitleLength);
    detail.fenshu = capped(chains[4].value, kShortNumberLength);
    detail.renshu = capped(chains[5].value, kShortNumberLength);
    return detail;
}

QString tbpkidForMember(const QString &html, const QString &boundMember)
{
    const QString begin = markers().scan.marker(Tbbound);
    return tbpkidFromBindings(markertext::between(html, begin, markers().ends.at(Tbbound)), boundMember);
}

} // namespace engine
