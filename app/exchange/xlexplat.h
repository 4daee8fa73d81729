#pragma once
// "Exporter dans Excel" of the medio-lateral analysis: for each chosen quantity a graph sheet with
// the curves of both feet of each measurement, and a quotient sheet with the lateral/medial indices
// of every image; into a new workbook or beside earlier exports in one the user picks.
#include "app/exchange/xlexp.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QPushButton;

namespace norv::app {

class TMedialModel;
class TMesures;
class TSheet;

class TfmXLExpLat : public QDialog {
    Q_OBJECT
public:
    // `quantities`: the four quantity items of the analysis ("Forces", ...).
    TfmXLExpLat(TMesures& mesures, TMedialModel& model, const QStringList& quantities, QWidget* parent = nullptr);

    TXLResult B_OKClick();
    void SelectAll(bool on);
    void WriteGraphSheet(TSheet& sheet, int quantity, bool existing);
    void WriteQuotientSheet(TSheet& sheet, int quantity, bool existing);
    QString GraphSheetName(int quantity) const;
    QString QuotientSheetName(int quantity) const;
    int ShowModal();
    // Without a screen, `Driver` acts in the user's place.
    inline static std::function<void(TfmXLExpLat&)> Driver;

    std::array<QCheckBox*, 4> cbIndice{}, cbGraph{};
    QCheckBox* cbExist = nullptr;
    QPushButton *B_Select = nullptr, *B_Efface = nullptr, *B_OK = nullptr, *B_Cancel = nullptr;
    QString Database;                              // the patient file; the program's when empty
    QString GlobalCaption = QStringLiteral("Image globale"); // the maximum image's row
    QString IndexCaption = QStringLiteral("Indice L/M");
    // Shows a quantity in the analysis (its choice clicked); the model alone when not set.
    std::function<void(int quantity)> ShowQuantity;

private:
    int offset(const TSheet& sheet, bool existing) const;
    void showQuantity(int quantity);

    TMesures& mesures_;
    TMedialModel& model_;
    QStringList quantities_;
};

} // namespace norv::app
