/*
 * Builds the long-lived forms and takes them down again. Each form passes through create, which
 * stores it, sets its global and records how to clear that global. The constructor also hands some
 * of these forms to the main window and to the report module, so a form has to exist before the
 * line that lends it. The destructor undoes everything from the last form to the first.
 */
#include "app/shell/startforms.h"

#include "app/core/define.h"
#include "app/dialogs/about.h"
#include "app/dialogs/cnil.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/inputbox.h"
#include "app/dialogs/inputphrase.h"
#include "app/dialogs/load.h"
#include "app/dialogs/loaddocs.h"
#include "app/dialogs/options.h"
#include "app/dialogs/selectprint.h"
#include "app/dialogs/selectzoom.h"
#include "app/dialogs/toolmesure.h"
#include "app/dialogs/typeform.h"
#include "app/exchange/selectpat.h"
#include "app/exchange/xlexp.h"
#include "app/pages/agenda/param.h"
#include "app/pages/agenda/rdv.h"
#include "app/pages/agenda/rech.h"
#include "app/pages/analyse/anal12zone.h"
#include "app/tools/compgrids/calculs.h"
#include "app/tools/fft/infosfft.h"
#include "app/pages/analyse/iso.h"
#include "app/tools/fft/picsfft.h"
#include "app/reports/paramsmtp.h"
#include "app/reports/cab.h"
#include "app/reports/choixmes.h"
#include "app/reports/print.h"
#include "app/reports/print2.h"
#include "app/pages/loadcommand.h"
#include "app/shell/norvmain.h"

#include <QPlainTextEdit>

namespace norv::app {

namespace {
void step()
{
    if (F_About)
        F_About->Step(10);
}
} // namespace

// The global is set only after the constructor has returned, so a form cannot reach itself through
// it while being built. The clearing function refers to the global pointer itself, not to a copy,
// and forms_ and clear_ grow together so that their last entries belong to the same form.
template <class T, class... Args>
void StartForms::create(T*& global, Args&&... args)
{
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    global = form.get();
    forms_.push_back(std::move(form));
    clear_.push_back([&global] { global = nullptr; });
}

StartForms::StartForms()
{
    create(fmNorvMain);
    // The main window stays in forms_ even on this early return, so the destructor still removes
    // it.
    if (!StartupOk)
        return;
    step();
    create(F_Confirm);
    create(fmInputBox);
    create(fmCab);
    step();
    create(fmLoad);
    if (fmNorvMain->LoadCommand)
        fmNorvMain->LoadCommand->Dialog = fmLoad;
    step();
    create(F_Iso);
    fmNorvMain->LendIsoWindow(F_Iso);
    create(fmOptions, &fmNorvMain->Context());
    step();
    create(frmAnal12Zone);
    fmNorvMain->LendZoneWindow(frmAnal12Zone);
    create(fmInputPhrase);
    if (F_Print)
        F_Print->EditNote = [](const QString& caption, const QString& note) -> std::optional<QString> {
            // fmInputPhrase is looked up at each call, not when the function is set. No dialog or
            // a cancelled one gives nullopt, which differs from an accepted empty note.
            if (!fmInputPhrase || fmInputPhrase->EditNote(caption, 1, note) != QDialog::Accepted)
                return std::nullopt;
            return fmInputPhrase->Memo1->toPlainText();
        };
    create(fmType);
    create(fmSelectZoom);
    create(tfCnil);
    create(fmXLExp);
    create(fmCalculs);
    fmNorvMain->LendCalculs(fmCalculs);
    create(fmInfosFFT);
    create(fmPicsFFT);
    create(fmChoixMes);
    step();
    step();
    create(fmLoadDocs);
    create(fmParam);
    create(fmRdv);
    create(fmRech);
    create(fmParamSMTP);
    create(F_Print2);
    create(fmToolMesure);
    create(fmSelectPrint);
    create(fmSelectPat);
}

StartForms::~StartForms()
{
    // F_Print is not among these forms and can outlive them, so the hook is removed first.
    if (F_Print)
        F_Print->EditNote = nullptr;
    while (!forms_.empty()) {
        // The global goes to null before its form is destroyed, so code run by the destructor
        // finds null and not a half-destroyed form.
        clear_.back()();
        clear_.pop_back();
        forms_.pop_back();
    }
}

} // namespace norv::app
