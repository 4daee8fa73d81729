#include "app/core/mesures.h"

#include "app/core/define.h"
#include "app/core/mesurerow.h"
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
    for (int slot = 1; slot <= 4; ++slot)
        ClearSlot(slot);
}

int TMesures::FirstFreeSlot(int from) const
{
    for (int slot = std::max(from, 1); slot <= 4; ++slot)
        if (!IsLoaded(slot))
            return slot;
    return 0;
}

void TMesures::SetCurSlot(int slot)
{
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

int TMesures::LoadMesure(int slot, int id) { return LoadMesure(slot, id, id < 1 ? MesureRow{} : CurrentMesureRow()); }

int TMesures::LoadMesure(int slot, int id, const MesureRow& row)
{
    if (!valid(slot))
        return LoadFailed;
    if (id < 1) {
        UnloadSlot(slot);
        return Unloaded;
    }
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
    const int r = lib.LoadData(id);
    if (r < 0) {
        if (kind == 'C')
            LoadMultiPost();
        tell("Erreur LoadData : " + QString::number(r));
        return LoadFailed;
    }

    // A slot that held half of a dynamic pair gives up the other half too.
    if (IsLoaded(slot) && TypeMes[size_t(slot)] == 'D')
        UnloadSlot(slot);
    if (kind == 'D')
        makeRoomForPair(slot);
    ClearSlot(slot);
    const auto s = size_t(slot);
    TypeMes[s] = kind;
    Handle[s] = id;
    NbImages[s] = lib.NbImg(id);
    Duration[s] = lib.GetTime(id, NbImages[s]);
    Frequency[s] = std::int16_t(lib.GetFreq(id));

    if (kind == 'C') {
        PostHandle[s] = row.vp;
        NbImages[s] = NbImages[s] * Frequency[s] / 5;
        Duration[s] = Duration[s] * Frequency[s] / 5;
        CurImage5Hz[s] = NbImages[s] + 1;
        CodeType[s] = row.codeType;
        CondText[s] = row.condText;
        if (!row.situation.isEmpty())
            EyesClosed[s] = std::uint8_t(row.situation.left(1).toInt());
        TypePatient[s] = std::uint8_t(row.typePatient);
        NormKey[s] = row.normKey;
        LoadMultiPost();
    }
    if (kind == 'C' || kind == 'P')
        computePosturo(slot);

    CurImage[s] = kind == 'S' ? 1 : kind == 'C' ? StepImage(slot) : NbImages[s] + 1;
    ViewMode[s] = 1;
    FootSide[s] = kind == 'D' ? 1 : 0;
    PatName[s] = row.patName;
    ExamDate[s] = row.examDate;
    MesTime[s] = row.mesTime;
    PatNote[s] = NoteText(row.patNote);
    ExamNote[s] = NoteText(row.examNote);
    MesNote[s] = NoteText(row.mesNote);
    PkPat[s] = row.pkPat;
    PkExa[s] = row.pkExa;
    PkMes[s] = row.pkMes;
    Pointure[s] = row.pointure;
    IsoLevel1[s] = IsoPc1;
    IsoLevel2[s] = IsoPc2;
    IsoLevel3[s] = IsoPc3;
    const int rows = lib.GetConfiguration(51) & 0xFFFF;
    PlateRows[s] = rows == 0 ? 1 : rows;
    if (Views.openChild)
        Views.openChild(slot);

    if (kind == 'D') {
        if (const int size = ShoeSize(row.pointure); size > 0)
            lib.SetPointure(size);
        Cpei1[s] = lib.CalcCpei(id, 1);
        Cpei2[s] = lib.CalcCpei(id, 2);
        lib.LoadData(id);
        const int pair = PairSlot(slot);
        CopySlot(pair, slot);
        FootSide[size_t(pair)] = 2;
        if (Views.openChild)
            Views.openChild(pair);
    }
    recount();
    emit slotsChanged();
    emit imageChanged(slot);
    return Loaded;
}

int TMesures::ReloadDynamic()
{
    int reloaded = 0;
    // A dynamic pair always fills slots 1 and 2 or 3 and 4.
    for (int slot : {1, 3}) {
        const auto s = size_t(slot);
        if (!IsLoaded(slot) || TypeMes[s] != 'D')
            continue;
        // The data module's current row may be another measurement by now.
        MesureRow row;
        row.type = "D";
        row.patName = PatName[s];
        row.examDate = ExamDate[s];
        row.mesTime = MesTime[s];
        row.patNote = PatNote[s];
        row.examNote = ExamNote[s];
        row.mesNote = MesNote[s];
        row.pkPat = PkPat[s];
        row.pkExa = PkExa[s];
        row.pkMes = PkMes[s];
        row.pointure = Pointure[s];
        if (LoadMesure(slot, Handle[s], row) == Loaded)
            ++reloaded;
    }
    return reloaded;
}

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
        if (Views.openChild)
            Views.openChild(target);
    }
    ClearSlot(pair);
}

void TMesures::computePosturo(int slot)
{
    const auto s = size_t(slot);
    LibraryApi& lib = Library();
    int r = -1;
    try {
        r = TypeMes[s] == 'P' ? lib.ResultPost(Handle[s], PostResults[s].data())
                              : lib.CalculPost(PostHandle[s], Views.baseReferential ? Views.baseReferential() : 0,
                                               PostResults[s].data(), CalcResults[s].data());
    } catch (...) {
        r = -1;
    }
    if (r >= 0)
        return;
    // Another measurement's figures must never pass for this one's.
    PostResults[s].fill(0);
    CalcResults[s].fill(0);
    tell("Les résultats de posturologie de cette mesure n'ont pas pu être calculés.");
}

void TMesures::UnloadSlot(int slot)
{
    if (!valid(slot))
        return;
    if (IsLoaded(slot) && TypeMes[size_t(slot)] == 'D')
        ClearSlot(PairSlot(slot));
    ClearSlot(slot);
    recount();
    if (Views.compLoadEnabled)
        Views.compLoadEnabled();
    emit slotsChanged();
}

void TMesures::ClearSlot(int slot)
{
    if (!valid(slot))
        return;
    const auto s = size_t(slot);
    const bool hadPost = PostHandle[s] != 0;
    Handle[s] = PostHandle[s] = 0;
    TypeMes[s] = 'S';
    NbImages[s] = CurImage[s] = CurImage5Hz[s] = 1;
    ViewMode[s] = 1;
    FootSide[s] = 0;
    for (auto* text : {&PatName, &ExamDate, &MesTime, &PatNote, &ExamNote, &MesNote, &CodeType, &CondText, &Pointure})
        (*text)[s].clear();
    Duration[s] = 0;
    Frequency[s] = 0;
    EyesClosed[s] = TypePatient[s] = 0;
    NormKey[s] = PkPat[s] = PkExa[s] = PkMes[s] = PlateRows[s] = Cpei1[s] = Cpei2[s] = 0;
    for (int i : {0, 1, 2, 3, 5, 7, 9, 11, 12, 18, 19, 20, 21, 22, 23, 24, 25, 26, 29, 30, 31, 32, 33, 34, 35})
        PostResults[s][size_t(i)] = 0;
    for (int i = 2; i <= 5; ++i)
        CalcResults[s][size_t(i)] = 0;
    if (Views.freeChild)
        Views.freeChild(slot);
    if (hadPost)
        LoadMultiPost();
}

void TMesures::CopySlot(int target, int source)
{
    if (!valid(target) || !valid(source) || target == source)
        return;
    const auto t = size_t(target), s = size_t(source);
    Handle[t] = Handle[s];
    PostHandle[t] = PostHandle[s];
    TypeMes[t] = TypeMes[s];
    NbImages[t] = NbImages[s];
    CurImage[t] = CurImage[s];
    CurImage5Hz[t] = CurImage5Hz[s];
    ViewMode[t] = ViewMode[s];
    FootSide[t] = FootSide[s];
    for (auto* text : {&PatName, &ExamDate, &MesTime, &PatNote, &ExamNote, &MesNote, &CodeType, &CondText, &Pointure})
        (*text)[t] = (*text)[s];
    Duration[t] = Duration[s];
    Frequency[t] = Frequency[s];
    EyesClosed[t] = EyesClosed[s];
    TypePatient[t] = TypePatient[s];
    NormKey[t] = NormKey[s];
    PkPat[t] = PkPat[s];
    PkExa[t] = PkExa[s];
    PkMes[t] = PkMes[s];
    IsoLevel1[t] = IsoLevel1[s];
    IsoLevel2[t] = IsoLevel2[s];
    IsoLevel3[t] = IsoLevel3[s];
    PostResults[t] = PostResults[s];
    CalcResults[t] = CalcResults[s];
    PlateRows[t] = PlateRows[s];
    Cpei1[t] = Cpei1[s];
    Cpei2[t] = Cpei2[s];
    if (TypeMes[t] == 'C' || TypeMes[s] == 'C')
        LoadMultiPost();
    recount();
}

void TMesures::copyImageToPair(int slot)
{
    if (TypeMes[size_t(slot)] != 'D')
        return;
    CurImage[size_t(PairSlot(slot))] = CurImage[size_t(slot)];
}

void TMesures::FirstImage(int slot)
{
    if (!valid(slot))
        return;
    const auto s = size_t(slot);
    CurImage[s] = 1;
    copyImageToPair(slot);
    CurImage5Hz[s] = 1;
    emit imageChanged(slot);
}

void TMesures::PrevImage(int slot)
{
    if (!valid(slot))
        return;
    const auto s = size_t(slot);
    if (TypeMes[s] == 'C') {
        if (--CurImage5Hz[s] < 1)
            CurImage5Hz[s] = NbImages[s] + 1;
        CurImage[s] = StepImage(slot);
    } else {
        if (--CurImage[s] < 1)
            CurImage[s] = NbImages[s] + 1;
        copyImageToPair(slot);
    }
    emit imageChanged(slot);
}

void TMesures::NextImage(int slot)
{
    if (!valid(slot))
        return;
    const auto s = size_t(slot);
    if (TypeMes[s] == 'C') {
        if (++CurImage5Hz[s] > NbImages[s] + 1)
            CurImage5Hz[s] = 1;
        CurImage[s] = StepImage(slot);
    } else {
        if (++CurImage[s] > NbImages[s] + 1)
            CurImage[s] = 1;
        copyImageToPair(slot);
    }
    emit imageChanged(slot);
}

void TMesures::LastImage(int slot)
{
    if (!valid(slot))
        return;
    const auto s = size_t(slot);
    if (TypeMes[s] == 'C') {
        CurImage5Hz[s] = NbImages[s] + 1;
        CurImage[s] = StepImage(slot);
    } else {
        CurImage[s] = NbImages[s] + 1;
        copyImageToPair(slot);
    }
    emit imageChanged(slot);
}

int TMesures::StepImage(int slot) const
{
    if (!valid(slot))
        return 1;
    const auto s = size_t(slot);
    const unsigned r = unsigned(std::max<int>(Frequency[s], 0)) / 5;
    if (r <= 1)
        return CurImage5Hz[s];
    if (CurImage5Hz[s] == NbImages[s])
        return int((unsigned(CurImage5Hz[s]) - 1) / r + 1);
    return int(unsigned(CurImage5Hz[s]) / r + 1);
}

void TMesures::SetIsoLevels(int slot, std::uint8_t level1, std::uint8_t level2, std::uint8_t level3)
{
    if (!valid(slot))
        return;
    for (int target : {slot, TypeMes[size_t(slot)] == 'D' ? PairSlot(slot) : slot}) {
        IsoLevel1[size_t(target)] = level1;
        IsoLevel2[size_t(target)] = level2;
        IsoLevel3[size_t(target)] = level3;
    }
}

int TMesures::LoadMultiPost()
{
    for (int slot = 1; slot <= 4; ++slot)
        PostHandles[size_t(slot - 1)] = PostHandle[size_t(slot)];
    if (!Library().PosturoLoadable())
        return 0;
    return Library().LoadMultiPost(PostHandles.data());
}

void TMesures::ResizeViews(bool layoutChanged)
{
    if (Views.clearReport)
        Views.clearReport();
    if (layoutChanged && Views.relayout)
        Views.relayout(true);
}

void TMesures::Redraw(int view)
{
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
        if ((ViewMode[slot] == 1 || ViewMode[slot] == 5 || ViewMode[slot] == 6) && Views.paintColourScale)
            Views.paintColourScale();
        break;
    case 6:
        if (SeqBox)
            SeqBox->repaint();
        break;
    case 8:
        if (Views.paintCompareChild) {
            Views.paintCompareChild(CurSlot);
            if (TypeMes[slot] == 'D' && CurSlot < 4)
                Views.paintCompareChild(CurSlot + 1);
        }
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
