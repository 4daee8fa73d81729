#pragma once
// Which report a print command makes of the loaded measurements.
#include "app/reports/printslots.h"

#include <QString>

namespace norv::app {

enum class ReportChoice {
    None,
    Static,     // ppStatic
    Dyn1,       // ppDyn1: one foot of a dynamic measurement
    Posturo,    // ppPosturo
    Couplage,   // ppCouplage
    LUDetail,   // the walkway detail of the second report module
    Dyn2,       // ppDyn2: both feet
    FourImages, // pp4imgs
    TwoImages,  // pp2imgs
    LUCompare,  // the walkway comparison of the second report module
};

// The report of the current measurement; None for a dynamic one without both foot slots, or a kind
// without report.
ReportChoice ChooseForMesure(const PrintSlots& loaded);

// The report that fits the loaded measurements; `note` asks for the dynamic report with its note.
ReportChoice ChooseForMesures(const PrintSlots& loaded, bool note);

// The report's name in the report set.
const char* ReportName(ReportChoice choice);

// The report that a page's print popup attaches as PDF to the examination, and the prefix of its
// file name. Tags: 1 analysis page, 2 report page, 3 video page, 4 scanner window; any other tag
// attaches nothing (empty report name).
struct AttachChoice {
    QString prefix;
    QString report;
    bool fromScan = false; // the static report with the scanner's picture
};
AttachChoice ChooseAttachment(int tag, char kind, bool bothFeet);

} // namespace norv::app
