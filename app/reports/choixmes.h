#pragma once
// The choice of the two measurements the composer prints superposed ("2 Mesures superposées").
// Created once at start-up.
#include "app/core/theme.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;

namespace norv::app {

// One loaded measurement as the chooser offers it; a slot that is not shown is not offered.
struct ChoixMesEntry {
    bool visible = false;
    QString caption;
    QColor colour;
};

// The caption of a slot: patient, date, time, duration, frequency, condition on one line.
QString ChoixMesCaption(const QString& patName, const QString& examDate, const QString& mesTime, int durationMs,
                        int frequency, const QString& condText);

class TfmChoixMes : public QDialog {
    Q_OBJECT
public:
    explicit TfmChoixMes(QWidget* parent = nullptr);

    // Shows the slots 1..4 unticked; true on "OK" with `First` and `Second` set.
    bool Choose(const std::array<ChoixMesEntry, 5>& entries);
    void FormShow(const std::array<ChoixMesEntry, 5>& entries);
    void cbMesClick(int n);
    void B_OkClick();

    std::uint8_t First = 0, Second = 0;
    std::array<QCheckBox*, 5> cbMes{};
    std::array<QLabel*, 5> Panel{};
};

inline TfmChoixMes* fmChoixMes = nullptr;

} // namespace norv::app
