#include "app/pages/comparaison/comparaisonpage.h"

#include "app/core/uiscale.h"
#include "app/pages/comparaison/compare.h"
#include "app/widgets/toolpanel.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace norv::app {

TComparaisonPage::TComparaisonPage(double s, QWidget* frameArea, QWidget* parent)
    : TPage("TS_Compare", "Comparaison", parent)
{
    TB_Compare = new TToolPanel("TB_Compare", s);
    TB_Compare->setFixedHeight(Scaled(72, s));
    P_Comp_Dyn = new QWidget;
    P_Comp_Dyn->setObjectName("P_Comp_Dyn");
    auto* modes = new QHBoxLayout(P_Comp_Dyn);
    modes->setContentsMargins(0, 0, 0, 0);
    for (auto [name, hint] : {std::pair{"SpeedButton7", "Durée x Pression"}, {"SpeedButton6", "Durée de contact"}}) {
        auto* b = new QToolButton(P_Comp_Dyn);
        b->setObjectName(name);
        b->setText(hint);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setEnabled(false); // the timing views have no command behind them
        modes->addWidget(b);
    }
    TB_Compare->AddWidget(P_Comp_Dyn);
    Layout()->addWidget(TB_Compare);
    fmCompare = new TfmCompare;
    Dock(fmCompare);
    EndLayout();

    // The side bar sits in the frame, beside the comparison windows under the background panel.
    TB_CompVert = new QFrame(frameArea);
    TB_CompVert->setObjectName("TB_CompVert");
    TB_CompVert->setProperty("Tag", 60);
    TB_CompVert->setBackgroundRole(QPalette::Window);
    TB_CompVert->setAutoFillBackground(true);
    auto* bar = new QVBoxLayout(TB_CompVert);
    bar->setContentsMargins(Scaled(2, s), Scaled(4, s), Scaled(2, s), Scaled(4, s));
    auto* tiling = new QButtonGroup(TB_CompVert);
    tiling->setExclusive(false); // both may be up
    for (auto [button, name, hint] : {std::tuple{&B_Vertical, "B_Vertical", "Mosaique verticale"},
                                      {&B_Horizontal, "B_Horizontal", "Mosaique horizontale"}}) {
        *button = new QToolButton(TB_CompVert);
        (*button)->setObjectName(name);
        (*button)->setText(hint);
        (*button)->setToolTip(hint);
        (*button)->setCheckable(true);
        (*button)->setAutoRaise(true);
        bar->addWidget(*button);
        tiling->addButton(*button);
    }
    bar->addStretch();
    TB_CompVert->hide();
}

void TComparaisonPage::Enter(const PageEntry& entry) { SetSwitches(ComparisonSwitches(entry.switches)); }

} // namespace norv::app
