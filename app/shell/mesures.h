#pragma once
// The loaded measurements: up to four slots (1 to 4) shown at once, shared by every view. This is
// the model's frame: its state, the slot reset and the repaint of a page's drawing; loading,
// unloading and image stepping come with the model's own work.
#include <QString>
#include <array>
#include <cstdint>

class QWidget;

namespace norv::app {

class TMesures {
public:
    template <class T>
    using PerSlot = std::array<T, 5>; // indexed 1 to 4

    // The eight drawing places: the first is the acquisition drawing, the second the analysis
    // drawing, the seventh the video drawing, the eighth the sequence drawing; the others are
    // unused. Every slot starts free.
    TMesures(QWidget* box1, QWidget* box2, QWidget* box3, QWidget* box4, QWidget* box5, QWidget* box6, QWidget* box7,
             QWidget* box8);

    // Resets one slot's fields; the count, the pending lists and the iso levels stay.
    void ClearSlot(int slot);
    // Repaints the drawing of a page (4 acquisition, 5 analysis, 6 sequence, 11 video) at once,
    // after the pending events.
    void Redraw(int view);

    PerSlot<std::int32_t> Handle{};
    PerSlot<std::int32_t> PostHandle{};
    PerSlot<char> TypeMes{};
    PerSlot<std::int32_t> NbImages{};
    PerSlot<std::int32_t> CurImage{};
    PerSlot<std::int32_t> CurImage5Hz{};
    PerSlot<std::uint8_t> ViewMode{};
    PerSlot<std::uint8_t> FootSide{};
    PerSlot<QString> PatName, ExamDate, MesTime, PatNote, ExamNote, MesNote, CodeType;
    PerSlot<std::int32_t> Duration{};
    PerSlot<std::int16_t> Frequency{};
    PerSlot<std::int32_t> PlateRows{};
    PerSlot<std::int32_t> Cpei1{}, Cpei2{};
    PerSlot<QString> CondText;
    PerSlot<std::uint8_t> EyesClosed{}, TypePatient{};
    PerSlot<std::int32_t> NormKey{}, PkPat{}, PkExa{}, PkMes{};
    PerSlot<std::int32_t> PendingExa{}, PendingMes{};
    PerSlot<std::uint8_t> IsoLevel1{}, IsoLevel2{}, IsoLevel3{};
    PerSlot<std::array<float, 48>> PostResults{};
    PerSlot<std::array<float, 46>> CalcResults{};
    std::uint8_t LoadedCount = 0;
    std::array<std::int32_t, 4> PostHandles{}; // handed to the library as 16 bytes
    std::uint8_t CurSlot = 1;
    std::uint8_t CurView = 0;
    char LastType = 'S';
    std::int16_t LastLayout = 0;
    QWidget* AcqBox = nullptr;
    QWidget* AnaBox = nullptr;
    QWidget* VideoBox = nullptr;
    QWidget* SeqBox = nullptr;
    float LinePos = 0;
    std::uint8_t FocusToolbar = 0;
};

} // namespace norv::app
