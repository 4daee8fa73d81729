/*
 * Turns the plate named in the settings into a loaded plate and reports what is known about it.
 * SelectPlate reads the interface and the name, maps former names to present ones, probes the
 * electronics when the name is empty or MULTIPLE is set, then loads the plate under a wait window.
 * DetectBoard supplies that probe, and DetectControlOf ties the window to the loading. The outcome
 * lives in link::gPlate, which ConfiguredPlateFacts reads; without a plate it returns default
 * facts.
 */
#include "plateselection.h"

#include "library/base/globals.h"
#include "library/base/settings.h"
#include "library/forms/detectwait.h"
#include "library/forms/paramrules.h"
#include "library/link/plate.h"
#include "library/link/pump.h"
#include "library/link/probes.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QThread>

namespace norv::lib {

// Both callbacks hold `wait` by reference, so the window object must outlive the returned control.
link::DetectControl DetectControlOf(TDetectWait& wait)
{
    link::DetectControl control;
    control.progress = [&wait](const link::DetectProgress& p) { wait.Show(p.step, p.elapsedMs, p.totalMs); };
    control.cancelled = [&wait] { return wait.Cancelled(); };
    return control;
}

PlateFacts ConfiguredPlateFacts()
{
    PlateFacts f;
    if (const link::TPlate* p = link::gPlate.get()) {
        f.plateType = p->PlateType;
        f.newFirmware = p->NewFirmware;
        f.largeMemory = p->LargeMemory;
        std::int32_t fpga = -1, second = -1;
        if (p->GetVersions(fpga, second) == 1)
            f.secondVersion = second;
    }
    return f;
}

int SelectPlate(const IniFile& ini, LibrarySettings& s, int* plateType)
{
    int status = 1;
    s.interfaceName = ini.readString("PLATE", "Interface");
    const QString iface = s.interfaceName.toUpper();
    if (iface != "USB" && iface != "WIFI") {
        ui::messageBox("Unknown Plate Interface - Interface inconnue : " + s.interfaceName, "NorvBox",
                       ui::Buttons::Ok, ui::Icon::Warning);
        status = -1;
    }
    link::SetInterfaceKind(s.interfaceName);

    QString name = ini.readString("PLATE", "NAME");
    s.walkwayFormerName = false;
    const QString upper = name.toUpper();
    if (upper == "DRAVO")
        name = "SNX4848S";
    else if (upper == "DRAVO2")
        name = "VHM48SNX";
    else if (upper == "DRAVO4")
        name = "BXEN15";
    else if (upper == "ORNEL100") {
        name = "LUMBRA";
        s.walkwayFormerName = true;
    }

    s.multiple = ini.readBool("PLATE", "MULTIPLE", false);
    if (s.multiple || name.isEmpty()) {
        // The probe's status replaces the one left by the interface check. When nothing answers,
        // MULTIPLE falls back to BXEN15 with code 19, while without MULTIPLE the name stays empty
        // and nothing is written.
        status = DetectBoard();
        int code = 0;
        if (status == 16) {
            name = "K40";
            code = 88;
        } else if (status == 11) {
            name = "VHM40PCB";
            code = 74;
        } else if (s.multiple) {
            name = "BXEN15";
            code = 19;
        }
        if (status > 0 || s.multiple) {
            IniFile w(SettingsFilePath());
            w.writeString("PLATE", "Name", name);
            w.writeInteger("PLATE", "Code", code);
        }
    }
    if (!name.isEmpty() && link::FindModelIndex(name) < 0) {
        ui::messageBox("Unknown Plateform - Plateforme inconnue", "NorvBox", ui::Buttons::Ok, ui::Icon::Warning);
        status = -2;
    }
    s.name = name;
    gPlateName = name;
    if (name.toUpper() == "BXEN15" || name.toUpper() == "K40")
        s.code = IniFile(SettingsFilePath()).readInteger("PLATE", "CODE", 15);
    link::FindModelIndex(name);
    if (status > 0)
        link::InitInterface();
    TDetectWait wait;
    // The detection goes on to its end whatever dialog an event opens while it waits.
    int detected = -1;
    link::RunBesideEventLoops([&] { detected = link::LoadConfiguredPlate(name, DetectControlOf(wait)); });
    wait.Finish(detected, link::gPlate ? link::gPlate->DetectMessage : QString());
    *plateType = link::gPlate ? link::gPlate->PlateType : 0;
    // Only the loading decides the result; the status of the checks above gates InitInterface but
    // is not returned.
    return detected == 1 ? 1 : -5;
}

// The radio probe comes first and ends the search when it answers. A driver board gets a second
// try after 300 ms; a size of 40 gives 11, while 48, or no answer twice, gives -1.
int DetectBoard()
{
    if (link::ProbeRadioBoard(88) > 0)
        return 16;
    int size = link::ProbeDriverBoardSize();
    if (size <= 0) {
        QThread::msleep(300);
        size = link::ProbeDriverBoardSize();
    }
    return size == 40 ? 11 : -1;
}

} // namespace norv::lib
