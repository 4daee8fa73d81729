// The main window's side of the comparison page: the comparison frame and its windows, the page's
// commands, the two comparison grids and the calculation sheet of the analysis page.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/normes.h"
#include "app/data/datamodule.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/tools/compgrids/calculs.h"
#include "app/pages/comparaison/compare.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/tools/compgrids/podocomp.h"
#include "app/tools/compgrids/postcomp.h"
#include "app/reports/print.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/toolpanel.h"
#include "platform/db/query.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QToolButton>

namespace norv::app {

namespace {

QColor windowsColour(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The coupling view's filter, as the calculation sheet last applied it.
int gPostFilter = 0;

} // namespace

void TfmNorvMain::connectCompare()
{
    TMesures& m = *Mesures;
    TComparaisonPage* page = TS_Compare;
    TfmCompare* frame = page->fmCompare;
    frame->SetModel(&m);
    CompareHost& host = frame->Host;
    // The frame starts right of the vertical bar: the windows take the width that is left.
    host.mainSize = [this, page] {
        return frameGeometry().size() - QSize(page->TB_CompVert->isVisible() ? page->TB_CompVert->width() : 0, 0);
    };
    host.toolbarHeight = [page] { return page->TB_Compare->height(); };
    host.tabHeight = [this] { return compareFondHeight() - 76; };
    host.verticalDown = [page] { return page->B_Vertical->isChecked(); };
    host.horizontalDown = [page] { return page->B_Horizontal->isChecked(); };
    host.closing = [this] { return Closing; };
    host.drawSlot = [this](QPainter& painter, const QRect& area, int slot) {
        TS_Detail->fmAnalyse->DrawMesure(painter, area, slot, false);
    };
    host.lineSwitches = [this](char kind) {
        if (kind == 'S' && EditionState == 3)
            return std::pair{false, false};
        return std::pair{TS_Detail->cbGaitLine->isChecked(), TS_Detail->cbMaxLine->isChecked()};
    };
    host.showCurrentMesure = [this] { ShowCurrentMesure(); };
    host.setAnimation = [this](bool on) { SetAnimation(on); };
    host.popMesure = [this] { return PopMesure; };

    m.Views.openChild = [frame](int slot) { frame->OpenChild(slot); };
    m.Views.freeChild = [frame](int slot) { frame->FreeChild(slot); };
    m.Views.paintCompareChild = [frame](int slot) { frame->PaintChild(slot); };
    m.Views.compLoadEnabled = [page] { page->B_Comp_Load->setEnabled(true); };

    connect(page->B_Vertical, &QToolButton::clicked, frame, &TfmCompare::TileVertical);
    connect(page->B_Horizontal, &QToolButton::clicked, frame, &TfmCompare::TileHorizontal);
    connect(page->B_Comp_Load, &QToolButton::clicked, this, &TfmNorvMain::B_LoadClick);
    connect(page->B_Comp_Print, &QToolButton::clicked, this, [this] {
        SetAnimation(false);
        if (F_Print)
            F_Print->PrintMesures(0);
        RedrawActivePage();
    });
    connect(page->B_PostComp, &QToolButton::clicked, this, &TfmNorvMain::B_PostCompClick);
    connect(page->B_PodoComp, &QToolButton::clicked, this, &TfmNorvMain::B_PodoCompClick);
    for (QToolButton* b : {page->B_Comp_Prem_Img, page->B_Comp_Img_Prec, page->B_Comp_Img_Suiv, page->B_Comp_Last_Img})
        connect(b, &QToolButton::clicked, this, [this, b] { StepImageClick(b->property("Tag").toInt() - 1); });
    connect(page->B_Comp_Anime, &QToolButton::toggled, this, [this](bool on) { SetAnimation(on); });

    // The calculation sheet of the coupled captures, from the analysis page.
    if (fmCalculs) {
        fmCalculs->SetModel(&m);
        fmCalculs->Database = F_Data ? F_Data->DB : QString();
        CalculsHost& calc = fmCalculs->Host;
        calc.normeId = [](int slot) { return Normes ? Normes->NormeId(slot) : 0; };
        calc.slotColour = [this](int slot) {
            const std::int32_t c = TS_Detail->fmAnaDravo->GetSlotColor(slot, 0);
            return c < 0 ? QColor(Qt::gray) : windowsColour(c);
        };
        calc.filterKind = [] { return gPostFilter; };
        calc.applyFilter = [this](int kind) {
            gPostFilter = kind;
            TS_Detail->fmAnaDravo->ApplyFilter(kind);
        };
        calc.heightCaption = [] { return QStringLiteral("Taille"); };
        QToolButton* calcButton = TS_Detail->TB_Analyse->AddButton("B_Calcul", "Calc.", "Calculs");
        connect(calcButton, &QToolButton::clicked, this, [this] {
            fmCalculs->ShowModal();
            RedrawActivePage();
        });
    }
}

CompGridHost TfmNorvMain::compGridHost()
{
    CompGridHost host;
    host.mesureTitle = [this](int slot) { return MesureTitle(slot); };
    host.deliver = [](Report report) {
        if (F_Print)
            F_Print->Deliver(std::move(report));
    };
    host.referential = [this] { return TS_Detail->fmAnaDravo->cbBaseAna->currentIndex(); };
    host.switch24 = [this] { return ctx_.Display.DisplaySwitch24; };
    host.gaitLine = [this] { return TS_Detail->cbGaitLine->isChecked(); };
    host.maxLine = [this] { return TS_Detail->cbMaxLine->isChecked(); };
    host.examWeight = [](int pkExa) {
        if (!F_Data)
            return QString();
        db::Query q(F_Data->DB, "SELECT Poids FROM Examen WHERE PK_Exa = ?");
        q.setParams({pkExa});
        return q.open() && !q.isEmpty() ? q.asString("Poids") : QString();
    };
    return host;
}

void TfmNorvMain::B_PostCompClick()
{
    SetAnimation(false);
    TMesures& m = *Mesures;
    if (ResultLight && m.Slots[1].TypeMes == 'P') {
        const int r = Library().PostComp(MesureTitle(1), MesureTitle(2), m.Slots[1].Handle, m.Slots[2].Handle);
        if (r < 0 || r == 255)
            ui::messageBox(QString::fromUtf8("Les mesures 1 et 2 doivent être deux mesures posturologiques "
                                             "enregistrées pour être comparées."),
                           QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Information);
    } else {
        TfmPostComp window(m, compGridHost(), this);
        window.ShowModal();
    }
    RedrawActivePage();
}

void TfmNorvMain::B_PodoCompClick()
{
    SetAnimation(false);
    {
        TfmPodoComp window(*Mesures, compGridHost(), this);
        window.exec();
    }
    RedrawActivePage();
}

} // namespace norv::app
