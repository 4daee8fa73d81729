#include "app/pages/accueil/accueil.h"

#include "app/core/uiscale.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"

#include "app/core/agendasettings.h"
#include "app/data/rdvstore.h"
#include "app/dialogs/options.h"

#include <QDate>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QPushButton>

namespace norv::app {

TfmAccueil::TfmAccueil(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmAccueil");
    auto* outer = new QHBoxLayout(this);
    P_Recap = new QWidget(this);
    P_Recap->setObjectName("P_Recap");
    auto* recap = new QVBoxLayout(P_Recap);
    auto* title = new QLabel("Rendez-vous du jour", P_Recap);
    title->setAlignment(Qt::AlignCenter);
    recap->addWidget(title);
    sgRecap = new QListWidget(P_Recap);
    sgRecap->setObjectName("sgRecap");
    sgRecap->setSelectionMode(QAbstractItemView::NoSelection);
    recap->addWidget(sgRecap);
    const double scale = UiScale(this);
    P_Recap->setFixedWidth(Scaled(250, scale));
    outer->addWidget(P_Recap);
    auto* buttonsPanel = new QWidget(this);
    auto* layout = new QGridLayout(buttonsPanel);
    outer->addWidget(buttonsPanel, 1);
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        int tag;
    } buttons[] = {
        {&B_Agenda, "B_Agenda", "Agenda", 1},
        {&B_Patient, "B_Patient", "Patient", 2},
        {&B_Exam, "B_Exam", "Examen", 3},
        {&B_Test, "B_Test", "Acquisition", 4},
    };
    int column = 0;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.caption, buttonsPanel);
        button->setObjectName(b.name);
        button->setProperty("Tag", b.tag);
        button->setMinimumSize(Scaled(160, scale), Scaled(120, scale));
        connect(button, &QPushButton::clicked, this, [this, button] { B_AgendaClick(button); });
        layout->addWidget(button, 0, column++);
        *b.button = button;
    }
    ApplyFormStyle(this);
}

void TfmAccueil::B_AgendaClick(QPushButton* sender)
{
    if (!Notifier || !sender)
        return;
    const int page = sender->property("Tag").toInt();
    emit Notifier->showAllPages();
    emit Notifier->showPage(page);
    if (page == PageMesure)
        emit Notifier->plateTestAsked();
}

void TfmAccueil::EnableNewsScroll(bool) {}

void TfmAccueil::RefreshTodayList()
{
    const TAgendaSettings& settings = AgendaSettings();
    P_Recap->setVisible(settings.CbRdv);
    sgRecap->clear();
    if (Database.isEmpty())
        return;
    const int user = CurrentUser ? CurrentUser() : CurrentUserKey();
    sgRecap->addItems(TRdvStore(Database).TodayList(user, settings, QDate::currentDate()));
}

} // namespace norv::app
