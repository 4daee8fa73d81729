/*
 * Answers questions about a recording from two sources: the TAcqui object in memory, or a database
 * row located by ID_Acq without loading its images. EnsureLoaded comes first when the in-memory
 * answers must concern a given identifier, since the other TAcqui functions take the object as it
 * stands. Image numbers are 1-based throughout, and only MatrixImage turns them into a 0-based
 * stream index. A dynamic recording holds the first foot's images, then the second's, then one
 * maximum image per foot.
 */
#include "recordingaccess.h"

#include "library/engine/recording/acqui.h"
#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/settings.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"
#include "storage.h"

#include <algorithm>
#include <cmath>

namespace norv::engine {

namespace {

// A step in memory is read only while its row is still in the scratch table.
bool StepExists(std::int32_t id)
{
    if (!lib::gMain || !lib::gMain->tTmpStep.isOpen())
        return false;
    db::Table& steps = lib::gMain->tTmpStep;
    // The table is refreshed first so that the search does not rely on rows read earlier.
    steps.refresh();
    return steps.locate("ID_Acq", id);
}

} // namespace

int EnsureLoaded(std::int32_t id)
{
    if (!gAcqui)
        return -1;
    // A matching identifier is not enough for a step: once its row has left the scratch table, the
    // copy in memory is no longer accepted and a load is attempted.
    if (gAcqui->ID_Acq == id && (!gAcqui->StepRow || StepExists(id)))
        return 1;
    const int loaded = LoadRecording(*gAcqui, id);
    return loaded < 0 ? loaded : 1;
}

bool ImageNumberAccepted(const TAcqui& a, int n)
{
    const int images = a.NbImages;
    int last = 0;
    switch (a.TypeAcq) {
    case kAcqStatic:
        if (n != 1)
            return false;
        last = 1;
        break;
    case kAcqDynamic: last = images + 2; break;
    case kAcqPosturo:
    case kAcqCoupled:
    case kAcqWalkway: last = images + 1; break;
    case kAcqPlatform: last = images; break;
    default: return false;
    }
    // The kind sets the upper bound, but the stream may hold fewer images, so both limits apply; a
    // static recording with an empty stream is refused even for image 1.
    return n >= 1 && n <= last && n <= a.StreamImageCount();
}

int MapFootImage(const TAcqui& a, int n, int foot)
{
    // With NbImages 100, image 10 of foot 2 becomes 60, while image 51 becomes 101 for foot 1 and
    // 102 for foot 2.
    const int half = a.NbImages / 2;
    if (n > half)
        return foot == 1 ? a.NbImages + 1 : a.NbImages + 2;
    return foot == 2 ? n + half : n;
}

int ImageTime(const TAcqui& a, int n)
{
    if (a.TypeAcq == kAcqStatic)
        return 0;
    // Both feet of a dynamic recording share one time base, so a number past the half, such as a
    // maximum image, gets the time of the foot's last image.
    n = std::min(n, a.TypeAcq == kAcqDynamic ? a.NbImages / 2 : int(a.NbImages));
    if (a.Frequence <= 0)
        return 0;
    // Computed from n rather than by adding rounded periods, so the error does not build up: at
    // 150 Hz image 10 gives 67 ms, not 70.
    return int(std::nearbyint(1000.0 / a.Frequence * n));
}

bool SetTimeMarker(TAcqui& a, int foot, int index, std::int32_t value)
{
    if (index < 1 || index > 4)
        return false;
    // Foot 1 owns the first four entries and any other foot value the last four: foot 2 with index
    // 3 reaches entry 6, I7.
    std::int32_t* markers[8] = {&a.I1, &a.I2, &a.I3, &a.I4, &a.I5, &a.I6, &a.I7, &a.I8};
    *markers[(foot == 1 ? 0 : 4) + index - 1] = value;
    return true;
}

void GetTimeMarkers(const TAcqui& a, int foot, std::int32_t out[4])
{
    const bool first = foot == 1;
    out[0] = first ? a.I1 : a.I5;
    out[1] = first ? a.I2 : a.I6;
    out[2] = first ? a.I3 : a.I7;
    out[3] = first ? a.I4 : a.I8;
}

int SetStepPhases(int a, int b, int c)
{
    // The three phases share a step: none may be negative and together they make 100.
    if (a < 0 || b < 0 || c < 0 || a > 100 || b > 100 - a)
        return -1;
    // The checks above keep a + b within 100, so the replaced c cannot be negative: 30, 50, 40 is
    // stored as 30, 50, 20.
    if (a + b + c != 100)
        c = 100 - a - b;
    lib::gStepPhases[0] = a;
    lib::gStepPhases[1] = b;
    lib::gStepPhases[2] = c;
    return 1;
}

int MatrixImage(const TAcqui& a, int n, int foot)
{
    int number = n;
    if (a.TypeAcq == kAcqStatic)
        number = 1;
    else if (a.TypeAcq == kAcqDynamic)
        number = MapFootImage(a, n, foot);
    // Image tests the index against the stream; for a dynamic recording of 100 images, image 10 of
    // foot 2 is number 60, index 59.
    const int k = number - 1;
    return a.Image(k) ? k : -1;
}

bool CheckImageNumber(const TAcqui& a, int& number, const QString& caller)
{
    const QString sep = QStringLiteral("\n\r");
    if (!a.Valid) {
        ui::messageBox(QStringLiteral("Acqui not loaded : %1").arg(number) + sep + "Function         :" + caller + sep +
                           "Acqui ID         :" + QString::number(a.ID_Acq) + sep +
                           "Acqui Type       :" + QString::number(a.TypeAcq) + sep +
                           "Acqui NbImg      :" + QString::number(a.NbImages),
                       QStringLiteral("NorvBox"), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    if (ImageNumberAccepted(a, number))
        return true;
    ui::messageBox(QStringLiteral("Invalid img nr : %1").arg(number) + sep + "Function       :" + caller + sep +
                       "Acqui ID       :" + QString::number(a.ID_Acq) + sep +
                       "Acqui type     :" + QString::number(a.TypeAcq) + sep +
                       "Acqui NbImg    :" + QString::number(a.NbImages),
                   QStringLiteral("NorvBox"), ui::Buttons::Ok, ui::Icon::Warning);
    // Reset only after the box has shown the refused number; the caller still gets false.
    number = 1;
    return false;
}

namespace {

bool LocateRow(db::Table& table, std::int32_t id)
{
    // A successful locate leaves the table on the row, which is what lets the callers read its
    // fields directly afterwards.
    return table.isOpen() && table.locate("ID_Acq", id);
}

} // namespace

int RowImageSize(db::Table& data, std::int32_t id)
{
    if (id == 0)
        return 0;
    return LocateRow(data, id) ? data.asInteger("DimImage") : -1;
}

int RowKind(db::Table& table, std::int32_t id) { return LocateRow(table, id) ? table.asInteger("TypeAcq") : -1; }

int RowImageCount(db::Table& table, bool posturo, std::int32_t id)
{
    if (!LocateRow(table, id))
        return -1;
    // Duree is in milliseconds; the product is taken in 64 bits so that it cannot overflow, and
    // the division drops a partial image: 2550 ms at 50 Hz gives 127.
    if (posturo)
        return int(std::int64_t(table.asInteger("Duree")) * table.asInteger("Frequence") / 1000);
    const int images = table.asInteger("NbImages");
    return table.asInteger("TypeAcq") == kAcqDynamic ? images / 2 : images;
}

int RowFrequency(db::Table& table, std::int32_t id) { return LocateRow(table, id) ? table.asInteger("Frequence") : 0; }

double RowDuration(db::Table& table, bool posturo, std::int32_t id)
{
    if (!LocateRow(table, id))
        return -1;
    if (posturo)
        return table.asInteger("Duree") * 0.001;
    if (table.asInteger("TypeAcq") == kAcqStatic)
        return 0;
    const int frequency = table.asInteger("Frequence");
    return frequency != 0 ? double(table.asInteger("NbImages")) / frequency : 0.0;
}

} // namespace norv::engine
