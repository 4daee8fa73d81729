/*
 * Puts windows and filters behind the analysis page's tool buttons. The constructor wires the
 * buttons and the notifier's signals, while the calculations window can be lent then or later
 * through ConnectCalculs. The window handlers check the current slot, run a modal window in its
 * own scope, and then redraw; several also hold the animation or change display switches around
 * it. One posturology filter state serves the two filter buttons, the coupling view and the
 * calculations window, and it changes through SetPostFilter.
 */
#include "app/pages/analyse/analysetools.h"

#include "app/core/displayswitches.h"
#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/analysiscontrols.h"
#include "app/core/normes.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/data/datamodule.h"
#include "app/data/mesurerow.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analysepage.h"
#include "app/tools/compgrids/calculs.h"
#include "app/tools/derks/derks.h"
#include "app/tools/mosaic/mosaiq.h"
#include "app/tools/scan/anascan.h"
#include "app/tools/scan/anascan2.h"
#include "app/tools/walk/butterfly.h"
#include "app/tools/walk/spaciotemp.h"
#include "app/widgets/toolpanel.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QToolButton>
#include <utility>

namespace norv::app {

namespace {
// Red sits in the lowest byte and blue in the third, so 0xFF8000 gives red 0, green 128, blue 255.
QColor windowsColour(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
} // namespace

// The page becomes the QObject parent and deletes this object with itself, so the connections made
// here end no later than the page.
TAnalyseTools::TAnalyseTools(TAnalysePage& page, TContext& context, TfmCalculs* calculs)
    : QObject(&page), page_(page), ctx_(context)
{
    // The page alone has no window behind the butterfly button: these tools bring it.
    page.B_Ana_But->setEnabled(true);
    connect(page.B_Ana_But, &QToolButton::clicked, this, &TAnalyseTools::B_Ana_ButClick);
    page.B_Derks->setEnabled(true);
    connect(page.B_Derks, &QToolButton::clicked, this, &TAnalyseTools::B_DerksClick);
    page.B_Ana_Scan->setEnabled(true);
    connect(page.B_Ana_Scan, &QToolButton::clicked, this, [this] { B_Ana_ScanClick(); });
    connect(ctx_.Notifier, &TNotifier::scanAfterRecordingAsked, this, [this] { B_Ana_ScanClick(true); });
    connect(page.B_SpacioTemp, &QToolButton::clicked, this, &TAnalyseTools::B_SpacioTempClick);
    for (QToolButton* b : {page.B_Ana_Filtre1, page.B_Ana_Filtre2})
        connect(b, &QToolButton::clicked, this, [this, b] { B_FiltreClick(b); });
    // Captures loaded anew come unfiltered from the library: the filter that is down applies to them.
    connect(ctx_.Notifier, &TNotifier::mesureLoaded, this, [this](char kind) {
        // The filter buttons already show the right state here, so only the view is told; with no
        // filter down there is nothing to apply.
        if (kind == 'C' && postFilter_ != 0)
            page_.fmAnaDravo->SetFilter(postFilter_);
    });
    page.btMos->setEnabled(true);
    connect(page.btMos, &QToolButton::clicked, this, &TAnalyseTools::btMosClick);
    connect(ctx_.Notifier, &TNotifier::analysisControlsChanged, this, [this](const AnalysisControls& c) {
        // Kept because the mosaic needs the tab later, when its button is clicked.
        seqTab_ = c.seqTab;
        page_.btMos->setVisible(c.mos);
    });
    connect(ctx_.Notifier, &TNotifier::switchesRestoreAsked, this, [this] {
        ctx_.Lib().Config(kSwitchCoPTracePlate, page_.cbGaitLine->isChecked());
        ctx_.Lib().Config(kSwitchPhaseBar, page_.cbPhase->isChecked());
    });
    connect(ctx_.Notifier, &TNotifier::loadDone, this, [this] { page_.ResetZoom(); });
    if (calculs)
        ConnectCalculs(*calculs);
}

void TAnalyseTools::ConnectCalculs(TfmCalculs& calculs)
{
    // A second connection would open the window twice for one click, so only the first call has an
    // effect.
    if (calculsConnected_)
        return;
    calculsConnected_ = true;
    calculs.SetModel(ctx_.Mesures);
    calculs.Database = ctx_.Data ? ctx_.Data->DB : QString();
    CalculsHost& calc = calculs.Host;
    calc.normeId = [](int slot) { return Normes ? Normes->NormeId(slot) : 0; };
    calc.slotColour = [this](int slot) {
        // A negative colour means the slot has none to convert, and grey stands in for it.
        const std::int32_t c = page_.fmAnaDravo->GetSlotColor(slot, 0);
        return c < 0 ? QColor(Qt::gray) : windowsColour(c);
    };
    calc.filterKind = [this] { return postFilter_; };
    calc.applyFilter = [this](int kind) { SetPostFilter(kind); };
    calc.heightCaption = [] { return QStringLiteral("Taille"); };
    QToolButton* calcButton = page_.B_Calcul;
    calcButton->setEnabled(ctx_.Mesures && ctx_.Mesures->IsLoaded(ctx_.Mesures->CurSlot));
    // The guarded pointer turns null if the window is destroyed before this object, and the click
    // then does nothing.
    connect(calcButton, &QToolButton::clicked, this, [this, sheet = QPointer<TfmCalculs>(&calculs)] {
        if (!sheet)
            return;
        sheet->ShowModal();
        emit ctx_.Notifier->redrawAsked();
    });
}

void TAnalyseTools::SetPostFilter(int kind)
{
    // Values other than 1 and 2 count as no filter: 3 becomes 0, which releases both buttons.
    // Setting the buttons from code emits no clicked signal, so B_FiltreClick is not entered
    // again.
    postFilter_ = kind == 1 || kind == 2 ? kind : 0;
    page_.B_Ana_Filtre1->setChecked(postFilter_ == 1);
    page_.B_Ana_Filtre2->setChecked(postFilter_ == 2);
    page_.fmAnaDravo->ApplyFilter(postFilter_);
    if (FilterChanged)
        FilterChanged(postFilter_);
}

void TAnalyseTools::B_FiltreClick(QToolButton* sender)
{
    // The button has already toggled when this runs. Clicking the one that is down therefore gives
    // 0, and clicking the other gives its Tag and releases the first.
    SetPostFilter(sender->isChecked() ? sender->property("Tag").toInt() : 0);
}

void TAnalyseTools::B_Ana_ButClick()
{
    TMesures& m = *ctx_.Mesures;
    if (!m.IsLoaded(m.CurSlot))
        return;
    {
        TfmButterfly butterfly(m, m.CurView == PageDetail, ctx_.Window);
        butterfly.exec();
    }
    m.Redraw(m.CurView);
}

void TAnalyseTools::B_DerksClick()
{
    TMesures& m = *ctx_.Mesures;
    if (!m.IsLoaded(m.CurSlot) || m.Slots[m.CurSlot].TypeMes != 'D') {
        ui::messageBox("Measure shoud be Dynamique to proceed", "Derks Calculation", ui::Buttons::Ok,
                       ui::Icon::Information);
        return;
    }
    // The hold is released after the window's scope closes; a return added in between would leave
    // the animation held.
    emit ctx_.Notifier->animationHeld(true);
    {
        TfmDerks derks(m, ctx_.Data ? ctx_.Data->DB : QString(), ctx_.Window);
        derks.ShowModal();
    }
    emit ctx_.Notifier->animationHeld(false);
    m.Redraw(m.CurView);
}

void TAnalyseTools::B_Ana_ScanClick(bool acquire)
{
    TMesures& m = *ctx_.Mesures;
    // The scan's file lies in the media field that a static measurement leaves free.
    if (m.Slots[m.CurSlot].Handle <= 0 || m.Slots[m.CurSlot].TypeMes != 'S' || !ctx_.Data)
        return;
    // The exchange comes first so that the stored Ctrl click is used up even when a scan is asked
    // for after a recording. The keyboard is consulted only for a plain click.
    const bool manual = std::exchange(ctx_.CtrlClick, false)
                        || (!acquire && (QApplication::keyboardModifiers() & Qt::ControlModifier));
    emit ctx_.Notifier->animationHeld(true);
    LibraryApi& lib = ctx_.Lib();
    // Overlays are off while either scan window is open and are set to 1 afterwards, whatever
    // their state was before.
    lib.Config(kSwitchOverlays, 0);
    if (manual && !acquire) {
        TfmAnaScan2 window(m, ctx_.Window);
        window.ShowModal();
    } else {
        TfmAnaScan window(m, *ctx_.Data, ctx_.Window);
        window.ShowModal(acquire);
    }
    lib.Config(kSwitchOverlays, 1);
    emit ctx_.Notifier->animationHeld(false);
    emit ctx_.Notifier->redrawAsked();
}

void TAnalyseTools::btMosClick()
{
    TMesures& m = *ctx_.Mesures;
    if (!m.IsLoaded(m.CurSlot))
        return;
    // The animation is stopped here, not held, and this method does not start it again.
    emit ctx_.Notifier->animationAsked(false);
    LibraryApi& lib = ctx_.Lib();
    for (int s : {kSwitchHeelLines, kSwitchPositionGuide, kSwitchPhaseBar})
        lib.Config(s, 0);
    // Read before the window opens, because showFoot can select another slot while it runs.
    const char kind = m.Slots[m.CurSlot].TypeMes;
    {
        MosaicHost host;
        host.sequenceTab = seqTab_;
        host.rightFootDown = page_.B_RightFoot->isChecked();
        host.showFoot = [this](int foot) {
            // Checking a button from code does not run its click handler, so the slot is selected
            // explicitly. If foot 2 is asked for with the right button already down, the current
            // measurement is simply shown again.
            if (foot == 1 && page_.B_RightFoot->isChecked()) {
                page_.B_LeftFoot->setChecked(true);
                page_.SelectFootSlot();
            } else if (foot == 2 && page_.B_LeftFoot->isChecked()) {
                page_.B_RightFoot->setChecked(true);
                page_.SelectFootSlot();
            } else {
                emit ctx_.Notifier->showCurrentMesure();
            }
        };
        host.stored = [this](int pk, int recording) { emit ctx_.Notifier->measurementStored(pk, recording); };
        TfmMosaiq mosaic(m, host, ctx_.Window);
        mosaic.ShowModal(QCoreApplication::applicationName() + " - " + MesureTitle(&m, ctx_.Data, m.CurSlot));
    }
    // The switches cleared above get their values back from the display state and the phase box,
    // except that heel lines stay at 0 for a coupled capture.
    if (kind != 'C')
        lib.Config(kSwitchHeelLines, ctx_.Display.AnaTalonSwitch);
    lib.Config(kSwitchPositionGuide, ctx_.Display.AnaPosSwitch);
    lib.Config(kSwitchPhaseBar, page_.cbPhase->isChecked());
    emit ctx_.Notifier->redrawAsked();
}

void TAnalyseTools::B_SpacioTempClick()
{
    TMesures& m = *ctx_.Mesures;
    if (m.Slots[m.CurSlot].TypeMes != 'T')
        return;
    emit ctx_.Notifier->animationHeld(true);
    {
        TfmSpacioTemp table(m, ctx_.Window);
        table.ShowModal(1);
    }
    emit ctx_.Notifier->animationHeld(false);
    emit ctx_.Notifier->redrawAsked();
}

} // namespace norv::app
