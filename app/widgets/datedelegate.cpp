#include "app/widgets/datedelegate.h"

#include "app/core/define.h"

#include <QDate>

namespace norv::app {

QString TDateDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    // Stored dates may come back as their ISO text.
    const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : QDate::fromString(value.toString(), Qt::ISODate);
    return date.isValid() ? date.toString(ShortDateFormat) : QStyledItemDelegate::displayText(value, locale);
}

} // namespace norv::app
