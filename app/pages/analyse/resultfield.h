#pragma once
// A read-only result field of the analysis views: the value right-aligned.
#include <QLineEdit>

namespace norv::app {

inline QLineEdit* ResultField(const QString& name, QWidget* parent, int maxWidth = 90)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(maxWidth);
    return e;
}

} // namespace norv::app
