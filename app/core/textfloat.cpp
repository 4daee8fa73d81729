#include "app/core/textfloat.h"

#include "platform/os/paths.h"

namespace norv::app {

namespace {
// Plain decimal notation with `separator`: sign, digits, one separator, exponent; nothing else.
bool convert(const QString& text, QChar separator, double* value)
{
    QString t = text.trimmed();
    if (separator != '.' && t.contains('.'))
        return false;
    t.replace(separator, '.');
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok;
}

[[noreturn]] void refuse(const QString& text)
{
    throw ConvertError(QString("'%1' n'est pas une valeur numérique correcte").arg(text).toStdString());
}
} // namespace

float TextToFloat(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const QChar separator = os::decimalSeparator();
    double value = 0;
    if (convert(text, separator, &value))
        return float(value);
    QChar other;
    for (const QChar c : text)
        if (c < '0' || c > '9') {
            other = c;
            break;
        }
    if (other.isNull())
        return 0;
    // Only the other usual separator stands for the decimal one: "6x0" is no number.
    if (other != '.' && other != ',')
        refuse(text);
    QString replaced = text;
    replaced.replace(other, separator);
    if (!convert(replaced, separator, &value))
        refuse(text);
    return float(value);
}

} // namespace norv::app
