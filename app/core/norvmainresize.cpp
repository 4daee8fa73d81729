// The main window's layout by its size: the patient page's panels, the acquisition drawing area and
// what sits around it, and the background panel over the comparison windows. The window keeps its
// size while an acquisition runs.
#include "norvmain.h"

#include "define.h"
#include "library.h"
#include "mainlayout.h"
#include "mesures.h"
#include "pagecontrol.h"
#include "uiscale.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

namespace norv::app {

namespace {
// The height stays as it is. A negative width, which the subtractions in layoutPatientPage give in
// a very narrow window, becomes 0.
void setWidth(QWidget* w, int width) { w->resize(std::max(0, width), w->height()); }
} // namespace

void TfmNorvMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

// The pause button's enabled state is the only record that an acquisition is running, so whatever
// enables or disables it also locks or frees the window size.
bool TfmNorvMain::FormCanResize() const { return !B_Pause->isEnabled(); }

bool TfmNorvMain::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the event always goes on to the base class, so the client area and the button
    // still handle it themselves.
    if (watched == client_ && event->type() == QEvent::Resize) {
        layoutClient();
    } else if (watched == B_Pause && event->type() == QEvent::EnabledChange) {
        // The size holds while an acquisition runs (the pause button is enabled only then).
        if (FormCanResize()) {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else {
            // Equal minimum and maximum sizes stop the user from resizing. The other branch puts
            // Qt's own default limits back.
            setFixedSize(size());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmNorvMain::FormResize()
{
    // The window can get resize events before Mesures exists or while closing. FormShow calls this
    // method again at its end, so the first layout does not depend on those events.
    if (Closing || !Mesures)
        return;
    const double s = UiScale(this);
    const int W = width();
    const int H = height();
    layoutPatientPage(W, s);

    const auto slot = size_t(Mesures->CurSlot);
    DrawingAreaInput in;
    in.window = QSize(W, H);
    in.acqInfosWidth = P_AcqInfos->width();
    in.top = pDessin1->y();
    in.kind = Mesures->TypeMes[slot];
    in.slotEmpty = Mesures->Handle[slot] == 0;
    in.variant = EditionState;
    // The library is asked for a size only when the slot holds a handle; an empty slot passes 0.
    in.bytesPerImage = Mesures->Handle[slot] != 0 ? Library().Size(Mesures->Handle[slot]) : 0;
    in.scale = s;
    const QRect area = DrawingArea(in);
    pDessin1->setGeometry(area.x(), area.y(), std::max(0, area.width()), std::max(0, area.height()));
    const AroundDrawing around =
        PlaceAroundDrawing(area, B_Podoscope->size(), P_AcqInfos->height(), W, EditionState, s);
    vwPreview->move(around.preview);
    B_Podoscope->move(around.podoscope);

    // The height of the cut panel depends on the interface scale, so it is worked out again here.
    if (Mesures->CurView == PageCompare)
        setFondAligned(false);
}

void TfmNorvMain::layoutPatientPage(int windowWidth, double s)
{
    const PatientColumns columns = PatientPanels(windowWidth, s);
    setWidth(P_Pat1, columns.width);
    setWidth(P_Pat2, columns.width);
    P_Pat3->setGeometry(columns.rightLeft, P_Pat3->y(), std::max(0, columns.width), P_Pat3->height());
    P_Pat4->setGeometry(columns.rightLeft, P_Pat4->y(), std::max(0, columns.width), P_Pat4->height());

    const int pat1 = P_Pat1->width();
    // Placed from the right edge inwards: lPatDossier is measured from T_NO, so T_NO must move
    // first. With a panel 400 wide, T_NO 60 wide and a scale of 1, T_NO lands at 332.
    T_NO->move(pat1 - T_NO->width() - Scaled(8, s), T_NO->y());
    lPatDossier->move(T_NO->x() - lPatDossier->width() - Scaled(6, s), lPatDossier->y());
    setWidth(T_Pat_Use, pat1 - T_Pat_Use->x() - Scaled(8, s));
    setWidth(T_Nom, pat1 - T_Nom->x() - Scaled(10, s));
    setWidth(T_Prenom, T_Nom->width());
    for (QWidget* w : {static_cast<QWidget*>(T_LieuNais), static_cast<QWidget*>(T_Prof), static_cast<QWidget*>(T_Pied)})
        setWidth(w, T_Pat_Use->width());
    setWidth(T_Adresse, P_Pat3->width() - Scaled(16, s));
    // Keeps the right margin at 8 scaled units: with P_Pat3 400 wide, T_Adresse gets 384, and
    // T_Ville at 100 gets 292 and ends at 392.
    setWidth(T_Ville, T_Adresse->width() - T_Ville->x() + Scaled(8, s));
    setWidth(TM_Note, P_Pat2->width() - Scaled(16, s));
}

int TfmNorvMain::compareFondHeight() const { return PC_PAGE->TabHeight() + Scaled(76, UiScale(this)); }

void TfmNorvMain::setFondAligned(bool aligned)
{
    // The flag is kept because later resizes of the client area reach layoutClient through
    // eventFilter and must repeat the same arrangement.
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
    // With a tab height of 24 and a scale of 1, the panel takes 100 and TB_CompVert the remaining
    // 700 of an 800 high client area. In an area lower than 100, the panel takes it all and
    // TB_CompVert gets height 0.
    const int height = std::min(r.height(), compareFondHeight());
    P_Fond->setGeometry(0, 0, r.width(), height);
    TB_CompVert->setGeometry(0, height, TB_CompVert->sizeHint().width(), r.height() - height);
}

} // namespace norv::app
