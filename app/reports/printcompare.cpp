// The report module's prints of coupled captures, of measurements side by side, of the comparison
// windows and of the referral reports.
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/messages.h"
#include "app/core/normes.h"
#include "app/core/settings.h"
#include "app/core/units.h"
#include "app/reports/print.h"
#include "app/reports/printfacts.h"
#include "app/reports/referreport.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportset.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QInputDialog>

namespace norv::app {

namespace {

// The text for a measurement's type letter, as read from the slots; a letter outside S, D, P, C
// and T gives an empty string, so the caption stays blank.
QString kindName(char kind)
{
    switch (kind) {
    case 'S': return Msg(65008);
    case 'D': return Msg(65009);
    case 'P': return Msg(65010);
    case 'C': return Msg(65011);
    case 'T': return Msg(65012);
    default: return {};
    }
}

// Keeps a slot number within 1 to 4 before it indexes an array: 3 stays 3, while 0 or 5 becomes 1.
int validSlot(int slot) { return slot >= 1 && slot <= 4 ? slot : 1; }

QString caption() { return QCoreApplication::applicationName(); }

// Only warns: both callers carry on after it, so a note that could not be stored does not stop the
// print.
void tellNoteNotStored()
{
    ui::messageBox(QStringLiteral("La note de la mesure n'a pas pu être enregistrée."), caption(), ui::Buttons::Ok,
                   ui::Icon::Warning);
}

} // namespace

// Indexed by slot number, so element 0 stays empty and callers count from 1 to 4.
std::array<CompareSlot, 5> CompareSlotsOf(const TMesures& m)
{
    const PrintSlots loaded = SlotsOf(m);
    std::array<CompareSlot, 5> column{};
    for (int s = 1; s <= 4; ++s) {
        CompareSlot& c = column[std::size_t(s)];
        const auto& from = m.Slots[std::size_t(s)];
        c.slot = loaded.slot[std::size_t(s)];
        // A free slot keeps its empty texts; its handle, zero or less, is still copied so that
        // callers can compare it.
        if (c.slot.handle <= 0)
            continue;
        c.kindName = kindName(from.TypeMes);
        c.patName = from.PatName;
        c.examDate = from.ExamDate;
        c.mesTime = from.MesTime;
        c.note = from.MesNote;
        c.imageBytes = app::Library().Size(c.slot.handle);
    }
    return column;
}

// Gathers the facts from three sources: the loaded slots, the view through its callback, and the
// measurements. A null `mesures` falls back to the module's own, and when that is null too the
// results, times and protocol keep their defaults.
void TF_Print::FillCouplage(Report& report, const PrintSlots& loaded, const TMesures* mesures)
{
    CouplageFacts f;
    f.header = HeaderOf(loaded.current());
    f.slot = loaded.current();
    f.linePos = loaded.linePos;
    if (CouplingView)
        f.view = CouplingView();
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    f.unitLength = UnitLength;
    f.unitSmallArea = UnitSmallArea;
    f.unitSpeed = UnitSpeed;
    f.pathFormat = app::Library().PathFieldFormat();
    const int s = validSlot(loaded.curSlot);
    if (!mesures)
        mesures = Mesures;
    // The results are taken only while the slot still holds the measurement being printed. After
    // another one has been loaded there, its figures would otherwise appear under this header.
    if (mesures && mesures->Slots[std::size_t(s)].Handle == f.slot.handle) {
        const auto& slot = mesures->Slots[std::size_t(s)];
        f.results = slot.PostResults;
        f.durationMs = slot.Duration;
        f.frequency = slot.Frequency;
        f.examDate = slot.ExamDate;
        f.mesTime = slot.MesTime;
        f.protocol = slot.CodeType;
        f.condition = slot.CondText;
    }
    f.reference = ReferenceFor(f.slot);
    if (Normes) {
        // The slot is bound here, so the report asks by parameter alone. `Normes` itself is read
        // at each call and must stay set until the report is filled.
        f.inNorm = [s](int parameter, float value) { return Normes->InNorm(s, parameter, value); };
        f.normText = [s](int parameter) { return Normes->NormText(s, parameter); };
    }
    if (CouplingPicture)
        f.picture = [this, s](QSize size) { return CouplingPicture(s, size); };
    app::FillCouplage(report, f, *Library);
}

// The base of the two-image, four-image and walkway comparison reports. `loaded` decides which
// measurements are printed; `Mesures` only adds the texts that go with them.
SideBySideFacts TF_Print::SideBySideOf(const PrintSlots& loaded) const
{
    SideBySideFacts f;
    f.header = HeaderOf(loaded.current());
    if (Mesures)
        f.column = CompareSlotsOf(*Mesures);
    // Where the two disagree, `loaded` wins. If it has handle 12 in slot 2 and `Mesures` now has
    // 15, column 2 is cleared and keeps handle 12 and its kind name, without patient, dates or
    // note. The same happens to used slots when there is no `Mesures`.
    for (int s = 1; s <= 4; ++s)
        if (f.column[std::size_t(s)].slot.handle != loaded.slot[std::size_t(s)].handle) {
            f.column[std::size_t(s)] = {};
            f.column[std::size_t(s)].slot = loaded.slot[std::size_t(s)];
            f.column[std::size_t(s)].kindName = kindName(loaded.slot[std::size_t(s)].type);
        }
    if (LineBoxes) {
        // The order of the boxes is fixed: gait line then maximum line for S, then the same two
        // for D. The callback must return them in this order.
        const std::array<bool, 4> boxes = LineBoxes();
        f.gaitLineS = boxes[0];
        f.maxLineS = boxes[1];
        f.gaitLineD = boxes[2];
        f.maxLineD = boxes[3];
    }
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    f.coupling = CouplingPicture;
    return f;
}

void TF_Print::Fill2Images(Report& report, const PrintSlots& loaded)
{
    app::Fill2Images(report, SideBySideOf(loaded), *Library);
}

void TF_Print::Fill4Images(Report& report, const PrintSlots& loaded)
{
    app::Fill4Images(report, SideBySideOf(loaded), *Library);
}

void TF_Print::FillLUCompare(Report& report, const PrintSlots& loaded)
{
    SideBySideFacts f = SideBySideOf(loaded);
    // The spatio-temporal tables of the walks of column 1 and 2; captions only for another kind.
    auto walk = [&](int s) { return loaded.slot[std::size_t(s)].type == 'T' ? loaded.slot[std::size_t(s)].handle : 0; };
    // These rows are added on top of the common facts. A column that is no walk passes handle 0
    // instead of its own, so no walk is looked up for it.
    f.spacio1 = SpacioRows(walk(1));
    f.spacio2 = SpacioRows(walk(2));
    app::FillLUCompare(report, f, *Library);
}

void TF_Print::FillSynthDyn(Report& report, const PrintSlots& loaded)
{
    SynthDynFacts f;
    f.header = HeaderOf(loaded.current());
    // The two feet of the current dynamic measurement: its odd slot and the next.
    const int s = validSlot(loaded.curSlot) % 2 == 1 ? validSlot(loaded.curSlot) : validSlot(loaded.curSlot) - 1;
    // With slot 4 current, 4 is even and s becomes 3, so the left foot is slot 3 and the right
    // foot slot 4; with slot 1 or 2 current the pair is 1 and 2. As s is 3 at most, s + 1 stays
    // within the slots.
    f.left = loaded.slot[std::size_t(s)];
    f.right = loaded.slot[std::size_t(s + 1)];
    if (DynView)
        f.view = DynView();
    // Copied from the view, so this must come after the `DynView` call; without that callback both
    // classes keep the view's defaults.
    f.cpeiClass = {f.view.cpeiLeftKind, f.view.cpeiRightKind};
    f.cpeiFolder = FileInFolder(AppDir, "pepites");
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    app::FillSynthDyn(report, f, *Library);
}

// Does nothing unless the current measurement is dynamic, which also covers the case of no
// measurements, where the slots are empty.
void TF_Print::PrintSynthDynReport()
{
    const PrintSlots loaded = Mesures ? SlotsOf(*Mesures) : PrintSlots{};
    if (loaded.current().type != 'D')
        return;
    Report report = *MakeReport("ppSynthDyn");
    FillSynthDyn(report, loaded);
    Deliver(std::move(report));
}

// Compares slots 1 and 2 only, whatever slot is current; the current slot just gives the header.
void TF_Print::FillPostCompFull(Report& report, const PrintSlots& loaded)
{
    PostCompFullFacts f;
    f.header = HeaderOf(loaded.current());
    const std::array<CompareSlot, 5> all = Mesures ? CompareSlotsOf(*Mesures) : std::array<CompareSlot, 5>{};
    for (int s = 1; s <= 2; ++s) {
        f.column[std::size_t(s)] = all[std::size_t(s)];
        f.column[std::size_t(s)].slot = loaded.slot[std::size_t(s)];
        // Duration and frequency are copied only when the slot still holds the printed handle;
        // otherwise they keep their defaults.
        if (Mesures && Mesures->Slots[std::size_t(s)].Handle == loaded.slot[std::size_t(s)].handle) {
            f.durationMs[std::size_t(s)] = Mesures->Slots[std::size_t(s)].Duration;
            f.frequency[std::size_t(s)] = Mesures->Slots[std::size_t(s)].Frequency;
        }
    }
    f.unitSmallArea = UnitSmallArea;
    f.unitLength = UnitLength;
    f.unitSpeed = UnitSpeed;
    app::FillPostCompFull(report, f, *Library);
}

void TF_Print::PrintPostCompFull()
{
    const PrintSlots loaded = Mesures ? SlotsOf(*Mesures) : PrintSlots{};
    Report report = *MakeReport("ppPostCompFull");
    FillPostCompFull(report, loaded);
    Deliver(std::move(report));
}

// Adds what does not depend on the comparison window: header, units, coupling picture and
// reference. The other fields of `f` stay as the caller set them.
void TF_Print::CompleteCompareFacts(PodoCompFacts& f) const
{
    f.header = CurrentHeader();
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    f.unitWeight = UnitWeight;
    f.coupling = CouplingPicture;
    f.reference = ReferenceFor(Mesures ? SlotsOf(*Mesures).current() : PrintSlot{});
}

// Only a coupled capture has a reference text; another kind, or a missing callback, gives an empty
// string.
QString TF_Print::ReferenceFor(const PrintSlot& slot) const
{
    return slot.type == 'C' && ReferenceText ? ReferenceText() : QString();
}

// The same completion for the posturology comparison, which gets the norms in place of the units.
void TF_Print::CompleteCompareFacts(PostCompFacts& f) const
{
    f.header = CurrentHeader();
    f.reference = ReferenceFor(Mesures ? SlotsOf(*Mesures).current() : PrintSlot{});
    f.coupling = CouplingPicture;
    if (Normes) {
        // Unlike in `FillCouplage`, the slot is an argument here and not bound, because the report
        // compares several slots and each is tested against its own norm.
        f.inNorm = [](int slot, int parameter, float value) { return Normes->InNorm(slot, parameter, value); };
        f.normText = [](int slot, int parameter) { return Normes->NormText(slot, parameter); };
    }
}

// The configured referral helper, read afresh at each print so that a changed setting counts at
// once. Empty when the program folder or the settings file is missing, or when the key is blank.
QString TF_Print::ReferralHelper() const
{
    const QString path = SettingsPath();
    if (AppDir.isEmpty() || !QFileInfo::exists(path))
        return {};
    return IniFile(path).readString("Main", "ReportHelper").trimmed();
}

namespace {

// The `EditText` callback, when set, replaces the dialog. No value means that the user cancelled;
// an empty string is a valid answer, so callers must test the optional and not the text.
std::optional<QString> editText(const TF_Print& print, const QString& title, const QString& text)
{
    if (print.EditText)
        return print.EditText(title, text);
    bool ok = false;
    const QString edited =
        QInputDialog::getMultiLineText(TF_Print::MainWindow, caption(), title, text, &ok);
    return ok ? std::optional<QString>(edited) : std::nullopt;
}

// Offers the referral text to the measurement's note: stored when there is none, else appended
// or left out as the user says. False when the user cancels the print.
bool offerToNote(TMesures* mesures, int slot, int pkMes, const QString& text)
{
    const QString note = MesureNote(pkMes);
    NoteChoice choice = NoteChoice::Append;
    // The question is asked only when something could be lost: a blank note, or one already equal
    // to the text, goes on without a message box.
    if (!note.trimmed().isEmpty() && note != text) {
        const int answer = ui::messageBox(
            QStringLiteral("La mesure a déjà une note.\n\nOui : ajouter le texte du rapport à la note.\n"
                           "Non : garder la note telle qu'elle est.\nAnnuler : ne pas imprimer le rapport."),
            caption(), ui::Buttons::YesNoCancel, ui::Icon::Question);
        // An answer that is neither Yes nor No counts as a cancel, so closing the box cannot
        // change the note.
        choice = answer == ui::Yes ? NoteChoice::Append : answer == ui::No ? NoteChoice::Keep : NoteChoice::Cancel;
        if (choice == NoteChoice::Cancel)
            return false;
    }
    // Nothing to store: appending here would put the same text in the note twice.
    if (note == text)
        return true;
    // No value means that the note stays as it is, for instance when the user chose to keep it;
    // the print still goes on.
    const std::optional<QString> stored = NoteAfterReferral(note, text, choice);
    if (!stored)
        return true;
    // A failed write is reported but returns true, since false is kept for the user's cancel.
    if (!StoreMesureNote(pkMes, *stored)) {
        tellNoteNotStored();
        return true;
    }
    // The loaded measurement follows only after the database has accepted the note, so the two do
    // not drift apart.
    if (mesures)
        mesures->SetMesNote(slot, *stored);
    return true;
}

} // namespace

// Returns the text to print, or no value when the user cancels. The text comes back even when it
// could not be stored, so that what was typed still reaches the paper.
std::optional<QString> TF_Print::AskMesureNote(const PrintSlots& loaded)
{
    const PrintSlot& s = loaded.current();
    const QString title = QStringLiteral("Saisissez votre texte");
    const QString before = MesureNote(s.pkMes);
    const std::optional<QString> note = EditNote ? EditNote(title, before) : editText(*this, title, before);
    // A cancel or an unchanged note returns before the write, so the row is not touched for
    // nothing.
    if (!note || *note == before)
        return note;
    if (!StoreMesureNote(s.pkMes, *note)) {
        tellNoteNotStored();
        return note;
    }
    if (Mesures)
        Mesures->SetMesNote(loaded.curSlot, *note);
    return note;
}

// Chooses the print by the kind of the current slot: static and coupled captures share the
// referral report, and a walk or an empty slot prints nothing.
void TF_Print::PrintSpecific()
{
    if (!Mesures)
        return;
    switch (Mesures->Slots[std::size_t(validSlot(Mesures->CurSlot))].TypeMes) {
    case 'D': PrintMesures(1); break;
    case 'S':
    case 'C': PrintReferSta(); break;
    case 'P': PrintStaNote(); break;
    default: break;
    }
}

// Takes the text from the helper or builds it, lets the user edit it, offers it to the note and
// only then makes the report. A cancel in either dialog ends the command before anything is
// delivered.
void TF_Print::PrintReferSta()
{
    const PrintSlots loaded = Mesures ? SlotsOf(*Mesures) : PrintSlots{};
    const PrintSlot& s = loaded.current();
    if (s.handle <= 0)
        return;
    const ReferValues values = ReferValuesOf(s, loaded.linePos, *Library);
    std::optional<QString> text;
    // With this flag set the helper is not run at all and `text` stays without a value, which
    // leads to the built-in text below.
    if (!AppSettings().flag("PrintSorvak")) {
        const QString link = FileInFolder(AppDir, "link");
        // Up to nine significant digits with a decimal point whatever the system's language: 12.5
        // gives "12.5". The peak pressure sent is the larger of the two sides, so 210 and 185 give
        // 210.
        auto number = [](double v) { return QString::number(v, 'g', 9); };
        text = RunReferralHelper(
            ReferralHelper(),
            {{"PatientFileName", FileInFolder(link, "Patient.ini")},
             {"StaticFile", FileInFolder(link, "st.dat")},
             {"PMaxValue", number(std::max(values.whole[1].maxPressure, values.whole[2].maxPressure))},
             {"PMaxX", "10"},
             {"PMaxY", "15"},
             {"SupASX", number(values.front[1].surface)},
             {"SupRSX", number(values.rear[1].surface)},
             {"SupADX", number(values.front[2].surface)},
             {"SupRDX", number(values.rear[2].surface)},
             {"CarASX", number(values.front[1].load)},
             {"CarRSX", number(values.rear[1].load)},
             {"CarADX", number(values.front[2].load)},
             {"CarRDX", number(values.rear[2].load)}});
    }
    // Tests for a missing value, not for an empty string: an empty text returned by the helper is
    // kept.
    if (!text)
        text = BuildStaticInterpretation(values, UnitArea, UnitPressure);
    const std::optional<QString> edited = editText(*this, QStringLiteral("Texte du rapport"), *text);
    // The order matters: when editing is cancelled, `offerToNote` is not called and the note stays
    // untouched.
    if (!edited || !offerToNote(Mesures, loaded.curSlot, s.pkMes, *edited))
        return;
    ReferStaFacts f;
    f.header = HeaderOf(loaded.current());
    f.slot = s;
    f.linePos = loaded.linePos;
    // A coupled capture takes its weights from the coupling view. When that callback is not set,
    // it falls through to the static view like the other kinds; with neither, the weights keep
    // their defaults.
    if (s.type == 'C' && CouplingView) {
        const CouplingViewFacts view = CouplingView();
        f.weights[0] = view.weights[0];
        f.weights[1] = view.weights[1];
    } else if (StaticView) {
        const StaticViewFacts view = StaticView();
        f.weights[0] = view.weightLeft;
        f.weights[1] = view.weightRight;
    }
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    f.text = *edited;
    Report report = *MakeReport("ppReferSta");
    FillReferSta(report, f, *Library);
    Deliver(std::move(report));
}

// The feet are always slots 1 and 2, and both must be loaded; otherwise nothing is asked or
// printed.
void TF_Print::PrintReferDyn()
{
    const PrintSlots loaded = Mesures ? SlotsOf(*Mesures) : PrintSlots{};
    if (!loaded.used(1) || !loaded.used(2))
        return;
    NBResultRec left{}, right{};
    // Cleared again after a failed read, so that a partly filled result cannot enter the
    // interpretation.
    if (!Library->Result(loaded.slot[1].handle, loaded.slot[1].curImage, 1, left))
        left = {};
    if (!Library->Result(loaded.slot[2].handle, loaded.slot[2].curImage, 2, right))
        right = {};
    const QString link = FileInFolder(AppDir, "link");
    std::optional<QString> text;
    if (!AppSettings().flag("PrintSorvak"))
        text = RunReferralHelper(ReferralHelper(), {{"PatientFileName", FileInFolder(link, "Patient.ini")},
                                                    {"DynRFFile", FileInFolder(link, "DynRF.dat")},
                                                    {"DynLFFile", FileInFolder(link, "DynLF.dat")}});
    // As in `PrintReferSta`, the built-in text serves when the helper is switched off or gives no
    // text.
    if (!text)
        text = BuildDynamicInterpretation(left, right, UnitArea, UnitPressure);
    const std::optional<QString> edited = editText(*this, QStringLiteral("Texte du rapport"), *text);
    // The text goes to the note of the current slot's measurement, while the figures come from
    // slots 1 and 2.
    if (!edited || !offerToNote(Mesures, loaded.curSlot, loaded.current().pkMes, *edited))
        return;
    ReferDynFacts f;
    f.header = HeaderOf(loaded.current());
    f.left = loaded.slot[1];
    f.right = loaded.slot[2];
    // Looked up only now, after the helper had its turn. A missing or unreadable file gives a null
    // image, and the report is made all the same.
    const QString l = FileInFolder(link, "dynlf.bmp"), r = FileInFolder(link, "dynrf.bmp");
    f.leftPicture = QFileInfo::exists(l) ? QImage(l) : QImage();
    f.rightPicture = QFileInfo::exists(r) ? QImage(r) : QImage();
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    f.text = *edited;
    Report report = *MakeReport("ppReferDyn");
    FillReferDyn(report, f, *Library);
    Deliver(std::move(report));
}

// Prints the current measurement with its note, which the user may edit first.
void TF_Print::PrintStaNote()
{
    const PrintSlots loaded = Mesures ? SlotsOf(*Mesures) : PrintSlots{};
    const PrintSlot& s = loaded.current();
    if (s.handle <= 0)
        return;
    // An unchanged note comes back as a value and is printed; only a cancel leaves without a
    // report.
    const std::optional<QString> note = AskMesureNote(loaded);
    if (!note)
        return;
    StaNoteFacts f;
    f.header = HeaderOf(loaded.current());
    f.slot = s;
    f.linePos = loaded.linePos;
    if (StaticView) {
        const StaticViewFacts view = StaticView();
        f.weights[0] = view.weightLeft;
        f.weights[1] = view.weightRight;
    }
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    f.note = *note;
    Report report = *MakeReport("ppStaNote");
    FillStaNote(report, f, *Library);
    Deliver(std::move(report));
}

} // namespace norv::app
