/*
 * Connects the comparison page's buttons to the model, the notifier and the comparison windows,
 * and lends the frame and the grid windows the functions they need. Most commands pass through the
 * notifier, so the page does not know who carries them out. Those that open a window or print
 * first stop or hold the animation and ask for a redraw at the end. The model, the notifier and
 * the page's widgets must exist before the constructor runs.
 */
#include "app/pages/comparaison/comparaisoncommands.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/data/datamodule.h"
#include "app/data/mesurerow.h"
#include "app/pages/comparaison/compare.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/reports/print.h"
#include "app/tools/compgrids/podocomp.h"
#include "app/tools/compgrids/postcomp.h"
#include "app/tools/walk/spaciotemp.h"
#include "app/widgets/toolpanel.h"
#include "platform/db/query.h"
#include "platform/ui/msgbox.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QToolButton>

namespace norv::app {

// The page is the parent, so this object and the connections made on it end with the page. The
// lambdas read the page and the context when called, not now, and so follow later changes.
TComparaisonCommands::TComparaisonCommands(TComparaisonPage& page, TContext& context)
    : QObject(&page), page_(page), ctx_(context)
{
    TMesures& m = *ctx_.Mesures;
    TNotifier* notifier = ctx_.Notifier;
    TfmCompare* frame = page.fmCompare;
    frame->SetModel(&m);
    CompareHost& host = frame->Host;
    // The frame starts right of the vertical bar: the windows take the width that is left.
    host.mainSize = [this] {
        // The side bar's width counts only while it is visible: a window 1200 wide with a bar of
        // 40 leaves 1160. Without a main window the size is an empty one.
        const QSize outer = ctx_.Window ? ctx_.Window->frameGeometry().size() : QSize();
        return outer - QSize(page_.TB_CompVert->isVisible() ? page_.TB_CompVert->width() : 0, 0);
    };
    host.toolbarHeight = [this] { return page_.TB_Compare->height(); };
    host.verticalDown = [this] { return page_.B_Vertical->isChecked(); };
    host.horizontalDown = [this] { return page_.B_Horizontal->isChecked(); };
    host.showCurrentMesure = [notifier] { emit notifier->showCurrentMesure(); };
    host.setAnimation = [notifier](bool on) { emit notifier->animationAsked(on); };

    // Undoes the disabling in TComparaisonPage::MesureLoaded, which turns loading off once four
    // windows are open.
    connect(&m, &TMesures::slotUnloaded, this, [this] { page_.B_Comp_Load->setEnabled(true); });
    connect(page.B_Vertical, &QToolButton::clicked, frame, &TfmCompare::TileVertical);
    connect(page.B_Horizontal, &QToolButton::clicked, frame, &TfmCompare::TileHorizontal);
    connect(page.B_Comp_Load, &QToolButton::clicked, notifier, &TNotifier::loadAsked);
    connect(page.B_Comp_Print, &QToolButton::clicked, this, [notifier] {
        emit notifier->animationAsked(false);
        if (F_Print)
            F_Print->PrintMesures(0);
        emit notifier->redrawAsked();
    });
    connect(page.B_PostComp, &QToolButton::clicked, this, &TComparaisonCommands::B_PostCompClick);
    connect(page.B_PodoComp, &QToolButton::clicked, this, &TComparaisonCommands::B_PodoCompClick);
    connect(page.B_SpacioComp, &QToolButton::clicked, this, &TComparaisonCommands::B_SpacioCompClick);
    // The buttons carry Tags 1 to 4, one more than the step expected: Tag 3, the next image, gives
    // step 2.
    for (QToolButton* b : {page.B_Comp_Prem_Img, page.B_Comp_Img_Prec, page.B_Comp_Img_Suiv, page.B_Comp_Last_Img})
        connect(b, &QToolButton::clicked, this, [this, b] { StepImageClick(b->property("Tag").toInt() - 1); });
    // `toggled` also fires when code changes the button, so unchecking it from elsewhere asks for
    // the animation to stop as well.
    connect(page.B_Comp_Anime, &QToolButton::toggled, notifier, &TNotifier::animationAsked);
    connect(page.ViewModes, &QButtonGroup::idClicked, notifier, &TNotifier::viewModeAsked);
    // The buttons show the mode of the slot shown, whichever window made it current.
    connect(notifier, &TNotifier::mesureShown, this, [this] {
        const int mode = ctx_.Mesures->Slots[std::size_t(ctx_.Mesures->CurSlot)].ViewMode;
        // setChecked does not raise idClicked, so showing a slot's mode here does not ask for that
        // mode again. A mode without a button leaves the group as it was.
        if (QAbstractButton* b = page_.ViewModes->button(mode))
            b->setChecked(true);
    });

    GridHost.mesureTitle = [this](int slot) { return MesureTitle(ctx_.Mesures, ctx_.Data, slot); };
    GridHost.deliver = [](Report report) {
        if (F_Print)
            F_Print->Deliver(std::move(report));
    };
    GridHost.referential = [this] { return int(ctx_.Mesures->BaseReferential); };
    GridHost.switch24 = [this] { return ctx_.Display.DisplaySwitch24; };
    GridHost.examWeight = [this](int pkExa) {
        // The weight stays an empty string when there is no data module, when the query fails or
        // when the examination has no row.
        if (!ctx_.Data)
            return QString();
        db::Query q(ctx_.Data->DB, "SELECT Poids FROM Examen WHERE PK_Exa = ?");
        q.setParams({pkExa});
        return q.open() && !q.isEmpty() ? q.asString("Poids") : QString();
    };
}

// Slot 1 alone decides between the two ways: in the light variant a posturology capture there
// sends slots 1 and 2 to the library, and anything else opens the grid window. The redraw follows
// either way.
void TComparaisonCommands::B_PostCompClick()
{
    emit ctx_.Notifier->animationAsked(false);
    TMesures& m = *ctx_.Mesures;
    if (ResultLight && m.Slots[1].TypeMes == 'P') {
        const int r = ctx_.Lib().PostComp(MesureTitle(&m, ctx_.Data, 1), MesureTitle(&m, ctx_.Data, 2),
                                          m.Slots[1].Handle, m.Slots[2].Handle);
        // A negative result or 255 is taken as a refusal of the pair and explained to the user;
        // other results need no message.
        if (r < 0 || r == 255)
            ui::messageBox(QString::fromUtf8("Les mesures 1 et 2 doivent être deux mesures posturologiques "
                                             "enregistrées pour être comparées."),
                           QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Information);
    } else {
        TfmPostComp window(m, GridHost, ctx_.Window);
        window.ShowModal();
    }
    emit ctx_.Notifier->redrawAsked();
}

void TComparaisonCommands::B_PodoCompClick()
{
    emit ctx_.Notifier->animationAsked(false);
    {
        // The block destroys the window before the redraw is asked for.
        TfmPodoComp window(*ctx_.Mesures, GridHost, ctx_.Window);
        window.exec();
    }
    emit ctx_.Notifier->redrawAsked();
}

// Unlike the other commands, this one holds the animation and releases it afterwards. The check on
// the current slot comes before the hold, so an early return cannot leave it held.
void TComparaisonCommands::B_SpacioCompClick()
{
    TMesures& m = *ctx_.Mesures;
    if (m.Slots[m.CurSlot].TypeMes != 'T')
        return;
    emit ctx_.Notifier->animationHeld(true);
    {
        TfmSpacioTemp table(m, ctx_.Window);
        table.ShowModal(2);
    }
    emit ctx_.Notifier->animationHeld(false);
    emit ctx_.Notifier->redrawAsked();
}

// Does nothing on a slot that is not loaded. A step outside 0 to 2 goes to the last image.
void TComparaisonCommands::StepImageClick(int step)
{
    TMesures& m = *ctx_.Mesures;
    const int slot = m.CurSlot;
    if (!m.IsLoaded(slot))
        return;
    // Play is stopped first, or it would move on from the image chosen here.
    emit ctx_.Notifier->animationAsked(false);
    switch (step) {
    case 0: m.FirstImage(slot); break;
    case 1: m.PrevImage(slot); break;
    case 2: m.NextImage(slot); break;
    default: m.LastImage(slot); break;
    }
    m.Redraw(m.CurView);
}

} // namespace norv::app
