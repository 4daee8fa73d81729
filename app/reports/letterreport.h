#pragma once
// The letter report ("ppCourrier"): the pages of a letter on the report's paper, every page of the
// text, its formats and pictures, drawn as vectors so that the print stays sharp.
#include "app/reports/report.h"

class QTextDocument;

namespace norv::app {

// A copy of the letter laid out on the report's printable area, one item a page.
Report LetterReport(const QTextDocument& letter);

} // namespace norv::app
