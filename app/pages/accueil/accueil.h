#pragma once
// The home form, owned by the home page. Its buttons lead to the main pages; it has neither the
// agenda of the day nor the news.
#include "app/core/theme.h"

#include <QWidget>

class QPushButton;

namespace norv::app {

class TNotifier;

class TfmAccueil : public QWidget {
public:
    explicit TfmAccueil(QWidget* parent = nullptr);

    // Shows every main tab and selects the main page of the button's Tag (1 agenda, 2 patient,
    // 3 examination, 4 acquisition, which also starts the plate test).
    void B_AgendaClick(QPushButton* sender);
    // Starts or stops the news scrolling.
    void EnableNewsScroll(bool on);

    // Where the buttons' page changes go; none until the page has its context.
    TNotifier* Notifier = nullptr;
    // The news panel is in use.
    bool NewsInUse = false;

    QPushButton* B_Agenda = nullptr;
    QPushButton* B_Patient = nullptr;
    QPushButton* B_Exam = nullptr;
    QPushButton* B_Test = nullptr;
};


} // namespace norv::app
