#pragma once
// "Disponibilités": up to ten free times for one practitioner and one length, day after day from a
// date; a click on a proposal's button closes the window with it.
#include "app/core/agendarules.h"
#include "app/core/agendasettings.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QPushButton;
class QTableWidget;

namespace norv::app {

class TfmDispo : public QDialog {
    Q_OBJECT
public:
    // `users`: the agenda's practitioners in order; `day`: a practitioner's appointments of a day.
    TfmDispo(const TAgendaSettings& settings, std::vector<TSelectUser> users, const QDate& currentDate,
             std::function<std::vector<TRdvRow>(const QDate&, int userKey)> day, QWidget* parent = nullptr);

    // 1 when a proposal was chosen.
    int ShowModal();
    inline static std::function<void(TfmDispo&)> Driver;

    void btTrouverClick();
    // Chooses the proposal of a row (as a click on its button does); nothing for an empty row.
    void sgClick(int row);
    // "dd/mm/yyyy - hh:mm" of the proposal chosen; empty when none.
    QString GetChoice() const;
    const std::vector<TProposal>& Proposals() const { return proposals_; }
    // The practitioner chosen: its position among the agenda's.
    int UserIndex() const;

    QComboBox* cbUser;
    QLineEdit* eDate;
    QPushButton* btDate;
    QCalendarWidget* Calendar2;
    QSpinBox* udDuree;
    QPushButton* btTrouver;
    QTableWidget* sg;

private:
    const TAgendaSettings& settings_;
    std::vector<TSelectUser> users_;
    std::function<std::vector<TRdvRow>(const QDate&, int)> day_;
    std::vector<TProposal> proposals_;
    int chosen_ = -1;
};

} // namespace norv::app
