/*
 * Scales each of the four design measurements separately and hands the new panel to its parent,
 * which then owns and deletes it.
 */
#include "app/widgets/designpanel.h"

#include "app/core/uiscale.h"

namespace norv::app {

QFrame* DesignPanel(QWidget* parent, const char* name, double scale, int left, int top, int width, int height)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setProperty("Tag", 60);
    p->setGeometry(Scaled(left, scale), Scaled(top, scale), Scaled(width, scale), Scaled(height, scale));
    return p;
}

} // namespace norv::app
