/*
 * Shows one recorded item enlarged in a modal dialog. ShowZoom stores the identifier and the mode,
 * then runs the dialog; the paint callback reads both back and asks the library for the picture.
 * Resizing recomputes the drawing area through DrawingSize, so the proportions follow the variant
 * held in EditionState.
 */
#include "app/tools/multistep/zoomdyn.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/theme.h"
#include "app/tools/multistep/stepbox.h"
#include "app/widgets/picturemenu.h"

#include <QPainter>
#include <QResizeEvent>

namespace norv::app {

TfmZoomDyn::TfmZoomDyn(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmZoomDyn");
    setWindowTitle("Zoom");
    pbDessin1 = new TStepPicture(this);
    pbDessin1->setObjectName("pbDessin1");
    pbDessin1->setCursor(Qt::CrossCursor);
    pbDessin1->OnPaint = [this](QPainter& p) { pbDessin1Paint(p); };
    PopPaintBox = new TPictureMenu(this);
    PopPaintBox->Menu->setObjectName("PopPaintBox");
    PopPaintBox->Attach(pbDessin1);
    resize(WalkwayVariant() ? 1024 : 600, 600);
    ApplyFormStyle(this);
}

int TfmZoomDyn::ShowZoom(std::int32_t id, int mode)
{
    Id = id;
    Mode = mode;
    if (WalkwayVariant())
        resize(1024, height());
    return exec();
}

// The full height is tried first, and the width takes over when the result would be too wide: a
// client of 1024 by 600 with ratio 3 would need 1800 pixels across, so the drawing becomes 1024 by
// 341.
QSize TfmZoomDyn::DrawingSize(QSize client, int variant)
{
    // A walkway is three times (variant 4: twice) as wide as high; a step is square.
    const int ratio = variant == kVariantWalkway ? 3 : variant == kVariantShortWalkway ? 2 : 1;
    const int h = client.height(), w = client.width();
    if (h * ratio <= w)
        return {h * ratio, h};
    return {w, w / ratio};
}

void TfmZoomDyn::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QSize s = DrawingSize(event->size(), EditionState);
    pbDessin1->setGeometry((width() - s.width()) / 2, 0, s.width(), s.height());
}

void TfmZoomDyn::pbDessin1Paint(QPainter& painter)
{
    const QRect area = pbDessin1->rect();
    painter.fillRect(area, Qt::black);
    DrawInto(painter, area, [this] {
        return Mode == 1 ? Library().DrawStepDyn(3, Id) : Library().DrawWalkLU(Id, 1);
    });
}

} // namespace norv::app
