/*
 * Builds the report page from a tool bar and the composer fmPizza, and passes the buttons' clicks
 * on to that composer. The context's measurements and graphs reach it in ContextAttached, and the
 * graphs once more whenever the page is shown. The composer owns the current mode; the four mode
 * buttons mirror it, and ControlsChanged brings both back together when the loaded measurements
 * rule a mode out.
 */
#include "app/pages/rapport/rapportpage.h"

#include "app/core/analysiscontrols.h"
#include "app/core/context.h"
#include "app/core/graphsource.h"
#include "app/core/mesures.h"
#include "app/core/pageindex.h"
#include "app/pages/rapport/pizza.h"
#include "app/widgets/toolpanel.h"

#include <QAction>
#include <QButtonGroup>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

TRapportPage::TRapportPage(double scale, QWidget* parent) : TPage("TS_Rapport", "Rapport", parent)
{
    TB_Rapport = new TToolPanel("TB_Rapport", scale);
    fmPizza = new TfmPizza;
    B_Rapport_Load = TB_Rapport->AddButton("B_Rapport_Load", "Ouvrir", "Ouvrir le modèle");
    B_Rapport_Save = TB_Rapport->AddButton("B_Rapport_Save", "Sauver", "Sauver le modèle");
    B_Rapport_RAZ = TB_Rapport->AddButton("B_Rapport_RAZ", "RAZ", "Remise à zéro");
    B_Rapport_Print = TB_Rapport->AddButton("B_Rapport_Print", "Imprimer", "Imprimer");
    B_Rapport_PrintDown = TB_Rapport->AddButton("B_Rapport_PrintDown", "\u25BE", "Autres impressions");
    PopPrint = new QMenu(this);
    PopPrint->setObjectName("PopPrintRapport");
    popPrintAttach = PopPrint->addAction("Attacher à l'examen");
    popPrintAttach->setObjectName("popPrintAttach");
    const char* hints[4] = {"Mesure active", "Toutes les mesures séparées", "2 Mesures superposées",
                            "Toutes les mesures superposées"};
    auto* modes = new QButtonGroup(this);
    // The group is exclusive, so checking one button releases the others. The id m runs from 0 to
    // 3 while the label shows 1 to 4: button "3" calls SetMode(2).
    for (int m = 0; m < 4; ++m) {
        QToolButton* b = TB_Rapport->AddButton(QStringLiteral("B_Mode%1").arg(m), QString::number(m + 1),
                                               QString::fromUtf8(hints[m]), true);
        modes->addButton(b, m);
        B_Mode[std::size_t(m)] = b;
        connect(b, &QToolButton::clicked, this, [this, m] { fmPizza->SetMode(m); });
    }
    B_Mode[0]->setChecked(true);
    // The composer gets the buttons themselves, so they must exist before this point.
    fmPizza->B_Mode = B_Mode;
    fmPizza->B_Rapport_Print = B_Rapport_Print;
    fmPizza->B_Rapport_PrintDown = B_Rapport_PrintDown;
    connect(B_Rapport_Load, &QToolButton::clicked, this, [this] { fmPizza->LoadTemplate(); });
    connect(B_Rapport_Save, &QToolButton::clicked, this, [this] { fmPizza->SaveTemplate(); });
    connect(B_Rapport_RAZ, &QToolButton::clicked, this, [this] { fmPizza->ClearReport(); });
    connect(B_Rapport_Print, &QToolButton::clicked, this, [this] { fmPizza->PrintReport(); });
    connect(B_Rapport_PrintDown, &QToolButton::clicked, this, [this] {
        // Whether the report can be attached is asked at each opening, so the entry follows the
        // report's state at that moment.
        popPrintAttach->setEnabled(fmPizza->CanAttachReport());
        PopPrint->popup(B_Rapport_PrintDown->mapToGlobal(QPoint(0, B_Rapport_PrintDown->height())));
    });
    connect(popPrintAttach, &QAction::triggered, this, [this] { fmPizza->AttachReport(); });
    Layout()->addWidget(TB_Rapport);
    Dock(fmPizza);
    EndLayout();
}

void TRapportPage::ContextAttached()
{
    fmPizza->Mesures = Ctx().Mesures;
    fmPizza->Graphs = Ctx().Graphs;
    // A page laid out for other measurements is emptied when they change.
    if (Ctx().Mesures)
        connect(Ctx().Mesures, &TMesures::slotsChanged, fmPizza, [this] { fmPizza->ClearReport(); });
}

void TRapportPage::showEvent(QShowEvent* event)
{
    TPage::showEvent(event);
    // Ctx() is read only once the page is attached; a first show may come earlier.
    if (Attached())
        fmPizza->Graphs = Ctx().Graphs;
    fmPizza->FormShow();
}

void TRapportPage::Enter(const PageEntry& entry)
{
    if (entry.switches.kind == 'C' && Attached() && Ctx().Graphs)
        Ctx().Graphs->ClearPosturoChoice();
}

void TRapportPage::MesureShown(int view)
{
    if (view == PageRapport) {
        fmPizza->FormShow();
        fmPizza->LoadThumbnails();
    }
}

void TRapportPage::ControlsChanged(const AnalysisControls& c)
{
    // The first button is greyed in one case only: mode23 holds and mode1 does not. With neither
    // flag it is the one button left enabled.
    B_Mode[0]->setEnabled(c.mode1 || !c.mode23);
    B_Mode[1]->setEnabled(c.mode1);
    B_Mode[2]->setEnabled(c.mode23);
    B_Mode[3]->setEnabled(c.mode23);
    // A mode the loaded measurements no longer allow goes back to the current measurement.
    const int mode = fmPizza->Mode;
    const bool allowed = mode == 0 || (mode == 1 && c.mode1) || (mode >= 2 && c.mode23);
    if (!allowed) {
        // setChecked does not emit clicked, so the composer has to be told separately. With mode 2
        // current and mode23 now false, the button and the composer both return to mode 0.
        B_Mode[0]->setChecked(true);
        fmPizza->SetMode(0);
    }
}

} // namespace norv::app
