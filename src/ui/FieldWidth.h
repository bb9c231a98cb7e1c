#pragma once
// Number fields wide enough for their largest value: a row layout may
// squeeze a line edit below the width of what it holds ("1000" shown as
// "000"); a field fitted here never gets narrower than its widest number.

class QLineEdit;

namespace ui {

// The width the field needs to show a number of that many digits whole, in
// its own font and style (frame, padding, text margins).
int numberFieldWidth(const QLineEdit *field, int digits);

// Makes numberFieldWidth the field's minimum width.
void fitNumberField(QLineEdit *field, int digits);

} // namespace ui
