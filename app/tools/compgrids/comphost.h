#pragma once
// What the comparison grid windows ask of the main window; each may be left unset.
#include "app/reports/report.h"

#include <QString>
#include <functional>

namespace norv::app {

struct CompGridHost {
    std::function<QString(int slot)> mesureTitle;
    // Previews or prints a report as the settings ask.
    std::function<void(Report)> deliver;
    // The coupling view's analysis reference (4: the platform's centre).
    std::function<int()> referential;
    // What display switches 24, 9 and 12 go back to after a print.
    std::function<bool()> switch24, gaitLine, maxLine;
    // The weight typed on an examination, read without moving the shared examination cursor.
    std::function<QString(int pkExa)> examWeight;
};

} // namespace norv::app
