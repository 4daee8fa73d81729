#pragma once
// The medio-lateral analysis as data: for the one or two measurements of the graphs page, the
// curves of lateral minus medial (force, surface, mean and maximum pressure) of each foot over the
// images, the lateral/medial indices at the analysed image, the walkway steps chosen, and the slots'
// display state that the window borrows and gives back. The window shows it; the spreadsheet export
// and the report read it.
#include <QList>
#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace norv::app {

class LibraryApi;
class TMesures;

// Quantities, in the order of the window's choice.
enum TMedialQuantity { kMedialForce = 0, kMedialSurface = 1, kMedialMean = 2, kMedialMax = 3 };

// One half of a foot: surface (cm²), maximum and mean pressure in the library's unit.
struct TMedialHalf {
    float surface = 0, maxPressure = 0, meanPressure = 0;
};

// The value of a quantity of one half; forces in newtons.
double MedialValue(const TMedialHalf& half, int quantity, int pressureUnit);
// Lateral / medial of a quantity; 0 when the medial value is 0.
double MedialIndex(const TMedialHalf& lateral, const TMedialHalf& medial, int quantity, int pressureUnit);
// As the window and the exports write an index: three decimals.
QString MedialIndexText(double index);
// The field of a walkway record (surface, maximum, mean, load, time, force) that a quantity reads.
int MedialWalkField(int quantity);
// The image a chart position picks: its nearest whole image, halves to even, never below 1.
int MedialImageAt(double bottomValue);

class TMedialModel {
public:
    TMedialModel(TMesures& mesures, LibraryApi& library);

    struct TMeasure {
        std::int32_t Handle = 0; // 0: no measurement
        int Slot = 0;            // the slot whose image count and rows it takes
        int Images = 0;          // that slot's image count
        int Rows = 1;            // sensor rows of its plate
        int Stored = 0;          // the library's image count of the recording, read once
    };
    using TCurve = QList<QPointF>;
    using TRecords = std::vector<std::array<float, 6>>;

    // Takes the graphs page's two handles (0 for none): slots, image counts, rows, the analysed
    // image (the maximum image), the walkway lists, the curves of both feet, the indices and the
    // event images. The slots' view modes, foot sides and current images are kept for `Restore`,
    // and every slot shows the lateral/medial view meanwhile.
    void Open(std::int32_t handle1, std::int32_t handle2);
    // Gives the slots back what `Open` found; once.
    void Restore();

    bool Walkway() const { return walkway_; }
    bool Shown(int m) const { return m >= 1 && m <= 2 && Measures[std::size_t(m)].Handle > 0; }

    // The four curves of one foot of one measurement (rows firstRow .. firstRow + rows - 1).
    void ComputeCurves(int m, int foot, int rows, int firstRow);
    void ComputeCurves(int m, int foot) { ComputeCurves(m, foot, Measures[std::size_t(m)].Rows, 1); }
    // Both feet's indices of a measurement at an image, kept in `Indices`.
    void ShowIndices(int m, int rows, int firstRow, int image);
    void ShowIndices(int m, int image) { ShowIndices(m, Measures[std::size_t(m)].Rows, 1, image); }
    // The quantity chosen: the walkway lists again, then both measurements' indices at the image.
    void SelectQuantity(int quantity);
    void RefillIndexLists();
    // Walkway step `step` (0 to 2) in box 1 to 4: the foot's curves, the box's index list and the
    // measurement's indices follow.
    void ChooseStep(int box, int step);
    // A chart position during a drag: true when the analysed image changed.
    bool DragTo(double bottomValue);

    // The foot a box's walkway step is (1 left, 2 right), from the walk's first foot.
    int StepFoot(int m, int step) const;
    // The charts' shared vertical range over the curves of the quantity shown: lowest - 1 to
    // highest + 1; and the furthest image of any of them.
    std::pair<double, double> ValueRange() const;
    double LastImage() const;
    // The charts' titles (foot 1, foot 2): the foot and "Index " with the quantity and its unit.
    QString ChartTitle(int foot, const QStringList& quantityItems) const;
    // An index as shown, "" for a measurement not shown.
    QString IndexText(int m, int foot) const;

    std::array<TMeasure, 3> Measures{}; // 1 and 2
    int Quantity = kMedialForce;
    int ImageIndex = 1;
    int PressureUnit = 0;
    std::array<int, 5> StepChoice{0, 0, 1, 0, 1};  // boxes 1 to 4
    std::array<int, 3> FirstFoot{0, 1, 1};         // walkway: first foot of each measurement
    std::array<int, 3> StepCount{0, 1, 1};         // walkway: steps of each measurement
    // [measurement][foot][quantity].
    std::array<std::array<std::array<TCurve, 4>, 3>, 3> Curves{};
    // Walkway ratio records: [1] measurement 1 foot 1, [2] measurement 2 foot 1, [3] measurement 1
    // foot 2, [4] measurement 2 foot 2.
    std::array<TRecords, 5> IndexLists{};
    // [measurement][foot].
    std::array<std::array<double, 3>, 3> Indices{};
    // Event images T1..T4 of each foot of measurement 1 (dynamic).
    std::array<std::array<int, 4>, 3> FootEvents{};
    // Recomputations of the indices, for the drag's throttle.
    int IndexComputations = 0;
    // A walkway step whose results cannot be computed.
    std::function<void(const QString&)> Warn;

private:
    int boxList(int box) const;
    struct TSaved {
        std::uint8_t viewMode = 0, footSide = 0;
        std::int32_t curImage = 0;
    };
    TMesures& mesures_;
    LibraryApi& lib_;
    bool walkway_ = false;
    bool opened_ = false;
    std::array<TSaved, 5> saved_{};
};

} // namespace norv::app
