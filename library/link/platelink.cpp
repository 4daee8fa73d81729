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
    static const TNoLink none;
    static const TMuxLink multiplexer;
    static const TVhmLink vhm;
    static const TWalkwayLink walkway;
    static const TRadioLink radio;
    switch (plateType) {
    case kTypeSnx4848s: return multiplexer;
    case kTypeVhm48Snx:
    case kTypeVhm40Pcb:
    case kTypeVhm64Pcb: return vhm;
    case kTypeLumbra: return walkway;
    case kTypeBxen15:
    case kTypeK40: return radio;
    default: return none;
    }
}

} // namespace norv::link
