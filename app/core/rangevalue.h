#pragma once
// A selection Start..End inside Min..Max, kept by the range selector and by the agenda's weekday
// ranges: a value outside Min..Max is ignored, and the other end follows when the two would cross.
namespace norv::app {

struct TRangeValue {
    double Min = 0;
    double Max = 100;
    double SelStart = 20;
    double SelEnd = 80;

    // Each returns whether the selection changed.
    bool SetSelStart(double v)
    {
        if (v == SelStart || v < Min || v > Max)
            return false;
        SelStart = v;
        if (v > SelEnd)
            SelEnd = v;
        return true;
    }
    bool SetSelEnd(double v)
    {
        if (v == SelEnd || v < Min || v > Max)
            return false;
        SelEnd = v;
        if (v < SelStart)
            SelStart = v;
        return true;
    }
    double SelLength() const { return SelEnd - SelStart; }
};

} // namespace norv::app
