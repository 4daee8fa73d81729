#pragma once
// The recording object: its kind, its pressure images and maximum images, the copy of the plate it
// was taken on, its per-image results, time markers and posturology slots. How it is shown is the
// drawing's (library/engine/draw/viewstate.h).
//
// Image layout: one unsigned byte per sensor, DimImage = NbCapX x NbCapY bytes, row-major (row r,
// column c at r x NbCapX + c). The image stream `Images` is one contiguous buffer: the images, then
// the maximum images of the kind (MaxImageCount). Image numbers here are 0-based.
#include "results.h"
#include "library/link/plate.h"
#include "platform/db/blob.h"

#include <QByteArray>
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace norv::engine {

// Recording kinds (`TypeAcq`).
enum AcqKind : std::uint8_t {
    kAcqStatic = 0,     // static footprint
    kAcqDynamic = 1,    // foot 1 then foot 2, one maximum image each
    kAcqPosturo = 2,    // posturology recorded on the pressure plate
    kAcqFrame = 3,      // single frame (live preview)
    kAcqCoupled = 4,    // plate images with force-platform samples
    kAcqWalkway = 5,    // walkway
    kAcqPlatform = 6,   // force platform alone: no pressure images
};

constexpr int kPostSlotMax = 8;   // posturology slots 1..8
constexpr int kStepOrderSlots = 16;

class TAcqui {
public:
    TAcqui();
    ~TAcqui();
    TAcqui(const TAcqui&) = delete;
    TAcqui& operator=(const TAcqui&) = delete;

    std::int32_t ID_Acq = -1;
    // ID_Acq names a step of the scratch table, not a stored recording.
    std::uint8_t StepRow = 0;
    std::uint8_t TypeAcq = kAcqStatic;
    std::uint16_t WalkImage = 0;    // image cursor, 0-based
    std::uint8_t Foot = 0;          // current foot (1 or 2)
    std::uint16_t NbImages = 0;     // maximum images excluded
    std::uint16_t DimImage = 0;     // bytes per image
    std::uint16_t MaxLoadImage = 0; // 1-based
    std::int32_t MaxLoadSum = 0;
    float DynFactor = 0;
    double Poids = 0;               // patient weight, kg
    link::TPlate Plate;             // the plate the recording was taken on
    // One entry per image, maximum images included; filled by the results module (calcresults.h)
    // in one block, so that a pass over the images allocates once.
    std::vector<TResults> Results;
    std::vector<TResults> StepResults;
    // Results passes so far, which tells which pass the entries come from, and the settings the
    // last one read.
    std::uint32_t ResultsRuns = 0;
    float ResultsUnit = 0;
    std::uint8_t ResultsNoise = 0;
    // Time markers of foot 1 (I1..I4) and foot 2 (I5..I8).
    std::int32_t I1 = -1, I2 = -1, I3 = -1, I4 = -1;
    std::int32_t I5 = -1, I6 = -1, I7 = -1, I8 = -1;
    float MsPerImage = 0;
    std::uint8_t Valid = 0;
    std::int32_t VP = 0;
    QByteArray Images;
    QByteArray StepImages;
    QByteArray PostSamples;
    QByteArray ForceSamples;
    std::uint16_t MarkCount1 = 0;
    std::uint16_t MarkCount2 = 0;
    std::int32_t Frequence = 0;
    // Posturology descriptors.
    QString CodeType;
    QString Situation;
    std::uint8_t SituationDigit = 0;
    std::uint8_t TypePatient = 0;
    std::uint16_t Pointure = 0;
    std::uint16_t Taille = 0;
    double FootPos = 0;
    // Shifts that the last centring actually applied, in columns and rows.
    double ColShift = 0;
    double RowShift = 0;
    std::uint8_t FeetLayout = 0;
    std::uint16_t PostSample = 0;
    QByteArray RawImages;
    double RecordDate = 0;          // date and time as days since 1899-12-30
    std::array<std::int32_t, kStepOrderSlots> StepOrder{}; // slots 1..16 at 0..15
    // Posturology slots 1..8 at 0..7; the streams exist for the first `Slots` slots once created.
    std::array<std::unique_ptr<QByteArray>, kPostSlotMax> PostRaw;
    std::array<std::unique_ptr<QByteArray>, kPostSlotMax> PostCurves;
    std::array<std::int32_t, kPostSlotMax> PostIds{};
    std::array<std::int32_t, kPostSlotMax> PostRates{};
    std::uint8_t VideoSync = 0;
    std::int32_t MsPerImage1 = 0;
    std::int32_t MsPerImage2 = 0;
    std::uint8_t Compensated = 0;
    float DriftY = 0;
    // The stored row of a dynamic recording as its last load read it, while nothing has written to
    // the database since: a reload of it (undoing changes made in memory) then reads nothing and
    // shares the kept stream with the images. The stream is copied only before a transform first
    // changes the images, and only when they are still those the load gave (by their hash). The
    // load's results are copied then too, and given back by the reload in place of a pass.
    struct KeptRow {
        std::int32_t Id = -1;
        int Images = 0;
        int Dim = 0;
        int Frequence = 0;
        double Poids = 0;
        std::array<std::int32_t, 8> Marks{};
        std::shared_ptr<const link::TPlate> Plate;
        std::uint64_t Hash = 0;      // of the images as loaded
        QByteArray Stream;           // the room of the copy, kept from one load to the next
        bool StreamKept = false;     // Stream holds the images as loaded
        db::WriteStamp Data, Plates; // of the two tables' databases, as the load left them
        db::WriteStamp Steps;        // of the scratch table's, once the load wrote its feet there
        // The last pass over the loaded images as they were loaded (0 for none), and the copy of
        // its results with the figures of the recording and the settings it read.
        std::uint32_t ResultsRun = 0;
        bool ResultsKept = false;
        std::vector<TResults> Results;
        std::uint16_t MaxLoadImage = 0;
        std::int32_t MaxLoadSum = 0;
        float DynFactor = 0;
        float UnitFactor = 0;
        std::uint8_t Noise = 0;
    } Kept;
    std::uint8_t ConfirmPrompts = 0;

    // Sample layout of the posturology series: values before the platform pair, pairs per sample,
    // slots in use (posturology mode 0, 1, 8; coupled mode 6, 4, 4).
    int HeaderValues = 6;
    int PairsPerSample = 4;
    int Slots = 4;

    // Creates the two streams of each of the first `count` slots.
    void CreateSlotStreams(int count);
    void FreeSlotStreams();
    // Slot streams that exist (two per created slot).
    int SlotStreamCount() const;

    // Runs after the images changed, to rebuild the per-image results (the results room). Shared
    // by every recording object; a plain pointer, set when the library loads (face/hooks.cpp).
    using ResultsHookFn = void (*)(TAcqui&);
    static inline constinit ResultsHookFn ResultsHook = nullptr;
    // Runs when a recording object goes, so that the drawing drops its view of it.
    using ForgetViewFn = void (*)(const TAcqui&);
    static inline constinit ForgetViewFn ForgetView = nullptr;

    // --- image stream ---
    // Maximum images that follow the images of a kind.
    static int MaxImageCount(std::uint8_t kind);
    // Bytes the stream must hold for NbImages images and the maximum images of the kind.
    qsizetype ExpectedStreamSize() const;
    // Sizes `Images` to ExpectedStreamSize; bytes added are zero.
    void SizeImageStream();
    // Whole images the stream holds.
    int StreamImageCount() const;
    // Image k, or nullptr when the stream does not hold it.
    std::uint8_t* Image(int k);
    const std::uint8_t* Image(int k) const;
    // Images [first, last) of a foot selector: 0 all, 1 the first half, 2 the second half,
    // limited to what the stream holds.
    void FootRange(int foot, int* first, int* last) const;

    // --- geometry (0-based images, rows and columns) ---
    // Whether the row holds a value above gNoiseThreshold; half 0 whole width, 1 left, 2 right.
    // `column` receives where the scan stopped.
    bool RowHasContact(int image, int half, int row, int* column = nullptr) const;
    bool ColumnHasContact(int image, int column) const;
    // Moves the images of a foot selector one sensor: 0 left, 1 up, 2 right, 3 down. 1, or -1
    // when any of them has contact on the border it moves towards (nothing changes).
    int ShiftFoot(int foot, int direction);
    // Quarter turn of the images of a foot selector: direction 0 counter-clockwise, else
    // clockwise. On a plate that is not square the print turns about the plate's centre within
    // the same grid; cells turned outside the grid are lost and cells without a source are 0.
    int RotateFoot(int foot, int direction);
    // Posturology recordings of plate type 13 only; else -1 and nothing changes.
    int Rotate180();
    int MirrorHorizontal();
    // Rescales the bytes of the NbImages images so that the largest becomes `target`; the factor.
    float ScaleToMax(int target);
    void CenterRows(int foot);
    void CenterColumns(int foot);
    // Side 2 zeroes the right half of a set of images, any other side the left half.
    void ClearHalf(int side);
    // Recomputes the maximum images from the images.
    void BuildMaxImages();

    // --- storage (storage*.cpp): Data.DB rows, Posturo.db series, TmpStep.db steps ---
    // The stream as stored in the row `StoredImagesId`, kept while `Images` carry the drift
    // compensation, so that a save always stores uncompensated images.
    QByteArray StoredImages;
    std::int32_t StoredImagesId = -1;
    // The images the last load replaced, which the next load inflates into when they are the
    // right size: fresh memory costs a page fault per page written.
    QByteArray SpareImages;
    // Puts the stored images back in `Images` before a transform of a compensated recording;
    // the next save stores the transformed images and compensates them again.
    void TakeStoredImages();
    // The new ID_Acq (kept in ID_Acq), or -1 when nothing was stored.
    std::int32_t SaveToTable(db::Table& data);
    // 1, or -1 when the row of ID_Acq is missing or refused the write (nothing written).
    std::int32_t SaveModif(db::Table& data);
    bool SaveTimeMarkers(db::Table& data);
    // NbImages, or -1 no row, -2 unknown plate, -3 unreadable data, -4 empty data, -5 no
    // posturology series; on every failure Valid is 0 and ID_Acq -1. `posturo` and `steps` may
    // be null when the database has no such table.
    std::int32_t LoadFromTable(std::int32_t id, db::Table& data, db::Table& plates, db::Table* posturo,
                               db::Table* steps);
    std::int32_t SavePosturoToTable(db::Table& posturo);
    // Slot with bit 0x80: the current series; 1..Slots: a posturology slot. Byte size, or -2 no
    // row, -3 unreadable series, -4 empty series; a failure changes nothing.
    std::int32_t LoadPosturo(std::int32_t id, db::Table& posturo, int slot);
    std::int32_t LoadPosturoParams(std::int32_t id, db::Table& posturo);
    void CheckPosturoSamples();
    std::int32_t SaveStepToTable(db::Table& steps);
    std::int32_t EditStep(int operation, std::int32_t id1, std::int32_t id2, db::Table& steps, db::Table& data);
    // The stream deflated into `out`; its size.
    std::int32_t CompressData(QByteArray& out) const;
    // Inflates `Images` in place; its new size, or -1 when it is no zlib stream of this recording.
    std::int32_t DecompressData();

private:
    bool GeometryOk() const;
    // The raw one-sensor move over images [first, last), without rebuilding anything.
    bool MoveImages(int first, int last, int direction);
    int CenterReferenceImage(int foot) const;
    void Center(int foot, bool rows);
    // Maximum images, then the results.
    void ImagesChanged();
};

extern std::unique_ptr<TAcqui> gAcqui;

} // namespace norv::engine
