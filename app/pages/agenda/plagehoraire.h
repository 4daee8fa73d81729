#pragma once
// "Personnalisation des plages horaires": one range selector per weekday over hours 6 to 21, and
// the switch that puts the custom ranges in force. Closing it, however, keeps what it shows.
#include "app/core/agendasettings.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;

namespace norv::app {

class TRangeSelector;

class TfmPlageHoraire : public QDialog {
    Q_OBJECT
public:
    // Edits the ranges of `settings`; `save` writes them when the window closes.
    TfmPlageHoraire(TAgendaSettings& settings, std::function<void()> save, QWidget* parent = nullptr);

    void LoadRanges();
    void SaveRanges();
    int ShowModal();
    inline static std::function<void(TfmPlageHoraire&)> Driver;

    std::array<TRangeSelector*, 6> RangeSelector{};
    QCheckBox* chkPerso;
    QLabel *lStart, *lEnd;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void rangeChange(TRangeSelector* selector);
    TAgendaSettings& settings_;
    std::function<void()> save_;
    bool saved_ = false;
};

} // namespace norv::app
