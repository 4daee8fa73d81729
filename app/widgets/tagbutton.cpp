/*
 * Makes a captioned tool button and keeps its number as a dynamic property, which a shared handler
 * can read back.
 */
#include "app/widgets/tagbutton.h"

#include <QLayout>
#include <QToolButton>

namespace norv::app {

QToolButton* TagButton(QWidget* parent, QLayout* layout, const char* name, const QString& caption, int tag)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(caption);
    b->setProperty("Tag", tag);
    layout->addWidget(b);
    return b;
}

} // namespace norv::app
