#pragma once
// Hand-made prints for the results tests: cells set by (row, column, value) on a recording with a
// plate pitch and a patient weight.
#include "engine/acquitestutil.h"
#include "library/engine/results/calcresults.h"
#include "library/engine/recording/results.h"

#include "library/face/norvbox.h"

#include <cstdlib>
#include <initializer_list>

namespace norv::test {

struct PrintCell {
    int row;
    int column;
    std::uint8_t value;
};

inline std::unique_ptr<engine::TAcqui> MakePrintRecording(std::uint8_t kind, int w, int h, int images, float pitch = 8.0f,
                                                          double weight = 64.0)
{
    auto a = MakeRecording(kind, w, h, images);
    a->Plate.DimCapX = pitch;
    a->Plate.DimCapY = pitch;
    a->Poids = weight;
    a->ID_Acq = 42;
    a->Frequence = 100;
    a->Valid = 1;
    return a;
}

inline void Print(engine::TAcqui& a, int image, std::initializer_list<PrintCell> cells)
{
    for (const PrintCell& c : cells)
        Set(a, image, c.row, c.column, c.value);
}

// Every cell of rows [r0, r1] and columns [c0, c1] (0-based, inclusive) gets v.
inline void Block(engine::TAcqui& a, int image, int r0, int r1, int c0, int c1, std::uint8_t v)
{
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            Set(a, image, r, c, v);
}

// Makes gAcqui the recording for the time of a test and gives back the previous one.
class CurrentRecording {
public:
    explicit CurrentRecording(std::unique_ptr<engine::TAcqui> a) : saved_(std::move(engine::gAcqui))
    {
        engine::gAcqui = std::move(a);
    }
    ~CurrentRecording() { engine::gAcqui = std::move(saved_); }
    engine::TAcqui& operator*() const { return *engine::gAcqui; }
    engine::TAcqui* operator->() const { return engine::gAcqui.get(); }

private:
    std::unique_ptr<engine::TAcqui> saved_;
};

// Frees what the library appended to a host list, as the host does.
struct HostList {
    NBList list{};
    ~HostList()
    {
        for (int i = 0; i < list.count; ++i)
            std::free(list.items[i]);
        std::free(list.items);
    }
    const NBResultItem& operator[](int i) const { return *static_cast<const NBResultItem*>(list.items[i]); }
};

} // namespace norv::test
