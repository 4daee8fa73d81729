/*
 * Maps the loaded slots, the current view and a page's tag to a report, without printing or
 * changing anything. The two Choose functions for measurements give a `ReportChoice`, which
 * `ReportName` turns into the name used in the report set. `ChooseAttachment` stands apart and
 * gives the report name directly, with a file prefix.
 */
#include "app/reports/printdispatch.h"

namespace norv::app {

namespace {

constexpr int kAnalysisPage = 5;

// Below 5 exactly when slots 3 and 4 are both free.
int slotSum(const PrintSlots& s)
{
    // Slots 1 and 2 together give 1 + 3 = 4, still below 5, while slot 3 alone already gives 7.
    // Changed weights must keep that gap.
    return (s.used(1) ? 1 : 0) + (s.used(2) ? 3 : 0) + (s.used(3) ? 7 : 0) + (s.used(4) ? 12 : 0);
}

} // namespace

ReportChoice ChooseForMesure(const PrintSlots& loaded)
{
    switch (loaded.current().type) {
    case 'S': return ReportChoice::Static;
    // Both foot slots must be used even though the report shows one foot.
    case 'D': return loaded.used(1) && loaded.used(2) ? ReportChoice::Dyn1 : ReportChoice::None;
    case 'P': return ReportChoice::Posturo;
    case 'C': return ReportChoice::Couplage;
    case 'T': return ReportChoice::LUDetail;
    default: return ReportChoice::None;
    }
}

ReportChoice ChooseForMesures(const PrintSlots& loaded, bool note)
{
    const bool onlyFirstPair = slotSum(loaded) < 5;
    if (loaded.current().type == 'D') {
        // A dynamic pair gets the two-foot report; with slots 3 or 4 in use it still does from the
        // analysis page or when the note is wanted.
        if (onlyFirstPair || loaded.curView == kAnalysisPage || note)
            return ReportChoice::Dyn2;
        return ReportChoice::FourImages;
    }
    if (!onlyFirstPair)
        return ReportChoice::FourImages;
    // One walk in either slot is enough for the walkway comparison.
    if (loaded.slot[1].type == 'T' || loaded.slot[2].type == 'T')
        return ReportChoice::LUCompare;
    return ReportChoice::TwoImages;
}

AttachChoice ChooseAttachment(int tag, char kind, bool bothFeet)
{
    switch (tag) {
    // The scan borrows the static report; the flag tells it apart from a static measurement.
    case 4: return {"SCAN_", "ppStatic", true};
    case 3: return {"VID_", "ppVideo"};
    case 2: return {"REPORT_", "ppPizza"};
    case 1:
        switch (kind) {
        case 'S': return {"STA_", "ppStatic"};
        case 'D': return {"DYN_", bothFeet ? "ppDyn2" : "ppDyn1"};
        case 'P': return {"POS_", "ppPosturo"};
        case 'C': return {"COU_", "ppCouplage"};
        case 'T': return {"TRK_", "ppLUDetail"};
        default: return {};
        }
    default: return {};
    }
}

const char* ReportName(ReportChoice choice)
{
    switch (choice) {
    case ReportChoice::Static: return "ppStatic";
    case ReportChoice::Dyn1: return "ppDyn1";
    case ReportChoice::Posturo: return "ppPosturo";
    case ReportChoice::Couplage: return "ppCouplage";
    case ReportChoice::LUDetail: return "ppLUDetail";
    case ReportChoice::Dyn2: return "ppDyn2";
    case ReportChoice::FourImages: return "pp4imgs";
    case ReportChoice::TwoImages: return "pp2imgs";
    case ReportChoice::LUCompare: return "ppLUCompare";
    case ReportChoice::None: break;
    }
    // Reached for `None`, so callers get an empty name and not a null pointer.
    return "";
}

} // namespace norv::app
