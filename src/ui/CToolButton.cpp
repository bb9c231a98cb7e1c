/*
 * Builds a tool-bar tile from an icon label stacked over a clickable MyLabel, and shows the tile's
 * state only through the alpha of the palette's window brush. setTileAlpha replaces the whole
 * palette with the tile colour at the given alpha, and the enter, leave, press and release
 * handlers switch between the three alphas. Both a click on the text label and a mouse release on
 * the tile emit myToolClicked. paintEvent draws nothing itself; it reshapes the widget mask, and
 * autoFillBackground paints the palette colour inside it.
 */
#include "ui/CToolButton.h"

#include "ui/MyLabel.h"

#include <QBitmap>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
const QColor kTileColour(255, 193, 37);
const int kCornerRadius = 5;
} // namespace

CToolButton::CToolButton(const QString &iconPath, QWidget *parent, int tileHeight)
    : QWidget(parent), m_tileHeight(tileHeight)
{
    auto *iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("toolIcon"));
    const QPixmap icon(iconPath);
    iconLabel->setPixmap(icon);
    // Fixed to the pixmap's own size so the layout neither stretches nor squeezes the icon.
    iconLabel->setFixedSize(icon.size());

    m_textLabel = new MyLabel(this);
    connect(m_textLabel, &MyLabel::clicked, this, &CToolButton::myToolClicked);

    auto *layout = new QVBoxLayout(this);
    // Tight margins so that an icon of about 44 pixels and a line of text
    // fit the tool bar's 70 pixels.
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(iconLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_textLabel, 0, Qt::AlignHCenter);

    setTileAlpha(kIdleAlpha);
    setAutoFillBackground(true);
    setFixedHeight(m_tileHeight);
    setMouseTracking(true);
}

void CToolButton::setText(const QString &text)
{
    m_textLabel->setText(text);
}

int CToolButton::tileAlpha() const
{
    // Reads back the alpha last set by setTileAlpha, e.g. 120 while the mouse is over the tile.
    return palette().color(QPalette::Window).alpha();
}

void CToolButton::setTileAlpha(int alpha)
{
    QColor colour = kTileColour;
    colour.setAlpha(alpha);
    // A fresh palette rather than a copy of the current one, so only this one brush is set on the
    // tile.
    QPalette tilePalette;
    tilePalette.setBrush(QPalette::Window, QBrush(colour)); // every colour group
    setPalette(tilePalette);
}

void CToolButton::enterEvent(QEvent *)
{
    setTileAlpha(kHoverAlpha);
}

void CToolButton::leaveEvent(QEvent *)
{
    setTileAlpha(kIdleAlpha);
}

void CToolButton::mousePressEvent(QMouseEvent *)
{
    setTileAlpha(kPressedAlpha);
}

void CToolButton::mouseReleaseEvent(QMouseEvent *)
{
    setTileAlpha(kHoverAlpha);
    emit myToolClicked();
}

void CToolButton::paintEvent(QPaintEvent *)
{
    QBitmap shape(size());
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
    painter.end();
    // The mask is rebuilt at every paint, so it follows size changes; pixels outside the rounded
    // rectangle are not shown and take no mouse events.
    setMask(shape);
}
