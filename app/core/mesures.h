#pragma once
// The loaded measurements: up to four slots (1 to 4) shown at once, shared by every view. A slot
// keeps the identifier of a recording the library holds, never the recording itself, with what the
// views show of it: its image cursor, view mode, foot, texts, keys and posturology results. A
// dynamic measurement fills both slots of a pair (1 and 2, or 3 and 4), one per foot.
//
// Views read the slots in place and follow the signals: the current slot, a slot's image, and the
// set of loaded measurements.
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace norv::app {

// What a load reads of the rows the data module stands on: the measurement, its examination and
// patient, and for a coupled measurement its posturology series.
struct MesureRow {
    QString type; // the measurement's kind letter
    QString patName, examDate, mesTime;
    QString patNote, examNote, mesNote;
    int pkPat = 0, pkExa = 0, pkMes = 0;
    QString pointure; // the examination's shoe size as typed
    // Coupled measurements only.
    QString codeType, situation;
    int stimulationKey = 0, typePatient = 0, normKey = 0, vp = 0;
    QString condText;
    // Completes the series' height (and the recording's weight) before a coupled load; false
    // when no height could be found or entered (the user was told).
    std::function<bool()> completeHeight;
};

class TMesures : public QObject {
    Q_OBJECT
public:
    template <class T>
    using PerSlot = std::array<T, 5>; // indexed 1 to 4

    // Results of `LoadMesure`.
    enum LoadResult {
        Loaded = 1,
        Unloaded = 0,
        LoadFailed = -1,
        PostLoadFailed = -2,
        NoHeight = -3,
        KindNotLoadable = -4, // the library cannot load this kind yet
    };

    // The eight drawing places: the first is the acquisition drawing, the second the analysis
    // drawing, the seventh the video drawing, the eighth the sequence drawing; the others are
    // unused. Every slot starts free.
    TMesures(QWidget* box1, QWidget* box2, QWidget* box3, QWidget* box4, QWidget* box5, QWidget* box6, QWidget* box7,
             QWidget* box8);

    // Loads recording `id` into `slot`, with what `row` says of its measurement (the data
    // module's current rows give it through `CurrentMesureRow`); an id below 1 frees the slot. A
    // failed load leaves every slot as it was and tells why.
    int LoadMesure(int slot, int id, const MesureRow& row);
    // Empties a slot, and its pair for a dynamic measurement.
    void UnloadSlot(int slot);
    // Resets one slot's fields; the pending lists and the iso levels stay.
    void ClearSlot(int slot);
    void CopySlot(int target, int source);
    // Loads each dynamic measurement again from its own slot's row, so that the library rebuilds
    // its images at the drawing resolution now chosen; returns how many were loaded again. A
    // reload that fails leaves its measurement as it was.
    int ReloadDynamic();

    // The slot of the other foot of a dynamic pair.
    static int PairSlot(int slot) { return slot % 2 == 1 ? slot + 1 : slot - 1; }
    bool IsLoaded(int slot) const { return valid(slot) && Slots[size_t(slot)].Handle != 0; }
    // The first free slot from `from` up to 4, or 0.
    int FirstFreeSlot(int from = 1) const;
    void SetCurSlot(int slot);

    // Image stepping; a step past either end wraps round. The maximum image follows the last.
    void FirstImage(int slot);
    void PrevImage(int slot);
    void NextImage(int slot);
    void LastImage(int slot);
    // The image that goes with a coupled slot's 5 Hz step.
    int StepImage(int slot) const;

    void SetIsoLevels(int slot, std::uint8_t level1, std::uint8_t level2, std::uint8_t level3);
    // The stored note of a slot's measurement (and of its pair's), told to what shows it.
    void SetMesNote(int slot, const QString& text);
    // Hands the four posturology handles to the library.
    int LoadMultiPost();
    // Tells the views when the drawings' layout changed.
    void ResizeViews(bool changed);
    // Repaints the drawing of a page (4 acquisition, 5 analysis, 6 sequence, 8 comparison,
    // 11 video) at once, after the pending events.
    void Redraw(int view);

    // The coupling view's referential choice, which the coupled results are computed in; the view
    // keeps it.
    std::int32_t BaseReferential = 0;

    // What a slot holds of its measurement.
    struct TSlot {
        std::int32_t Handle = 0;
        std::int32_t PostHandle = 0;
        char TypeMes = 0;
        std::int32_t NbImages = 0;
        std::int32_t CurImage = 0;
        std::int32_t CurImage5Hz = 0;
        std::uint8_t ViewMode = 0;
        std::uint8_t FootSide = 0;
        QString PatName, ExamDate, MesTime, PatNote, ExamNote, MesNote, CodeType;
        std::int32_t Duration = 0;
        std::int16_t Frequency = 0;
        std::int32_t PlateRows = 0;
        std::int32_t Cpei1 = 0, Cpei2 = 0;
        QString CondText;
        QString Pointure; // the shoe size the measurement was loaded with, as typed
        std::uint8_t EyesClosed = 0, TypePatient = 0;
        std::int32_t NormKey = 0, PkPat = 0, PkExa = 0, PkMes = 0;
        std::uint8_t IsoLevel1 = 0, IsoLevel2 = 0, IsoLevel3 = 0;
        std::array<float, 48> PostResults{};
        std::array<float, 46> CalcResults{};
    };
    // A coupled measurement waiting for its turn to load: its examination and row.
    struct TPending {
        std::int32_t Exa = 0, Mes = 0;
    };
    PerSlot<TSlot> Slots{};
    PerSlot<TPending> Pending{};
    // Slots in use: a dynamic pair counts both of its slots, so that what is left to load is
    // 4 - LoadedCount.
    std::uint8_t LoadedCount = 0;
    std::array<std::int32_t, 4> PostHandles{}; // handed to the library as 16 bytes
    std::uint8_t CurSlot = 1;
    std::uint8_t CurView = 0;
    char LastType = 'S';
    std::int16_t LastLayout = 0;
    QWidget* AcqBox = nullptr;
    QWidget* AnaBox = nullptr;
    // The second drawing of the analysis page while both feet of a dynamic pair are shown: a view
    // repainted as a whole leaves the drawings inside it as they were, so each is repainted.
    QWidget* AnaBox2 = nullptr;
    QWidget* VideoBox = nullptr;
    QWidget* SeqBox = nullptr;
    float LinePos = 0;
    std::uint8_t FocusToolbar = 0;

signals:
    void currentSlotChanged(int slot);
    void imageChanged(int slot);
    // A measurement was loaded or unloaded.
    void slotsChanged();
    // A slot got a measurement of its own to show, or lost it (the comparison windows).
    void slotOpened(int slot);
    void slotFreed(int slot);
    // A slot was emptied on purpose: the comparison page may load again.
    void slotUnloaded(int slot);
    // The drawings' layout changed with the kind of measurement shown.
    void layoutChanged();
    // Part of a redraw: the comparison window of a slot, and the analysis drawing's colour scale.
    void compareRepaintAsked(int slot);
    // A slot's measurement note changed.
    void noteChanged(int slot);
    void colourScaleRepaintAsked();

private:
    static bool valid(int slot) { return slot >= 1 && slot <= 4; }
    // Moves what occupies the pair of `slot` out of the way of a dynamic measurement.
    void makeRoomForPair(int slot);
    void copyImageToPair(int slot);
    void recount();
    // Posturology results of a coupled or posturology slot; cleared and reported on failure.
    void computePosturo(int slot);
};


} // namespace norv::app
