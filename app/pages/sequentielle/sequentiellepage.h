#pragma once
// The sequence analysis page ("Séquentielle"): the twelve-zone analysis, its foot buttons, print
// and spreadsheet export.
#include "app/pages/page.h"

class QToolButton;

namespace norv::app {

class TfmAnaSeq;
class TToolPanel;
struct TXLSeqData;

class TSequentiellePage : public TPage {
    Q_OBJECT
public:
    explicit TSequentiellePage(QWidget* parent = nullptr);

    void Leave() override;
    void Enter(const PageEntry& entry) override;

    // The spreadsheet export of the analysis shown, through the availability check.
    void ExportSeries();
    // What the export reads of the analysis.
    TXLSeqData SeriesData() const;
    // The rotated copy `recording` gets its measurement row, which is loaded; false when the row
    // could not be written (the copy is then removed).
    bool StoreRotated(int recording, const QString& note);

    TfmAnaSeq* fmAnaSeq = nullptr;
    TToolPanel* TB_Seq = nullptr;
    QToolButton *B_SeqLeft = nullptr, *B_SeqRight = nullptr, *B_Seq_Print = nullptr, *btExcel_Seq = nullptr;

protected:
    void ContextAttached() override;
};

} // namespace norv::app
