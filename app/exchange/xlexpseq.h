#pragma once
// "Exporter dans Excel" of the twelve-zone sequence analysis: one sheet per chosen chart, one
// column per chosen zone, one row per image and a last one for the maximum image.
#include "app/core/seqrules.h"
#include "app/exchange/xlexp.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;

namespace norv::app {

class TSheet;
class TMesures;

// The analysis as the export reads it.
struct TXLSeqData {
    // The result grid's column titles (force, surface, maximum and mean pressure).
    std::array<QString, 4> titles;
    TZoneSet zones;
    TMaxValues maxima{};
    // The caption of the global-image row.
    QString globalCaption = QStringLiteral("Image globale");
};

class TfmXLExpSeq : public QDialog {
    Q_OBJECT
public:
    TfmXLExpSeq(TMesures& mesures, TXLSeqData data, QWidget* parent = nullptr);

    // Writes the checked charts; nothing when no chart is checked.
    TXLResult B_OKClick();
    void SelectAll(bool on);
    void WriteChartSheet(TSheet& sheet, int chart, bool existing);
    // The sheet of chart `d`: its title up to the blank before "(" and " par zone".
    QString SheetName(int d) const;
    int ShowModal();
    // Without a screen, `Driver` acts in the user's place.
    inline static std::function<void(TfmXLExpSeq&)> Driver;

    std::array<QCheckBox*, 4> cbGraph{};
    std::array<QCheckBox*, 13> cbZone{}; // 1 to 12
    QCheckBox* cbExist = nullptr;
    QPushButton *B_Select = nullptr, *B_Efface = nullptr, *B_OK = nullptr, *B_Cancel = nullptr;
    QString Database; // the patient file's alias or folder; the program's when empty

private:
    TMesures& mesures_;
    TXLSeqData data_;
};

} // namespace norv::app
