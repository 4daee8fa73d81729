#pragma once
// The comparison of two posturology recordings side by side (eyes closed, eyes open): their trace
// statistics and the Romberg ratios, and the window that shows them and asks the host to print.
#include "posturotrace.h"

#include <QDialog>
#include <QMap>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

namespace norv::posturo {

// One recording's statistics and its duration T (s) and frequency.
struct CompColumn {
    TraceStatistics stats;
    double seconds = 0;
    int frequency = 0;
};

// The texts of the edits by name ("edLong1", "edRLength", ...): two decimals, "#" for a ratio whose
// divisor is 0.
QMap<QString, QString> ComparisonTexts(const CompColumn& c1, const CompColumn& c2);

class TfmPostComp : public QDialog {
    Q_OBJECT
public:
    explicit TfmPostComp(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QToolButton* btnPrint;

    void DisplayData(const CompColumn& c1, const CompColumn& c2);
    QString Text(const QString& edit) const;
    // The unit label of an edit's row, in the library's posturology units.
    QString UnitText(const QString& edit) const;
    // Gives the unit labels the current unit texts.
    void SetLabels();
    // Asks the host to print the comparison; the button is off while the host works.
    void btnPrintClick();

private:
    QMap<QString, QLineEdit*> edits_;
    QMap<QString, QLabel*> units_;
};

// NBPostComp: -1 unless both Data.DB recordings are posturology recordings that load; else the
// window is shown modally and 1 returned once it closes.
int ShowPostComp(const QString& title1, const QString& title2, std::int32_t id1, std::int32_t id2);

} // namespace norv::posturo
