#pragma once
// The spectrum reports: the energy bands (ppFFT, n = 200) and the peaks (ppPic, n = 100) of up to four
// coupled captures, as the "Calculs FFT" and "Pics FFT" windows show them. Measurements 1 and 2 print
// on the page, 3 and 4 in the sub-section `ppSub<n>`, shown only when one of them is loaded.
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace norv::app {

struct FftColumnFacts {
    bool loaded = false;
    QString stimu;
    std::vector<QStringList> x, y; // the window's grids, row by row
};

struct FftFacts {
    HeaderFacts header;
    std::array<FftColumnFacts, 5> columns; // 1 to 4
    QString type, window, reference;
    std::array<QImage, 8> pictures; // peaks: the X then Y spectrum chart of measurements 1 to 4
};

void FftReportLayout(Report& report);
void PicReportLayout(Report& report);

// Fills the band report (n = 200) or the peak report (n = 100).
void FillFFT(Report& report, int n, const FftFacts& facts);

// A slot's identification on the reports: name, examination date, duration and frequency, then the
// condition on a line of its own.
QString FftStimuText(const QString& name, const QString& examDate, std::int32_t durationMs, int frequency,
                     const QString& condition);

} // namespace norv::app
