#include "platelink.h"

#include "muxlink.h"
#include "radiolink.h"
#include "vhmlink.h"
#include "walkwaylink.h"
#include "platform/ui/msgbox.h"

namespace norv::link {

namespace {

// The families this library has no electronics for: nothing opens.
class TNoLink final : public TPlateLink {
public:
    int Detect(TPlate& plate, db::Table&, const DetectControl&, bool) const override
    {
        return DetectFailure(
            plate, -1, QString("Le modèle %1 n'a pas d'électronique que cette bibliothèque sache piloter.").arg(plate.Name));
    }
};

} // namespace

int TPlateLink::Prepare(int) const
{
    ui::messageBox("Type interface inconnue\n\rUnkown interface type", "NorvBox", ui::Buttons::Ok, ui::Icon::Warning);
    return -1;
}

const TPlateLink& LinkOf(int plateType)
{
    // Never destroyed: the plate closes itself through its link when the library unloads, which
    // may come after the function statics of this file are gone.
    static const TNoLink* const none = new TNoLink;
    static const TMuxLink* const multiplexer = new TMuxLink;
    static const TVhmLink* const vhm = new TVhmLink;
    static const TWalkwayLink* const walkway = new TWalkwayLink;
    static const TRadioLink* const radio = new TRadioLink;
    switch (plateType) {
    case kTypeSnx4848s: return *multiplexer;
    case kTypeVhm48Snx:
    case kTypeVhm40Pcb:
    case kTypeVhm64Pcb: return *vhm;
    case kTypeLumbra: return *walkway;
    case kTypeBxen15:
    case kTypeK40: return *radio;
    default: return *none;
    }
}

} // namespace norv::link
