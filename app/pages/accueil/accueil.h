#pragma once
// The home form, owned by the home page. Its buttons lead to the main pages; beside them, the
// current user's appointments of today. It has no news.
#include "app/core/theme.h"

#include <QWidget>
#include <functional>

class QListWidget;
class QPushButton;
class QWidget;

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
    // Lists today's appointments of the current user again (and shows the list when the agenda
    // settings ask for it).
    void RefreshTodayList();

    // The practice database the appointments are read from; none until the page has its context.
    QString Database;
    // The user whose appointments are listed; the options' current user unless a test sets it.
    std::function<int()> CurrentUser;

    // Where the buttons' page changes go; none until the page has its context.
    TNotifier* Notifier = nullptr;
    // The news panel is in use.
    bool NewsInUse = false;

    QPushButton* B_Agenda = nullptr;
    QPushButton* B_Patient = nullptr;
    QPushButton* B_Exam = nullptr;
    QPushButton* B_Test = nullptr;
    QWidget* P_Recap = nullptr;
    QListWidget* sgRecap = nullptr;
};


} // namespace norv::app
