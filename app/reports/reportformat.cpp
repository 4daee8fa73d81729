/*
 * Writes numbers as text with a chosen decimal sign and rounds to whole numbers. A display format
 * is matched and not passed to the C library; only its precision is used.
 */
#include "app/reports/reportformat.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace norv::app {

namespace {

QString withDecimal(QString text, QChar decimal)
{
    text.replace('.', decimal);
    return text;
}

} // namespace

QString FormatValue(const QString& format, double value, QChar decimal)
{
    static const QRegularExpression shape(QStringLiteral("^%(\\d{0,2})(?:\\.(\\d{1,2}))?f$"));
    const auto m = shape.match(format);
    // Infinities and NaN also take this way out, whatever the format.
    if (!m.hasMatch() || !std::isfinite(value))
        return FloatText(float(value), decimal);
    // "%5.1f" writes 12.34 as "12.3", and "%5f" as "12.34".
    const int precision = m.captured(2).isEmpty() ? 2 : m.captured(2).toInt();
    // The C library rounds the exact binary value, so a true tie goes to even.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
    return withDecimal(QString::fromLatin1(buffer), decimal);
}

QString FloatText(float value, QChar decimal)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value);
    return withDecimal(QString::fromLatin1(buffer, int(end.ptr - buffer)), decimal);
}

long long RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double rest = value - floor;
    if (rest > 0.5)
        return static_cast<long long>(floor) + 1;
    if (rest < 0.5)
        return static_cast<long long>(floor);
    // An exact half: 2.5 has the even floor 2 and stays there, while -2.5 has the odd floor -3 and
    // goes up to -2.
    const auto low = static_cast<long long>(floor);
    return low % 2 == 0 ? low : low + 1;
}

} // namespace norv::app
