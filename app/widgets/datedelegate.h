#pragma once
// Dates of a list in the program's short-date format, as the record pages show them; other values
// as they are.
#include <QStyledItemDelegate>

namespace norv::app {

class TDateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};

} // namespace norv::app
