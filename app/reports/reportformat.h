#pragma once
// Numbers as the reports write them: display formats of the "%w.pf" kind (two decimals when the
// precision is left out), the shortest text of a plain float, and rounding with halves to even.
#include <QChar>
#include <QLocale>
#include <QString>

namespace norv::app {

// The value through a format "%[width][.precision]f"; ties of the digit kept go to even. A format of
// any other shape writes the shortest text. Leading blanks of the width are dropped.
QString FormatValue(const QString& format, double value, QChar decimal = QLocale().decimalPoint().front());

// The shortest text that reads back as the same float.
QString FloatText(float value, QChar decimal = QLocale().decimalPoint().front());

// The nearest integer, halves to the even neighbour.
long long RoundHalfEven(double value);

} // namespace norv::app
