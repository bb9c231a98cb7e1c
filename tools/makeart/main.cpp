// Draws the program's pictures with QPainter and writes them under the given
// resources folder:
//   icon/sysButton/{min,close}{,_hover,_pressed}  title-bar buttons (PNG, no extension)
//   icon/sysButton/{Laugh,Sad}.ico1               mood faces (PNG)
//   icon/title/{explain,daili,set,jiang,about}.ico tool-bar icons (ICO)
//   logo.ico, image/soft.png                       program logo
//   desktop/icons/{48,128,256}/kestrov.png         the logo for the desktop's icon theme
//   desktop/icons/kestrov.svg                      the same drawing, scalable
// Usage: makeart <resources folder>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

const QColor kWhite(255, 255, 255);

// ARGB32 filled with transparent, so pixels left unpainted stay see-through in the PNG and ICO
// files.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

bool save(const QImage &img, const QString &path, const char *format)
{
    // Creates missing folders first; the format is always given because names such as min_hover
    // have no extension and .ico1 is no known one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!img.save(path, format)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// ---- title-bar buttons (27 x 20, on the blue title bar) ----------------------

enum class ButtonState { Normal, Hover, Pressed };

// One 27 x 20 button picture: a close cross or a minimise bar in one of three states.
QImage sysButton(bool isClose, ButtonState state)
{
    QImage img = blank(27, 20);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Half-pixel offsets put the 26 x 19 rounded box's edges on pixel centres, keeping the
    // antialiased outline sharp.
    const QRectF box(0.5, 0.5, 26, 19);
    // Normal gets no brush, and the box below is drawn only for the other two states, so a normal
    // button shows just its glyph.
    if (state == ButtonState::Hover)
        p.setBrush(isClose ? QColor(232, 17, 35) : QColor(255, 255, 255, 80));
    else if (state == ButtonState::Pressed)
        p.setBrush(isClose ? QColor(150, 10, 20) : QColor(0, 45, 100, 110));
    if (state != ButtonState::Normal) {
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(box, 2, 2);
    }
    // A pressed button's glyph sinks by one pixel.
    const qreal shift = state == ButtonState::Pressed ? 1.0 : 0.0;
    // A 1.8 px pen with round caps; the pressed glyph is slightly dimmer than white.
    QPen pen(state == ButtonState::Pressed ? QColor(225, 235, 245) : kWhite, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    if (isClose) {
        // The cross is centred at (13.5, 10) with arms 4.5 px each way, a 9 x 9 X, moved by shift
        // when pressed.
        const QPointF c(13.5 + shift, 10 + shift);
        p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
        p.drawLine(c + QPointF(-4.5, 4.5), c + QPointF(4.5, -4.5));
    } else {
        // The minimise glyph is a 10 px bar from x 8.5 to 18.5 at y 13.
        p.drawLine(QPointF(8.5 + shift, 13 + shift), QPointF(18.5 + shift, 13 + shift));
    }
    return img;
}

// ---- tool-bar icons (44 x 44): a coloured badge with a white symbol ---------

const int kIcon = 44;

void badge(QPainter &p, const QColor &color)
{
    // Top colour 125% lighter, bottom 110% darker, border 150% darker than the given colour.
    QLinearGradient g(0, 0, 0, kIcon);
    g.setColorAt(0, color.lighter(125));
    g.setColorAt(1, color.darker(110));
    p.setBrush(g);
    p.setPen(QPen(color.darker(150), 1));
    // A 41 x 41 rounded tile inset 1.5 px inside the 44 x 44 icon.
    p.drawRoundedRect(QRectF(1.5, 1.5, kIcon - 3, kIcon - 3), 10, 10);
}

QImage iconImage(const QColor &color, const std::function<void(QPainter &)> &symbol)
{
    QImage img = blank(kIcon, kIcon);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The symbol is drawn after the badge with the painter as the badge left it, so each draw
    // function sets its own pen and brush.
    badge(p, color);
    symbol(p);
    return img;
}

void drawBook(QPainter &p)
{
    p.setPen(QPen(kWhite, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kWhite);
    // Two white quadrilaterals that meet at the spine x = 22, each higher at the outer edge.
    QPolygonF left({{22, 14}, {10, 11}, {10, 31}, {22, 34}});
    QPolygonF right({{22, 14}, {34, 11}, {34, 31}, {22, 34}});
    p.drawPolygon(left);
    p.drawPolygon(right);
    // Lines of text on both pages.
    p.setPen(QPen(QColor(46, 150, 100), 1.4, Qt::SolidLine, Qt::RoundCap));
    // Three lines per page, 4.5 px apart at y 17.5, 22 and 26.5, each slanting towards the spine,
    // in the badge's green.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 17.5 + i * 4.5;
        p.drawLine(QPointF(12.5, y - 0.8), QPointF(19.5, y + 1));
        p.drawLine(QPointF(24.5, y + 1), QPointF(31.5, y - 0.8));
    }
}

void drawPerson(QPainter &p, qreal cx, qreal top, qreal scale, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The head has radius 5 * scale and its centre sits 5 * scale below top.
    p.drawEllipse(QPointF(cx, top + 5 * scale), 5 * scale, 5 * scale);
    QPainterPath body;
    const qreal w = 9.5 * scale, y = top + 12 * scale, h = 12 * scale;
    body.moveTo(cx - w, y + h);
    // The body is a cubic bump 2 * w wide and h tall starting 12 * scale below top: at scale 1, 19
    // px wide and 12 px tall.
    body.cubicTo(cx - w, y, cx + w, y, cx + w, y + h);
    body.closeSubpath();
    p.drawPath(body);
}

void drawPeople(QPainter &p)
{
    // The back figure is drawn first, smaller and translucent, to the right, so the white front
    // figure covers part of it.
    drawPerson(p, 27.5, 9, 0.9, QColor(255, 255, 255, 170));
    drawPerson(p, 17, 12, 1.0, kWhite);
}

void drawGear(QPainter &p)
{
    const QPointF c(22, 22);
    QPainterPath gear;
    const int teeth = 8;
    // 32 points 11.25 degrees apart; in each group of four the first two lie on radius 15 and the
    // next two on 11.5, giving 8 flat-topped teeth.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = 2 * M_PI * i / (teeth * 4);
        const qreal r = (i % 4 == 0 || i % 4 == 1) ? 15.0 : 11.5;
        const QPointF pt = c + QPointF(r * qCos(angle), r * qSin(angle));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 5, 5);
    p.setPen(QPen(kWhite, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kWhite);
    // Cutting the 5 px hole out of the path leaves the badge visible in the gear's centre.
    p.drawPath(gear.subtracted(hole));
}

void drawGift(QPainter &p)
{
    const QColor ribbon(200, 40, 55);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(11, 20, 22, 15), 2, 2); // box
    p.drawRoundedRect(QRectF(9, 15, 26, 6), 2, 2);   // lid
    p.setBrush(ribbon);
    // A vertical and a horizontal ribbon band crossing over box and lid.
    p.drawRect(QRectF(20, 15, 4, 20));
    p.drawRect(QRectF(11, 24.5, 22, 2.5));
    // Bow.
    p.setPen(QPen(kWhite, 2.2));
    p.setBrush(Qt::NoBrush);
    // Two outlined loops sitting on the lid form the bow.
    p.drawEllipse(QRectF(14, 8, 8, 7));
    p.drawEllipse(QRectF(22, 8, 8, 7));
}

void drawInfo(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // A dot above a stem with a short foot at the top left and a wider one at the bottom, drawn as
    // an "i".
    p.drawEllipse(QPointF(22, 12.5), 3.2, 3.2);
    p.drawRoundedRect(QRectF(19.3, 18, 5.4, 15), 2, 2);
    p.drawRoundedRect(QRectF(16.5, 18, 6, 3), 1, 1);
    p.drawRoundedRect(QRectF(16.5, 31, 11, 3), 1, 1);
}

// ---- mood faces (48 x 48) ------------------------------------------------------

QImage face(bool happy)
{
    QImage img = blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient centre sits up and left of the face's centre, giving a highlight; the sad face
    // ends in a duller yellow.
    QRadialGradient g(QPointF(18, 16), 30);
    g.setColorAt(0, QColor(255, 236, 120));
    g.setColorAt(1, happy ? QColor(250, 180, 20) : QColor(235, 185, 60));
    p.setBrush(g);
    p.setPen(QPen(QColor(170, 110, 0), 1.5));
    p.drawEllipse(QPointF(24, 24), 21.5, 21.5);

    const QColor ink(90, 50, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Eyes are upright ovals 14 px apart.
    p.drawEllipse(QPointF(17, 19), 2.6, 3.4);
    p.drawEllipse(QPointF(31, 19), 2.6, 3.4);

    // This pen is used only by the frown; the smile sets its own.
    QPen mouth(ink, 2.4, Qt::SolidLine, Qt::RoundCap);
    if (happy) {
        // The smile is a closed curve filled dark red, drawing an open mouth.
        QPainterPath smile;
        smile.moveTo(13, 27);
        smile.cubicTo(16, 39, 32, 39, 35, 27);
        smile.closeSubpath();
        p.setBrush(QColor(160, 40, 30));
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(smile);
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(mouth);
        QPainterPath frown;
        frown.moveTo(15, 36);
        frown.cubicTo(19, 28, 29, 28, 33, 36);
        p.drawPath(frown);
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 13), QPointF(20, 11)); // sad brows
        p.drawLine(QPointF(35, 13), QPointF(28, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 160, 240));
        QPainterPath tear;
        // Two curves from the top point (33, 23) down to (33, 31) and back form the tear.
        tear.moveTo(33, 23);
        tear.cubicTo(30, 28, 30, 31, 33, 31);
        tear.cubicTo(36, 31, 36, 28, 33, 23);
        p.drawPath(tear);
    }
    return img;
}

// ---- logo (64 x 64): a shopping bag with a tick on a blue tile -----------------

// Drawn in a 64 x 64 box; the painter's scale sets the size.
void drawLogo(QPainter &p)
{
    // Antialiasing is set here since both the scaled images and the SVG paint through this
    // function.
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(110, 190, 245));
    g.setColorAt(1, QColor(35, 115, 205));
    p.setBrush(g);
    p.setPen(QPen(QColor(25, 90, 170), 1.5));
    p.drawRoundedRect(QRectF(1.5, 1.5, 61, 61), 14, 14);

    p.setPen(QPen(kWhite, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half circle as the
    // handle.
    p.drawArc(QRectF(23, 10, 18, 18), 0, 180 * 16); // handle
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // The bag is a trapezoid wider at the bottom, covering the lower end of the handle.
    p.drawPolygon(QPolygonF({{14, 20}, {50, 20}, {53, 52}, {11, 52}}));
    p.setPen(QPen(QColor(35, 125, 215), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{22, 36}, {29, 43}, {42, 29}}));
}

QImage logo(int size = 64)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    // The scale maps the 64 x 64 drawing onto the image: a size of 256 gives a factor of 4.
    p.scale(size / 64.0, size / 64.0);
    drawLogo(p);
    return img;
}

bool saveLogoSvg(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(64, 64));
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle(QStringLiteral("Kestrov"));
    {
        QPainter p;
        if (!p.begin(&svg)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
        drawLogo(p);
    }
    // An empty file counts as a failure.
    return QFileInfo(path).size() > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Defaults to the offscreen platform so no display is needed; a platform the caller set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before any drawing; the usage check follows so the platform is set up either way.
    QGuiApplication app(argc, argv);
    // Exit code 2 is a usage error, 1 is any file that could not be written, 0 is success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeart <resources folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    // The three states with the file suffix each one gets.
    const struct
    {
        const char *suffix;
        ButtonState state;
    } states[] = {
        {"", ButtonState::Normal}, {"_hover", ButtonState::Hover}, {"_pressed", ButtonState::Pressed}};
    // Six files in all: min and close in each state.
    for (const auto &s : states) {
        ok &= save(sysButton(false, s.state), root + "/icon/sysButton/min" + s.suffix, "png");
        ok &= save(sysButton(true, s.state), root + "/icon/sysButton/close" + s.suffix, "png");
    }

    // Small enough to stand over a large caption in a 60-pixel tile.
    const auto small = [](const QImage &img) {
        // 48 x 48 faces come out 28 x 28.
        return img.scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    // Written as PNG data despite the .ico1 name.
    ok &= save(small(face(true)), root + "/icon/sysButton/Laugh.ico1", "png");
    ok &= save(small(face(false)), root + "/icon/sysButton/Sad.ico1", "png");

    // The five tool-bar icons are written as ICO, each a badge colour paired with its symbol.
    ok &= save(iconImage(QColor(46, 160, 110), drawBook), root + "/icon/title/explain.ico", "ico");
    ok &= save(iconImage(QColor(245, 145, 40), drawPeople), root + "/icon/title/daili.ico", "ico");
    ok &= save(iconImage(QColor(95, 115, 145), drawGear), root + "/icon/title/set.ico", "ico");
    ok &= save(iconImage(QColor(230, 70, 80), drawGift), root + "/icon/title/jiang.ico", "ico");
    ok &= save(iconImage(QColor(30, 100, 185), drawInfo), root + "/icon/title/about.ico", "ico");

    // The 64 px logo serves both logo.ico and soft.png.
    const QImage logoImage = logo();
    ok &= save(logoImage, root + "/logo.ico", "ico");
    ok &= save(logoImage, root + "/image/soft.png", "png");
    // Larger logos are drawn again at their own size rather than scaled up from 64 px.
    for (const int size : {48, 128, 256})
        ok &= save(logo(size), root + QStringLiteral("/desktop/icons/%1/kestrov.png").arg(size), "png");
    ok &= saveLogoSvg(root + "/desktop/icons/kestrov.svg");
    // ok holds the result of every save, so one failure anywhere gives 1.
    return ok ? 0 : 1;
}
