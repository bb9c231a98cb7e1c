#include "ui/FieldWidth.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace ui {
namespace {

// QLineEdit's own gap between its contents rectangle and the text, each side.
const int kLineEditHorizontalMargin = 2;
// Room for the text cursor behind the last digit.
const int kCursorWidth = 1;

} // namespace

int numberFieldWidth(const QLineEdit *field, int digits)
{
    const QFontMetrics metrics = field->fontMetrics();
    int digitWidth = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        digitWidth = std::max(digitWidth, metrics.horizontalAdvance(QLatin1Char(digit)));
    const QMargins text = field->textMargins();
    const QMargins contents = field->contentsMargins();
    const int width = digitWidth * digits + 2 * kLineEditHorizontalMargin + kCursorWidth + text.left() +
                      text.right() + contents.left() + contents.right();
    const int height = metrics.height() + text.top() + text.bottom() + contents.top() + contents.bottom();

    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    return field->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), field)
        .width();
}

void fitNumberField(QLineEdit *field, int digits)
{
    // The application's style sheet decides padding and frame.
    field->ensurePolished();
    field->setMinimumWidth(numberFieldWidth(field, digits));
}

} // namespace ui
