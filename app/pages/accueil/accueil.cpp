#include "app/pages/accueil/accueil.h"

#include "app/core/uiscale.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"

#include <QGridLayout>
#include <QPushButton>

namespace norv::app {

TfmAccueil::TfmAccueil(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmAccueil");
    auto* layout = new QGridLayout(this);
    const double scale = UiScale(this);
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
        auto* button = new QPushButton(b.caption, this);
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

} // namespace norv::app
