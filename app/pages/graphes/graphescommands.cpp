/*
 * Connects buttons of the graphs page to the analyses of its graph form and to the export for
 * Kelvaro. The commands that open an analysis directly follow one sequence: ask for the animation
 * to stop, open it on the form, then ask for a redraw. The zone button is connected in
 * AddZoneMenu, because it needs the menu passed there. Measurements and data are read from the
 * context when a command runs.
 */
#include "app/pages/graphes/graphescommands.h"

#include "app/core/define.h"

#include "app/core/context.h"
#include "app/core/notifier.h"
#include "app/data/mesurerow.h"
#include "app/exchange/linkexports.h"
#include "app/exports/stabilograms.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QMenu>
#include <QComboBox>
#include <QCoreApplication>
#include <QToolButton>

namespace norv::app {

// Being a child of the page, the object is destroyed with it. The context is held by reference and
// must outlive it.
TGraphesCommands::TGraphesCommands(TGraphesPage& page, TContext& context)
    : QObject(&page), page_(page), ctx_(context)
{
    page.fmGraph->MesureTitle = [this](int slot) { return MesureTitle(ctx_.Mesures, ctx_.Data, slot); };
    connect(page.B_Graph_Kelv, &QToolButton::clicked, this, &TGraphesCommands::B_Graph_KelvClick);
    connect(page.B_AnaLat, &QToolButton::clicked, this, [this] {
        emit ctx_.Notifier->animationAsked(false);
        page_.fmGraph->OpenLateralAnalysis();
        emit ctx_.Notifier->redrawAsked();
    });
}

void TGraphesCommands::B_Graph_KelvClick()
{
    if (!ctx_.Data || !ctx_.Mesures)
        return;
    TfmGraph* graph = page_.fmGraph;
    const TKelvaro k = ReadKelvaroPaths();
    // The import folder is prepared before the export writes into it.
    PrepareKelvaroImport(k);
    // A slot counts as shown when its colour is valid; without a SlotColor callback no slot does.
    const auto shown = [graph](int slot) { return graph->SlotColor && graph->SlotColor(slot, 0).isValid(); };
    QString error;
    const QString base =
        ExportStabilograms(k.importPath, *ctx_.Mesures, *ctx_.Data, shown, graph->cbBaseGraph->currentIndex(), &error);
    // An empty base name means the export failed: its error is shown and the program is not
    // started.
    if (base.isEmpty())
        ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
    else
        StartKelvaro(k, base);
}

// Call this once, since another call would connect the zone button again. The button's handler
// keeps the menu pointer, so the menu must live as long as the connection.
QAction* TGraphesCommands::AddZoneMenu(QMenu* menu, QAction* before)
{
    auto* seven = new QAction("Analyse 7 zones", menu);
    seven->setObjectName("pop7zones");
    seven->setProperty("Tag", 7);
    menu->insertAction(before, seven);
    connect(seven, &QAction::triggered, this, &TGraphesCommands::Pop7ZonesClick);
    connect(page_.B_AnaZone, &QToolButton::clicked, this, [this, menu] { B_AnaZoneClick(menu); });
    return seven;
}

void TGraphesCommands::B_AnaZoneClick(QMenu* menu)
{
    QToolButton* zones = page_.B_AnaZone;
    if (BrandId != kBrandTwoZones) {
        // The menu opens at the button's lower left corner. popup returns at once, so stopping the
        // animation is left to the entry chosen.
        menu->popup(zones->mapToGlobal(QPoint(0, zones->height())));
        return;
    }
    emit ctx_.Notifier->animationAsked(false);
    page_.fmGraph->OpenDyn2Zones();
    emit ctx_.Notifier->redrawAsked();
}

void TGraphesCommands::Pop12ZonesClick()
{
    emit ctx_.Notifier->animationAsked(false);
    page_.fmGraph->OpenZoneAnalysis(12);
    emit ctx_.Notifier->redrawAsked();
}

void TGraphesCommands::Pop10ZonesClick()
{
    emit ctx_.Notifier->animationAsked(false);
    page_.fmGraph->OpenZoneAnalysis(10);
    emit ctx_.Notifier->redrawAsked();
}

void TGraphesCommands::Pop7ZonesClick()
{
    emit ctx_.Notifier->animationAsked(false);
    page_.fmGraph->OpenZoneAnalysis(7);
    emit ctx_.Notifier->redrawAsked();
}

} // namespace norv::app
