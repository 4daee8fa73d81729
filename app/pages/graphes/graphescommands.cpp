#include "app/pages/graphes/graphescommands.h"

#include "app/core/context.h"
#include "app/core/notifier.h"
#include "app/data/mesurerow.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace norv::app {

TGraphesCommands::TGraphesCommands(TGraphesPage& page, TContext& context)
    : QObject(&page), page_(page), ctx_(context)
{
    page.fmGraph->MesureTitle = [this](int slot) { return MesureTitle(ctx_.Mesures, ctx_.Data, slot); };
}

QAction* TGraphesCommands::AddZoneMenu(QMenu* menu, QAction* before)
{
    auto* seven = new QAction("Analyse 7 zones", menu);
    seven->setObjectName("pop7zones");
    seven->setProperty("Tag", 7);
    menu->insertAction(before, seven);
    connect(seven, &QAction::triggered, this, &TGraphesCommands::Pop7ZonesClick);
    QToolButton* zones = page_.B_AnaZone;
    connect(zones, &QToolButton::clicked, menu,
            [menu, zones] { menu->popup(zones->mapToGlobal(QPoint(0, zones->height()))); });
    return seven;
}

void TGraphesCommands::Pop7ZonesClick()
{
    emit ctx_.Notifier->animationAsked(false);
    page_.fmGraph->OpenZoneAnalysis(7);
    emit ctx_.Notifier->redrawAsked();
}

} // namespace norv::app
