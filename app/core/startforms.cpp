/*
 * Builds the program's long-lived forms in a fixed order, points each one's global at it, and
 * takes them down again in reverse. The constructor runs every form through create, which files
 * the owner in forms_ and the matching undo in clear_, so the two lists stay the same length and
 * are popped together. The main form comes first, and the others follow only when StartupOk holds
 * once it has been built.
 */
#include "startforms.h"

#include "about.h"
#include "cnil.h"
#include "confirm.h"
#include "define.h"
#include "examen.h"
#include "inputbox.h"
#include "inputphrase.h"
#include "load.h"
#include "norvmain.h"
#include "options.h"
#include "selectprint.h"
#include "selectzoom.h"
#include "typeform.h"
#include "app/dynamic/anal12zone.h"
#include "app/dynamic/analumbo.h"
#include "app/dynamic/anaseq.h"
#include "app/dynamic/derks.h"
#include "app/dynamic/selblueprint.h"
#include "app/dynamic/toolmesure.h"
#include "app/dynamic/video.h"
#include "app/exchange/selectpat.h"
#include "app/exchange/xlexp.h"
#include "app/practice/accueil.h"
#include "app/practice/agenda.h"
#include "app/practice/courrier.h"
#include "app/practice/loaddocs.h"
#include "app/practice/param.h"
#include "app/practice/paramsmtp.h"
#include "app/practice/rdv.h"
#include "app/practice/rech.h"
#include "app/reports/cab.h"
#include "app/reports/choixmes.h"
#include "app/reports/pizza.h"
#include "app/reports/print2.h"
#include "app/views/anadravo.h"
#include "app/views/anadyn.h"
#include "app/views/analyse.h"
#include "app/views/calculs.h"
#include "app/views/compare.h"
#include "app/views/graph.h"
#include "app/views/infosfft.h"
#include "app/views/iso.h"
#include "app/views/picsfft.h"

namespace norv::app {

namespace {
// Moves the about window on between groups of forms; nothing happens while F_About is null.
void step()
{
    if (F_About)
        F_About->Step(10);
}
} // namespace

// The global is set only after T's constructor has returned, so a form cannot reach itself through
// it while being built. The stored lambda refers to the pointer variable itself, which must
// therefore outlive this object.
template <class T>
void StartForms::create(T*& global)
{
    auto form = std::make_unique<T>();
    global = form.get();
    forms_.push_back(std::move(form));
    clear_.push_back([&global] { global = nullptr; });
}

StartForms::StartForms()
{
    create(fmNorvMain);
    // Returning here leaves one entry in each list, so the destructor still undoes exactly what
    // was created.
    if (!StartupOk)
        return;
    create(fmExamen);
    create(fmAnalyse);
    create(fmAnaDravo);
    create(fmAnaDyn);
    create(fmGraph);
    create(fmCompare);
    create(fmVideo);
    create(fmPizza);
    step();
    create(F_Confirm);
    create(fmInputBox);
    create(fmCab);
    step();
    create(fmLoad);
    step();
    create(F_Iso);
    create(fmOptions);
    step();
    create(frmAnal12Zone);
    create(fmInputPhrase);
    create(fmType);
    create(fmSelectZoom);
    create(fmCourrier);
    create(tfCnil);
    create(fmXLExp);
    create(fmCalculs);
    create(fmInfosFFT);
    create(fmPicsFFT);
    create(fmChoixMes);
    step();
    create(fmAnaSeq);
    step();
    create(fmLoadDocs);
    create(fmParam);
    create(fmAgenda);
    create(fmAccueil);
    create(fmRdv);
    create(fmRech);
    create(fmDerks);
    create(fmSelBluePrint);
    create(fmParamSMTP);
    create(fmAnaLumbo);
    create(F_Print2);
    create(fmToolMesure);
    create(fmSelectPrint);
    create(fmSelectPat);
}

StartForms::~StartForms()
{
    while (!forms_.empty()) {
        // The global goes null before its form is deleted, so code run by the form's destructor
        // finds null there rather than a half-destroyed object.
        clear_.back()();
        clear_.pop_back();
        forms_.pop_back();
    }
}

} // namespace norv::app
