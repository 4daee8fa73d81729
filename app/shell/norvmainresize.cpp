// The main window's layout by its size: the pages that follow the window's size, and the background
// panel over the comparison windows. The window keeps its size while an acquisition runs.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/uiscale.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/acquisition/drawingarea.h"
#include "app/pages/comparaison/compare.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/patient/patientpage.h"
#include "app/core/mesures.h"
#include "app/widgets/pagecontrol.h"

#include <QEvent>
#include <QFrame>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

namespace norv::app {

void TfmNorvMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool TfmNorvMain::FormCanResize() const { return !TS_Mesure->B_Pause->isEnabled(); }

bool TfmNorvMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize) {
        layoutClient();
    } else if (TS_Mesure && watched == TS_Mesure->B_Pause && event->type() == QEvent::EnabledChange) {
        // The size holds while an acquisition runs (the pause button is enabled only then). A
        // maximised window holds it already; a fixed size would make the window manager give up
        // the maximised place and leave the window half off the screen.
        if (FormCanResize()) {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            setFixedSize(size());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmNorvMain::FormResize()
{
    if (ctx_.Closing || !Mesures)
        return;
    const double s = UiScale(this);
    const int W = width();
    const int H = height();
    TS_Patient->Relayout(W, s);

    const auto slot = size_t(Mesures->CurSlot);
    DrawingAreaInput in;
    in.window = QSize(W, H);
    in.kind = Mesures->Slots[slot].TypeMes;
    in.slotEmpty = Mesures->Slots[slot].Handle == 0;
    in.variant = EditionState;
    in.bytesPerImage = Mesures->Slots[slot].Handle != 0 ? Library().Size(Mesures->Slots[slot].Handle) : 0;
    in.scale = s;
    TS_Mesure->Relayout(in, W);

    if (Mesures->CurView == PageCompare)
        setFondAligned(false);
}

int TfmNorvMain::compareFondHeight() const { return PC_PAGE->TabHeight() + Scaled(76, UiScale(this)); }

void TfmNorvMain::setFondAligned(bool aligned)
{
    fondAligned_ = aligned;
    layoutClient();
}

void TfmNorvMain::layoutClient()
{
    const QRect r = client_->rect();
    if (fondAligned_) {
        P_Fond->setGeometry(r);
        return;
    }
    const int height = std::min(r.height(), compareFondHeight());
    P_Fond->setGeometry(0, 0, r.width(), height);
    QWidget* bar = TS_Compare->TB_CompVert;
    const int barWidth = bar->sizeHint().width();
    bar->setGeometry(0, height, barWidth, r.height() - height);
    // The comparison windows' workspace runs under the background panel, beside the bar.
    TS_Compare->fmCompare->setGeometry(barWidth, 0, r.width() - barWidth, r.height());
    TS_Compare->fmCompare->lower();
}

} // namespace norv::app
