// The main window's keys and its idle lock.
#include "app/shell/norvmain.h"

#include "app/core/displayswitches.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/dialogs/login.h"
#include "app/dialogs/options.h"
#include "app/data/datamodule.h"
#include "app/dialogs/selectprint.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/page.h"
#include "app/pages/patient/patientcard.h"
#include "app/pages/patient/patientpage.h"
#include "app/reports/print.h"
#include "app/shell/lockcover.h"
#include "app/shell/mainkeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace norv::app {

// Input reaches the window through one watcher, which resets the idle count on activity and hands
// keys to the three Form handlers. These act on the page and slot that Mesures holds as current:
// key down copies a picture, key up clicks a page's button, and a character flips a display
// switch. TimerTempsTimer raises the same idle count at each tick and, at the limit, holds the
// session behind a login. The patient page's card copy, age display and print choice are connected
// here as well.
void TfmNorvMain::watchInput()
{
    auto* watch = new TInputWatch(this);
    watch->Activity = [this] { IdleTicks = 0; };
    watch->KeyDown = [this](QKeyEvent* e) { FormKeyDown(e); };
    watch->KeyUp = [this](QKeyEvent* e) { FormKeyUp(e); };
    watch->KeyPress = [this](QChar c) { FormKeyPress(c); };
    connect(TimerTemps, &QTimer::timeout, this, &TfmNorvMain::TimerTempsTimer);

    TPatientPage* pat = TS_Patient;
    connect(pat->PopCopyClip, &QAction::triggered, this, [pat] {
        if (!F_Data)
            return;
        // The card speaks the page's language; a caption the page does not show keeps its French.
        const auto caption = [pat](const char* name, const char* french) {
            // The lookup goes by object name at the time of the click, so renaming a label on the
            // page silently brings back the French text.
            const auto* label = pat->findChild<QLabel*>(name);
            return label ? label->text() : QString::fromUtf8(french);
        };
        // The captions are matched by position, so their order must follow the fields of
        // PatientCardCaptions. The two unit labels are read directly from the page, without a
        // fallback.
        const PatientCardCaptions captions{caption("lPatTel", "Téléphone"),    caption("lPatPrive", "Fixe"),
                                           caption("lPatBureau", "Professionnel"), caption("lPatDateNais", "Né(e) le"),
                                           caption("lPatLieuNais", "Lieu de nais."), caption("lPatPoids", "Poids"),
                                           pat->lPatKG->text(),                  caption("lPatTaille", "Taille"),
                                           pat->lPatm->text(),                   caption("lPatPointure", "Pointure")};
        // An empty card leaves the clipboard as it was.
        const QString card = PatientCardText(F_Data->tPat, captions, ShortDateFormat);
        if (!card.isEmpty())
            QGuiApplication::clipboard()->setText(card);
    });
    // The age follows the birth date as typed, before the record is saved.
    connect(pat, &TPatientPage::birthDateLeft, this, [this, pat] {
        // Text that does not match ShortDateFormat, including an empty field, gives an invalid
        // date. The age is then cleared on both the patient and exam pages, so no earlier age
        // stays beside a changed date.
        const QDate birth = QDate::fromString(pat->T_BirthDT->text().trimmed(), ShortDateFormat);
        const QString age = birth.isValid() ? TF_Print::AgeText(birth) : QString();
        pat->lPatAge->setText(age);
        TS_Examen->fmExamen->lExaAge->setText(age);
    });
    connect(pat, &TPatientPage::printChoiceAsked, this, [] {
        if (fmSelectPrint)
            fmSelectPrint->exec();
    });
}

void TfmNorvMain::FormKeyDown(QKeyEvent* event)
{
    // Updated for every key, before any early return. Qt reports the modifiers as they are just
    // after the event, so pressing Ctrl itself sets the flag and releasing it clears it in
    // FormKeyUp.
    ctx_.CtrlClick = event->modifiers() & Qt::ControlModifier;
    if (!Mesures || Mesures->CurView != PageDetail || !ctx_.CtrlClick || event->key() != Qt::Key_C)
        return;
    const int slot = Mesures->CurSlot;
    if (!Mesures->IsLoaded(slot))
        return;
    // A coupled slot is the coupling view's drawing of every shown slot, in the print colours.
    if (Mesures->Slots[slot].TypeMes == 'C') {
        QGuiApplication::clipboard()->setImage(TS_Detail->fmAnaDravo->Picture(slot, {500, 500}, true));
        return;
    }
    // Any other slot is copied by the library from its handle, with the image, foot side and view
    // mode now shown, at the same 500 by 500 size as the coupled picture.
    Library().CopyToClipBoard(Mesures->Slots[slot].Handle, Mesures->Slots[slot].CurImage, Mesures->Slots[slot].FootSide,
                              Mesures->Slots[slot].ViewMode, 500, 500);
}

void TfmNorvMain::FormKeyUp(QKeyEvent* event)
{
    ctx_.CtrlClick = event->modifiers() & Qt::ControlModifier;
    if (!Mesures)
        return;
    const int page = Mesures->CurView;
    const QString name = FunctionKeyButton(page, event->key());
    if (name.isEmpty())
        return;
    // The search covers the current page only, so the same key can serve a different button on
    // each page. A missing or disabled button makes the key do nothing.
    auto* button = Page(page)->findChild<QAbstractButton*>(name);
    if (button && button->isEnabled())
        button->click();
}

void TfmNorvMain::FormKeyPress(QChar key)
{
    if (!Mesures)
        return;
    const int page = Mesures->CurView;
    const int slot = Mesures->CurSlot;
    const bool acquisition = page == PageMesure;
    // The value is taken by reference, so the display field itself is inverted and the library
    // then receives the new state. With ShowCG false, the key makes it true and calls Config(17,
    // 1).
    auto flip = [](auto& value, int number) {
        value = !value;
        Library().Config(number, value ? 1 : 0);
    };
    switch (CharacterKey(page, key, Mesures->Slots[slot].ViewMode, Mesures->Slots[slot].TypeMes == 'C')) {
    case CharKey::None: break;
    case CharKey::Switch24: flip(ctx_.Display.DisplaySwitch24, 24); break;
    case CharKey::ShowCG: flip(ctx_.Display.ShowCG, 17); break;
    // The acquisition page and the other pages keep separate fields but share library number 22,
    // so the library holds the state of whichever was flipped last. The next case does the same
    // with 23.
    case CharKey::Talon: flip(acquisition ? ctx_.Display.AcqTalonSwitch : ctx_.Display.AnaTalonSwitch, 22); break;
    case CharKey::Pos: flip(acquisition ? ctx_.Display.AcqPosSwitch : ctx_.Display.AnaPosSwitch, 23); break;
    case CharKey::Sample: AppSettings().set("Sample", !AppSettings().flag("Sample")); break;
    case CharKey::StatoPodo:
        // The box is toggled first, so the library receives its new state and not the old one.
        if (auto* box = findChild<QCheckBox*>("cbStatoPodo")) {
            box->toggle();
            Library().Config(kSwitchCoPTracePlate, box->isChecked() ? 1 : 0);
        }
        break;
    }
    // Decided from the character alone, after the switch, so the redraw already uses the flipped
    // values.
    if (CharacterRedraws(key))
        Mesures->Redraw(page);
}

void TfmNorvMain::TimerTempsTimer()
{
    // The count rises before the test: with a limit of 3, two ticks return and the third locks.
    // The Locked test keeps a tick from opening a second login over the first.
    if (++IdleTicks < IdleLockTicks || Locked)
        return;
    // The login dialog runs its own event loop, in which this timer would otherwise go on ticking.
    TimerTemps->stop();
    Locked = true;
    // The options field, when there is one, decides the current user; text that is not a number
    // gives 0.
    const int current = fmOptions ? fmOptions->edUser->text().toInt() : Library().GetLastUser();
    // Only a successful login lifts the lock; another user's login switches the session to them.
    const LockCover cover;
    // Zero means that nobody has been accepted yet, so a cancelled or failed login opens a new
    // dialog. An accepted login without a positive AcceptedUser counts as the current user. The
    // cover is declared outside the loop and lasts until the function returns, across all
    // attempts.
    int user = 0;
    while (user == 0) {
        TfmLogin login(this);
        fmLogin = &login;
        login.PresetUser(current);
        if (login.ShowModal(0) == 1)
            user = login.AcceptedUser > 0 ? login.AcceptedUser : current;
        // fmLogin points to a local dialog, so it is cleared before that dialog is destroyed at
        // the end of the pass.
        fmLogin = nullptr;
    }
    // The field and the library are updated together, because the next lock reads the current user
    // from one or the other.
    if (user != current) {
        if (fmOptions)
            fmOptions->edUser->setText(QString::number(user));
        Library().SetLastUser(user);
    }
    // The flag and the count are cleared before the timer restarts, so a full idle period must
    // pass before the next lock.
    Locked = false;
    IdleTicks = 0;
    TimerTemps->start();
}

} // namespace norv::app
