#include "app/pages/analyse/analysepage.h"

#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analyse.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/widgets/toolpanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
constexpr int kAnalysisView = 5; // this page's number among the model's views
}

TAnalysePage::TAnalysePage(double scale, QWidget* parent) : TPage("TS_Detail", "Analyse", parent)
{
    TB_Analyse = new TToolPanel("TB_Analyse", scale);
    B_LeftFoot = TB_Analyse->AddButton("B_LeftFoot", "Pied gauche", "Pied gauche", true);
    B_RightFoot = TB_Analyse->AddButton("B_RightFoot", "Pied droit", "Pied droit", true);
    B_Twice = TB_Analyse->AddButton("B_Twice", "2 pieds", "2 pieds", true);
    auto* feet = new QButtonGroup(TB_Analyse);
    for (QToolButton* b : {B_LeftFoot, B_RightFoot, B_Twice})
        feet->addButton(b);
    B_Twice->setChecked(true);
    B_Time_Det = TB_Analyse->AddButton("B_Time_Det", "Durée de contact", "Durée de contact");
    B_Impulse_Det = TB_Analyse->AddButton("B_Impulse_Det", "Durée x Pression", "Durée x Pression");
    B_Risk = TB_Analyse->AddButton("B_Risk", "Risque potentiel", "Risque potentiel");
    B_Ana_Prem_Img = TB_Analyse->AddButton("B_Ana_Prem_Img", "|<", "Première image");
    B_Ana_Img_Prec = TB_Analyse->AddButton("B_Ana_Img_Prec", "<", "Image précédente");
    B_Ana_Anime = TB_Analyse->AddButton("B_Ana_Anime", "Lecture", "Lecture", true);
    B_Ana_Img_Suiv = TB_Analyse->AddButton("B_Ana_Img_Suiv", ">", "Image suivante");
    B_Ana_Last_Img = TB_Analyse->AddButton("B_Ana_Last_Img", ">|", "Dernière image");
    tbSpeed = new QSlider(Qt::Horizontal);
    tbSpeed->setObjectName("tbSpeed");
    tbSpeed->setRange(0, 10);
    tbSpeed->setToolTip("Vitesse");
    tbSpeed->setFixedWidth(80);
    TB_Analyse->AddWidget(tbSpeed);

    P_CB = new QWidget;
    P_CB->setObjectName("P_CB");
    auto* boxes = new QHBoxLayout(P_CB);
    boxes->setContentsMargins(0, 0, 0, 0);
    const struct {
        QCheckBox** box;
        const char* name;
        const char* caption;
        const char* hint;
    } lines[] = {{&cbGaitLine, "cbGaitLine", "C", "GaitLine"},
                 {&cbMaxLine, "cbMaxLine", "M", "MaxLine"},
                 {&cbPhase, "cbPhase", "Ph", "Phase de la marche"}};
    for (const auto& l : lines) {
        *l.box = new QCheckBox(l.caption, P_CB);
        (*l.box)->setObjectName(l.name);
        (*l.box)->setToolTip(l.hint);
        boxes->addWidget(*l.box);
    }
    TB_Analyse->AddWidget(P_CB);

    B_3D_Det = TB_Analyse->AddButton("B_3D_Det", "3D", "3 dimensions");
    B_Ana_But = TB_Analyse->AddButton("B_Ana_But", "Papillon", "Papillon");
    B_AnaZone = TB_Analyse->AddButton("B_AnaZone", "Analyse par zones", "Analyse par zones");
    B_AnaLat = TB_Analyse->AddButton("B_AnaLat", "Analyse médio-latérale", "Analyse médio-latérale");
    B_PodoComp = TB_Analyse->AddButton("B_PodoComp", "Comparaison données podographiques",
                                       "Comparaison données podographiques");
    B_Derks = TB_Analyse->AddButton("B_Derks", "Derks Calculation", "Derks Calculation");
    B_Derks->hide();
    B_Ana_Print = TB_Analyse->AddButton("B_Ana_Print", "Imprimer", "Imprimer");

    P_Export = new QWidget;
    P_Export->setObjectName("P_Export");
    auto* exports = new QHBoxLayout(P_Export);
    exports->setContentsMargins(0, 0, 0, 0);
    btSave2File = new QToolButton(P_Export);
    btSave2File->setObjectName("btSave2File");
    btSave2File->setText("Enregistre l'image");
    btSave2File->setToolTip("Enregistre l'image");
    b_export = new QToolButton(P_Export);
    b_export->setObjectName("b_export");
    b_export->setText("Export");
    for (QToolButton* b : {btSave2File, b_export}) {
        b->setAutoRaise(true);
        b->hide();
        exports->addWidget(b);
    }
    TB_Analyse->AddWidget(P_Export);
    // Buttons with no command behind them never look as if they would act.
    for (QToolButton* b : {B_Time_Det, B_Impulse_Det, B_Risk, B_Ana_But, B_AnaZone, B_AnaLat, B_PodoComp, B_Derks,
                           btSave2File, b_export})
        b->setEnabled(false);
    Layout()->addWidget(TB_Analyse);

    fmAnalyse = new TfmAnalyse;
    fmAnaDravo = new TfmAnaDravo;
    fmAnaDyn = new TfmAnaDyn;
    fmAnaLumbo = new TfmAnaLumbo;
    for (QWidget* view : std::initializer_list<QWidget*>{fmAnalyse, fmAnaDravo, fmAnaDyn, fmAnaLumbo}) {
        Dock(view);
        view->hide(); // the measurement shown picks its view
    }
    EndLayout();
}

void TAnalysePage::Enter(const PageEntry& entry) { SetSwitches(AnalysisSwitches(entry.switches)); }

void TAnalysePage::FollowSettings(TMesures& mesures)
{
    QPointer<TMesures> model(&mesures);
    connect(&AppSettings(), &Settings::changed, this, [this, model](const QString& name) {
        if (redrawPending_ || !Settings::drawsMeasurement(name))
            return;
        redrawPending_ = true;
        QTimer::singleShot(0, this, [this, model] {
            redrawPending_ = false;
            if (model)
                model->Redraw(kAnalysisView);
        });
    });
}

void TAnalysePage::ResetZoom() { fmAnalyse->tbZoom->setValue(fmAnalyse->tbZoom->minimum()); }

} // namespace norv::app
