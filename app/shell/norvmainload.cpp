// The main window's side of the loaded measurements: what the model asks of the frame, the
// drawings of the current slot, the image stepping and play commands.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/loadcommand.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/iso.h"
#include "app/pages/examen/examencommands.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/graphes/graphespage.h"
#include "app/pages/patient/patientcommands.h"
#include "app/pages/patient/patientpage.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/paintbox.h"

#include <QCheckBox>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::connectMesures()
{
    TMesures& m = *Mesures;
    connect(&m, &TMesures::layoutChanged, this, &TfmNorvMain::FormResize);

    TAnalysePage* ana = TS_Detail;
    ana->Attach(&m);
    ana->FollowSettings(m);
    TS_Graph->Follow(m);

    TAcquisitionPage* acq = TS_Mesure;
    connect(acq->B_Mes_Load, &QToolButton::clicked, notifier_, &TNotifier::loadAsked);
    // After the page's own deletion.
    connect(acq->B_Mes_Del, &QToolButton::clicked, this, [this] { updateRecordButtons(); });
    connect(TS_Patient->B_Pat_Load, &QToolButton::clicked, notifier_, &TNotifier::loadAsked);
    connect(TS_Examen->B_Exa_Load, &QToolButton::clicked, notifier_, &TNotifier::loadAsked);
    connect(acq, &TAcquisitionPage::mesureChosen, this, [this] { LoadCommand->LoadLocatedMesure(); });
}

} // namespace norv::app
