// The transforms of the current recording and the raw images they work on.
#include "transforms.h"
#include "rawimages.h"

#include "library/base/datamodule.h"
#include "library/base/platetypes.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/recordingaccess.h"
#include "library/engine/storage/storage.h"
#include "library/engine/storage/storageblob.h"
#include "platform/db/table.h"

namespace norv::engine {

namespace {

constexpr int kMirrorLanguage = 7;

} // namespace

RawReload TakeRawImages(TAcqui& a)
{
    if (!a.Compensated)
        return RawReload::Ok;
    // The kept copy serves only the row it was tagged with: ReplaceImages sets the tag to -1,
    // which never matches, and the size test rejects a copy of another shape.
    if (a.StoredImagesId >= 0 && a.StoredImagesId == a.ID_Acq && a.StoredImages.size() == a.Images.size()) {
        a.Images = a.StoredImages;
        return RawReload::Ok;
    }
    if (!lib::gMain || !lib::gMain->TAcq.isOpen())
        return RawReload::EmptyBlob;
    db::Table& data = lib::gMain->TAcq;
    data.refresh();
    if (a.ID_Acq < 0 || !data.locate("ID_Acq", a.ID_Acq))
        return RawReload::EmptyBlob;
    const QByteArray blob = data.asBlob("Data");
    if (blob.isEmpty())
        return RawReload::EmptyBlob;
    // A row whose zipped field is not 1 holds the stream itself, so the blob is used as it stands.
    QByteArray stream = blob;
    if (data.asInteger("zipped") == 1 && Inflate(blob, a.ExpectedStreamSize(), &stream) != InflateResult::Ok)
        return RawReload::EmptyInflated;
    // A stream of another shape would not be this recording's images.
    if (stream.isEmpty() || stream.size() != a.ExpectedStreamSize())
        return RawReload::EmptyInflated;
    // Images are replaced only after the last check, so each failure return leaves those in memory
    // as they were.
    a.Images = std::move(stream);
    return RawReload::Ok;
}

void KeepRawImages(TAcqui& a)
{
    if (!a.Compensated)
        return;
    // The copy must be taken before CompensateImages runs, or the next transform would start from
    // compensated values. Its tag lets TakeRawImages skip the database next time.
    a.StoredImages = a.Images;
    a.StoredImagesId = a.ID_Acq;
    CompensateImages(a);
}

int Move(int foot, int direction)
{
    if (!gAcqui || !gAcqui->Valid)
        return -1;
    TAcqui& a = *gAcqui;
    return OnRawImages(a, -1, -1, [&] { a.ShiftFoot(foot, direction); });
}

int Rotate(int foot, int direction)
{
    if (!gAcqui || !gAcqui->Valid)
        return -1;
    TAcqui& a = *gAcqui;
    return OnRawImages(a, -2, -3, [&] {
        // In this case foot and direction are ignored: the whole image is mirrored or turned by
        // 180 degrees.
        if (a.TypeAcq == kAcqPosturo && link::IsOrnel128(a.Plate.PlateType)) {
            if (lib::gMain && lib::gMain->IvMainDico.language() == kMirrorLanguage)
                a.MirrorHorizontal();
            else
                a.Rotate180();
        } else {
            a.RotateFoot(foot, direction);
        }
    });
}

int Center(std::int32_t id, int foot)
{
    // EnsureLoaded comes before gAcqui is dereferenced, since nothing else here tests the pointer.
    if (EnsureLoaded(id) < 0)
        return -1;
    TAcqui& a = *gAcqui;
    return OnRawImages(a, -2, -3, [&] {
        // A coupled recording is centred by rows only; its columns keep their place.
        a.CenterRows(foot);
        if (a.TypeAcq != kAcqCoupled)
            a.CenterColumns(foot);
    });
}

} // namespace norv::engine
