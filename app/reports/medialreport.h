#pragma once
// The medio-lateral report (ppMedial, A4 landscape): the two charts of lateral minus medial, and for
// each measurement its captions, both footprints at the analysed image and their L/M indices.
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QColor>
#include <QImage>
#include <array>

namespace norv::app {

struct MedialFacts {
    HeaderFacts header;
    QImage chartLeft, chartRight; // foot 1, foot 2
    struct Measure {
        bool shown = false;
        QString caption, shortCaption;
        QColor colour = Qt::black;
        QImage left, right;               // foot 1, foot 2
        QString totalLeft, totalRight;    // the indices as the window shows them
    };
    std::array<Measure, 2> measures;      // measurement 1, 2
};

void MedialReportLayout(Report& report);
void FillMedial(Report& report, const MedialFacts& facts);

} // namespace norv::app
