// Detection of the configured plate: the interface preparation, then the search of the model in
// the catalogue and the opening of its family's electronics; the presence test that may detect it
// again.
#include "plate.h"

#include "platelink.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "platform/db/table.h"

namespace norv::link {

namespace {

constexpr int kNameLength = 20;

} // namespace

int InitInterface() { return LinkOf(gModelIndex).Prepare(gInterfaceKind); }

int DetectFailure(TPlate& plate, int code, const QString& why)
{
    plate.DetectMessage = why;
    lib::DebugOut(why);
    return code;
}

void TPlate::closeBeforeDetect()
{
    // Electronics left open by an earlier detection are opened anew, never a second time.
    ClosePipe(Handle);
    ClosePipe(InfoHandle);
    Link().Release(*this);
    Opened = false;
    Running = false;
}

int TPlate::Detect(const QString& name, db::Table& plates, const DetectControl& control)
{
    DetectMessage.clear();
    const QString key = name.left(kNameLength);
    if (key.isEmpty() || !plates.isOpen() || !plates.locate(QStringList{"Name"}, {key}, true)) {
        closeBeforeDetect();
        *this = TPlate(); // nothing of an earlier detection survives
        return DetectFailure(*this, -1, QString("La plaque « %1 » n'est pas dans le catalogue des plaques.").arg(key));
    }
    const int type = plates.asInteger("ID_Pla");
    const bool keptOpen = Opened && PlateType == type && LinkOf(type).KeepsOpenElectronics();
    if (!keptOpen) {
        closeBeforeDetect();
        GhostList.clear();
    }
    Threshold = 0;
    FpgaVersion = FirmwareVersion = -1;
    NewFirmware = LargeMemory = false;
    LoadFromRow(plates);
    return Link().Detect(*this, plates, control, keptOpen);
}

int RedetectConfiguredPlate(const DetectControl& control)
{
    if (!gPlate || !lib::gMain)
        return -1;
    return gPlate->Detect(lib::gPlateName, lib::gMain->TPla, control);
}

int TestPlatePresence(const DetectControl& control)
{
    if (!gPlate)
        return -9;
    return gPlate->Link().Presence(*gPlate, control);
}

} // namespace norv::link
