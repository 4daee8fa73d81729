/*
 * Keeps four measurement slots in step with the recordings and posturology series held by the
 * library. LoadMesure does what can fail first, then fills the slot, copies it to the pair for a
 * dynamic measurement, and signals the views. Stepping moves a slot's cursor, and the drawing code
 * reads it from there. PostHandles mirrors the slots' PostHandle fields and LoadedCount their use,
 * so changes to the slots must be followed by LoadMultiPost and recount where these are concerned.
 */
#include "app/core/mesures.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/textfloat.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <cmath>

namespace norv::app {

namespace {

void tell(const QString& text)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

// A memo goes through a list of lines: no line gives an empty text, line breaks are made even.
QString NoteText(const QString& memo)
{
    // The two-character break is tried first, so that it counts as one. "a\nb\r" splits into "a",
    // "b" and an empty end, which is dropped, and gives "a\r\nb".
    QStringList lines = memo.split(QRegularExpression("\r\n|\r|\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join("\r\n");
}

// A shoe size as typed, masked or not: 0 when it holds no number.
int ShoeSize(const QString& text)
{
    try {
        return int(std::lround(TextToFloat(text.trimmed())));
    } catch (const ConvertError&) {
    }
    const QRegularExpressionMatch m = QRegularExpression("\\d+([.,]\\d+)?").match(text);
    if (!m.hasMatch())
        return 0;
    QString number = m.captured(0);
    number.replace(',', '.');
    return int(std::lround(number.toDouble()));
}

} // namespace

TMesures::TMesures(QWidget* box1, QWidget* box2, QWidget*, QWidget*, QWidget*, QWidget*, QWidget* box7, QWidget* box8)
    : AcqBox(box1), AnaBox(box2), VideoBox(box7), SeqBox(box8)
{
    // ClearSlot gives the opening state, which differs from the field defaults: kind 'S', image 1
    // and view mode 1. No slot has a series yet, so the library is not called here.
    for (int slot = 1; slot <= 4; ++slot)
        ClearSlot(slot);
}

// A start below 1 counts as 1, and one above 4 finds nothing.
int TMesures::FirstFreeSlot(int from) const
{
    for (int slot = std::max(from, 1); slot <= 4; ++slot)
        if (!IsLoaded(slot))
            return slot;
    return 0;
}

void TMesures::SetCurSlot(int slot)
{
    // Asking for the current slot again sends no signal. The slot need not hold a measurement.
    if (!valid(slot) || slot == CurSlot)
        return;
    CurSlot = std::uint8_t(slot);
    emit currentSlotChanged(slot);
}

void TMesures::recount()
{
    int n = 0;
    for (int slot = 1; slot <= 4; ++slot)
        n += IsLoaded(slot) ? 1 : 0;
    LoadedCount = std::uint8_t(n);
}

// Works in two stages. Up to LoadData an error returns with the slots' fields untouched; after it
// the slot is cleared and filled, and failed posturology results are reported without undoing the
// load.
int TMesures::LoadMesure(int slot, int id, const MesureRow& row)
{
    if (!valid(slot))
        return LoadFailed;
    if (id < 1) {
        UnloadSlot(slot);
        return Unloaded;
    }
    // A row without a kind is taken for a static measurement.
    const char kind = row.type.isEmpty() ? 'S' : row.type.at(0).toLatin1();
    LibraryApi& lib = Library();

    // Everything that can fail comes first: the slots change only once the recording is loaded.
    if ((kind == 'C' || kind == 'P') && !lib.PosturoLoadable()) {
        tell("Les mesures de posturologie ne peuvent pas encore être ouvertes dans ce logiciel.");
        return KindNotLoadable;
    }
    if (kind == 'T' && !lib.WalkwayLoadable()) {
        tell("Les mesures de marche ne peuvent pas encore être ouvertes dans ce logiciel.");
        return KindNotLoadable;
    }
    if (kind == 'C') {
        if (row.completeHeight && !row.completeHeight())
            return NoHeight;
        // The library checks a series only once it sits in one of its slots: the new one is put
        // in this slot's place, and the slots are handed back as they were if anything fails.
        std::array<std::int32_t, 4> handles = PostHandles;
        // Only this copy gets the new series. Slots still holds the old handles, so LoadMultiPost
        // can rebuild the former set from them if a later step fails.
        handles[size_t(slot - 1)] = row.vp;
        int r = lib.LoadMultiPost(handles.data());
        if (r >= 0)
            r = lib.LoadDataPost(row.vp);
        if (r < 0) {
            LoadMultiPost();
            tell("Erreur LoadDataPost : " + QString::number(r));
            return PostLoadFailed;
        }
    }
    // The last step that can fail. For a coupled measurement the library already has the new
    // series in place, so a failure here must hand back the old ones too.
    const int r = lib.LoadData(id);
    if (r < 0) {
        if (kind == 'C')
            LoadMultiPost();
        tell("Erreur LoadData : " + QString::number(r));
        return LoadFailed;
    }

    // A slot that held half of a dynamic pair gives up the other half too.
    if (IsLoaded(slot) && Slots[size_t(slot)].TypeMes == 'D')
        UnloadSlot(slot);
    // The slot's own pair was released just above, so whatever still sits in the other slot is a
    // separate measurement, worth moving.
    if (kind == 'D')
        makeRoomForPair(slot);
    ClearSlot(slot);
    const auto s = size_t(slot);
    Slots[s].TypeMes = kind;
    Slots[s].Handle = id;
    Slots[s].NbImages = lib.NbImg(id);
    Slots[s].Duration = lib.GetTime(id, Slots[s].NbImages);
    Slots[s].Frequency = std::int16_t(lib.GetFreq(id));

    if (kind == 'C') {
        Slots[s].PostHandle = row.vp;
        // Turns plate images into 5 Hz steps: 10 images at 50 Hz make 10 * 50 / 5 = 100 steps.
        // Multiplying first keeps the division from losing a remainder too early, and Frequency
        // must already be set.
        Slots[s].NbImages = Slots[s].NbImages * Slots[s].Frequency / 5;
        Slots[s].Duration = Slots[s].Duration * Slots[s].Frequency / 5;
        // One past the last step stands for the maximum image, and StepImage reads it further down
        // to set CurImage.
        Slots[s].CurImage5Hz = Slots[s].NbImages + 1;
        Slots[s].CodeType = row.codeType;
        Slots[s].CondText = row.condText;
        if (!row.situation.isEmpty())
            Slots[s].EyesClosed = std::uint8_t(row.situation.left(1).toInt());
        Slots[s].TypePatient = std::uint8_t(row.typePatient);
        Slots[s].NormKey = row.normKey;
        // Gathers the handles again now that this slot has its series, since ClearSlot may have
        // sent the library a set without it.
        LoadMultiPost();
    }
    if (kind == 'C' || kind == 'P')
        computePosturo(slot);

    // A static measurement opens on image 1, the other kinds on the maximum image, numbered one
    // past the last.
    Slots[s].CurImage = kind == 'S' ? 1 : kind == 'C' ? StepImage(slot) : Slots[s].NbImages + 1;
    Slots[s].ViewMode = 1;
    // The pair's first slot shows foot 1 wherever the measurement was asked in: the views take the
    // odd slot of a pair for the left foot.
    Slots[s].FootSide = kind == 'D' ? std::uint8_t(slot % 2 == 1 ? 1 : 2) : 0;
    Slots[s].PatName = row.patName;
    Slots[s].ExamDate = row.examDate;
    Slots[s].MesTime = row.mesTime;
    Slots[s].PatNote = NoteText(row.patNote);
    Slots[s].ExamNote = NoteText(row.examNote);
    Slots[s].MesNote = NoteText(row.mesNote);
    Slots[s].PkPat = row.pkPat;
    Slots[s].PkExa = row.pkExa;
    Slots[s].PkMes = row.pkMes;
    Slots[s].Pointure = row.pointure;
    Slots[s].IsoLevel1 = IsoPc1;
    Slots[s].IsoLevel2 = IsoPc2;
    Slots[s].IsoLevel3 = IsoPc3;
    // Only the low 16 bits are kept, and a zero becomes 1, so a loaded slot has at least one row.
    const int rows = lib.GetConfiguration(51) & 0xFFFF;
    Slots[s].PlateRows = rows == 0 ? 1 : rows;
    emit slotOpened(slot);

    if (kind == 'D') {
        // A size that is missing or unreadable comes back as 0 and leaves the library's present
        // size alone.
        if (const int size = ShoeSize(row.pointure); size > 0)
            lib.SetPointure(size);
        // The recording loaded above is still the library's current one: the indices read it
        // there, and nothing needs it read and inflated a second time.
        Slots[s].Cpei1 = lib.CalcCpei(id, 1);
        Slots[s].Cpei2 = lib.CalcCpei(id, 2);
        const int pair = PairSlot(slot);
        // The copy comes after every field is filled, indices included, because it is the pair's
        // only source. Both slots then hold the same recording handle and differ by foot: 3 - 1 =
        // 2 and 3 - 2 = 1.
        CopySlot(pair, slot);
        Slots[size_t(pair)].FootSide = std::uint8_t(3 - Slots[s].FootSide);
        emit slotOpened(pair);
    }
    // The count is renewed before slotsChanged, so that a view answering the signal reads the
    // right number of free slots.
    recount();
    emit slotsChanged();
    emit imageChanged(slot);
    return Loaded;
}

// Goes through the whole of LoadMesure, so a reloaded pair also returns to its opening image, view
// mode and iso levels.
int TMesures::ReloadDynamic()
{
    int reloaded = 0;
    // A dynamic pair always fills slots 1 and 2 or 3 and 4.
    for (int slot : {1, 3}) {
        const auto s = size_t(slot);
        if (!IsLoaded(slot) || Slots[s].TypeMes != 'D')
            continue;
        // The data module's current row may be another measurement by now.
        MesureRow row;
        // The row holds its own copies of the texts: LoadMesure clears the slot before it reads
        // them, so references into the slot would come back empty.
        row.type = "D";
        row.patName = Slots[s].PatName;
        row.examDate = Slots[s].ExamDate;
        row.mesTime = Slots[s].MesTime;
        row.patNote = Slots[s].PatNote;
        row.examNote = Slots[s].ExamNote;
        row.mesNote = Slots[s].MesNote;
        row.pkPat = Slots[s].PkPat;
        row.pkExa = Slots[s].PkExa;
        row.pkMes = Slots[s].PkMes;
        row.pointure = Slots[s].Pointure;
        if (LoadMesure(slot, Slots[s].Handle, row) == Loaded)
            ++reloaded;
    }
    return reloaded;
}

// With a dynamic load in slot 1, a measurement in slot 2 moves to slot 3, or to 4 when 3 is taken.
// When both are taken it is dropped. The caller recounts afterwards.
void TMesures::makeRoomForPair(int slot)
{
    const int pair = PairSlot(slot);
    if (!IsLoaded(pair))
        return;
    // The displaced measurement goes to the other pair of slots when one of them is free.
    const int first = slot <= 2 ? 3 : 1;
    const int target = !IsLoaded(first) ? first : !IsLoaded(first + 1) ? first + 1 : 0;
    if (target != 0) {
        CopySlot(target, pair);
        emit slotOpened(target);
    }
    ClearSlot(pair);
}

// A kind 'P' slot is read by its recording handle, a coupled one by its series handle and the
// chosen referential. An exception counts as a negative result, and either way the slot stays
// loaded with zeroed results.
void TMesures::computePosturo(int slot)
{
    const auto s = size_t(slot);
    LibraryApi& lib = Library();
    int r = -1;
    try {
        r = Slots[s].TypeMes == 'P' ? lib.ResultPost(Slots[s].Handle, Slots[s].PostResults.data())
                              : lib.CalculPost(Slots[s].PostHandle, BaseReferential,
                                               Slots[s].PostResults.data(), Slots[s].CalcResults.data());
    } catch (...) {
        r = -1;
    }
    if (r >= 0)
        return;
    // Another measurement's figures must never pass for this one's.
    Slots[s].PostResults.fill(0);
    Slots[s].CalcResults.fill(0);
    tell("Les résultats de posturologie de cette mesure n'ont pas pu être calculés.");
}

void TMesures::UnloadSlot(int slot)
{
    if (!valid(slot))
        return;
    // The pair goes first, while the slot still says 'D': ClearSlot resets the kind, and the link
    // to the other foot would be lost.
    if (IsLoaded(slot) && Slots[size_t(slot)].TypeMes == 'D')
        ClearSlot(PairSlot(slot));
    ClearSlot(slot);
    recount();
    emit slotUnloaded(slot);
    emit slotsChanged();
}

// Clears this slot alone and leaves LoadedCount to the caller. The slotFreed signal goes out even
// when the slot was already free.
void TMesures::ClearSlot(int slot)
{
    if (!valid(slot))
        return;
    const auto s = size_t(slot);
    TSlot& c = Slots[s];
    // Noted before the handle is zeroed; it decides whether the library needs a new set of series.
    const bool hadPost = c.PostHandle != 0;
    Slots[s].Handle = Slots[s].PostHandle = 0;
    Slots[s].TypeMes = 'S';
    Slots[s].NbImages = Slots[s].CurImage = Slots[s].CurImage5Hz = 1;
    Slots[s].ViewMode = 1;
    Slots[s].FootSide = 0;
    for (QString* text : {&c.PatName, &c.ExamDate, &c.MesTime, &c.PatNote, &c.ExamNote, &c.MesNote, &c.CodeType,
                          &c.CondText, &c.Pointure})
        text->clear();
    Slots[s].Duration = 0;
    Slots[s].Frequency = 0;
    Slots[s].EyesClosed = Slots[s].TypePatient = 0;
    Slots[s].NormKey = Slots[s].PkPat = Slots[s].PkExa = Slots[s].PkMes = Slots[s].PlateRows = Slots[s].Cpei1 = Slots[s].Cpei2 = 0;
    for (int i : {0, 1, 2, 3, 5, 7, 9, 11, 12, 18, 19, 20, 21, 22, 23, 24, 25, 26, 29, 30, 31, 32, 33, 34, 35})
        Slots[s].PostResults[size_t(i)] = 0;
    for (int i = 2; i <= 5; ++i)
        Slots[s].CalcResults[size_t(i)] = 0;
    emit slotFreed(slot);
    if (hadPost)
        LoadMultiPost();
}

// Copies the handle, not the recording, so both slots then refer to the same one. No slotOpened is
// sent from here; the callers send it once the copy is as they want it.
void TMesures::CopySlot(int target, int source)
{
    if (!valid(target) || !valid(source) || target == source)
        return;
    const auto t = size_t(target), s = size_t(source);
    Slots[t] = Slots[s];
    if (Slots[t].TypeMes == 'C' || Slots[s].TypeMes == 'C')
        LoadMultiPost();
    recount();
}

// Both feet of a dynamic pair show the same moment, so the cursor is copied across. The callers
// signal only the slot that was stepped.
void TMesures::copyImageToPair(int slot)
{
    if (Slots[size_t(slot)].TypeMes != 'D')
        return;
    Slots[size_t(PairSlot(slot))].CurImage = Slots[size_t(slot)].CurImage;
}

void TMesures::FirstImage(int slot)
{
    if (!valid(slot))
        return;
    const auto s = size_t(slot);
    // Step 1 falls on image 1 at any frequency, so both cursors can be set without StepImage.
    Slots[s].CurImage = 1;
    copyImageToPair(slot);
    Slots[s].CurImage5Hz = 1;
    emit imageChanged(slot);
}

void TMesures::PrevImage(int slot)
{
    if (!valid(slot))
        return;
    const auto s = size_t(slot);
    // A coupled slot steps its 5 Hz cursor and derives the image from it; the other kinds step the
    // image itself. From 1 both wrap to NbImages + 1, the maximum image.
    if (Slots[s].TypeMes == 'C') {
        if (--Slots[s].CurImage5Hz < 1)
            Slots[s].CurImage5Hz = Slots[s].NbImages + 1;
        Slots[s].CurImage = StepImage(slot);
    } else {
        if (--Slots[s].CurImage < 1)
            Slots[s].CurImage = Slots[s].NbImages + 1;
        copyImageToPair(slot);
    }
    emit imageChanged(slot);
}

void TMesures::NextImage(int slot)
{
    if (!valid(slot))
        return;
    const auto s = size_t(slot);
    if (Slots[s].TypeMes == 'C') {
        // With 100 steps the cursor goes 100, 101 for the maximum image, then 1.
        if (++Slots[s].CurImage5Hz > Slots[s].NbImages + 1)
            Slots[s].CurImage5Hz = 1;
        Slots[s].CurImage = StepImage(slot);
    } else {
        if (++Slots[s].CurImage > Slots[s].NbImages + 1)
            Slots[s].CurImage = 1;
        copyImageToPair(slot);
    }
    emit imageChanged(slot);
}

void TMesures::LastImage(int slot)
{
    if (!valid(slot))
        return;
    const auto s = size_t(slot);
    if (Slots[s].TypeMes == 'C') {
        Slots[s].CurImage5Hz = Slots[s].NbImages + 1;
        Slots[s].CurImage = StepImage(slot);
    } else {
        Slots[s].CurImage = Slots[s].NbImages + 1;
        copyImageToPair(slot);
    }
    emit imageChanged(slot);
}

int TMesures::StepImage(int slot) const
{
    if (!valid(slot))
        return 1;
    const auto s = size_t(slot);
    // The number of 5 Hz steps per plate image: 50 Hz gives 10. A negative frequency counts as 0,
    // and a ratio of 0 or 1 returns the step itself, which also avoids dividing by zero.
    const unsigned r = unsigned(std::max<int>(Slots[s].Frequency, 0)) / 5;
    if (r <= 1)
        return Slots[s].CurImage5Hz;
    // The last step needs its own case. With 100 steps at 10 per image, 100 / 10 + 1 would give
    // 11, the maximum image; (100 - 1) / 10 + 1 gives 10, the last real one. Step 101 does give
    // 11.
    if (Slots[s].CurImage5Hz == Slots[s].NbImages)
        return int((unsigned(Slots[s].CurImage5Hz) - 1) / r + 1);
    return int(unsigned(Slots[s].CurImage5Hz) / r + 1);
}

void TMesures::SetIsoLevels(int slot, std::uint8_t level1, std::uint8_t level2, std::uint8_t level3)
{
    if (!valid(slot))
        return;
    // Outside a dynamic pair both entries are the same slot, which is simply written twice. No
    // signal is sent, so repainting is left to the caller.
    for (int target : {slot, Slots[size_t(slot)].TypeMes == 'D' ? PairSlot(slot) : slot}) {
        Slots[size_t(target)].IsoLevel1 = level1;
        Slots[size_t(target)].IsoLevel2 = level2;
        Slots[size_t(target)].IsoLevel3 = level3;
    }
}

void TMesures::SetMesNote(int slot, const QString& text)
{
    if (!valid(slot))
        return;
    const int pair = Slots[size_t(slot)].TypeMes == 'D' ? PairSlot(slot) : slot;
    // Both slots are written before the first signal, so a listener never finds the two feet with
    // different notes.
    for (int target : {slot, pair})
        Slots[size_t(target)].MesNote = text;
    emit noteChanged(slot);
    if (pair != slot)
        emit noteChanged(pair);
}

// Rebuilds the whole set from the slots, slot 1 at index 0, with 0 for a slot without a series.
// PostHandles is renewed even when the library cannot take it, in which case the result is 0.
int TMesures::LoadMultiPost()
{
    for (int slot = 1; slot <= 4; ++slot)
        PostHandles[size_t(slot - 1)] = Slots[size_t(slot)].PostHandle;
    if (!Library().PosturoLoadable())
        return 0;
    return Library().LoadMultiPost(PostHandles.data());
}

void TMesures::ResizeViews(bool changed)
{
    if (changed)
        emit layoutChanged();
}

void TMesures::Redraw(int view)
{
    // Pending events run first and may change the current slot, so CurSlot is read only after
    // them.
    QCoreApplication::processEvents();
    const auto slot = size_t(CurSlot);
    switch (view) {
    case 4:
        if (AcqBox)
            AcqBox->repaint();
        break;
    case 5:
        for (QWidget* box : {AnaBox, AnaBox2})
            if (box)
                box->repaint();
        if (Slots[slot].ViewMode == 1 || Slots[slot].ViewMode == 5 || Slots[slot].ViewMode == 6)
            emit colourScaleRepaintAsked();
        break;
    case 6:
        if (SeqBox)
            SeqBox->repaint();
        break;
    case 8:
        emit compareRepaintAsked(CurSlot);
        if (Slots[slot].TypeMes == 'D' && CurSlot < 4)
            emit compareRepaintAsked(CurSlot + 1);
        break;
    case 11:
        if (VideoBox)
            VideoBox->repaint();
        break;
    default:
        break;
    }
}

} // namespace norv::app
