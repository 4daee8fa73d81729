/*
 * Shows six range selectors, one for each day from Monday to Saturday, and copies them to and from
 * the agenda settings. ShowModal clears saved_, lets LoadRanges fill the widgets and then waits
 * for the dialog to end. Both ways of ending, done and closeEvent, lead to SaveRanges, which
 * writes the settings and runs the save callback; saved_ holds this to one write per showing.
 */
#include "app/pages/agenda/plagehoraire.h"

#include "app/core/theme.h"
#include "app/widgets/rangeselector.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace norv::app {

TfmPlageHoraire::TfmPlageHoraire(TAgendaSettings& settings, std::function<void()> save, QWidget* parent)
    : QDialog(parent), settings_(settings), save_(std::move(save))
{
    setObjectName("fmPlageHoraire");
    setWindowTitle("Personnalisation des plages horaires");
    auto* layout = new QGridLayout(this);
    const char* guides[] = {"6:00", "09:00", "12:00", "15:00", "18:00", "21:00"};
    auto* scale = new QHBoxLayout;
    for (const char* g : guides) {
        scale->addWidget(new QLabel(g, this));
        if (g != guides[5])
            scale->addStretch();
    }
    layout->addLayout(scale, 0, 1);
    const char* days[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
    for (int d = 0; d < 6; ++d) {
        auto* s = new TRangeSelector(this);
        s->setObjectName(QString("RangeSelector%1").arg(d + 1));
        s->setProperty("Tag", d + 1);
        s->SetMin(6);
        s->SetMax(21);
        const TRangeValue design = TAgendaSettings::DesignRange(d + 1);
        // DesignRange counts days from 1, while RangeSelector and settings_.Ranges count from 0.
        s->SetSelStart(design.SelStart);
        s->SetSelEnd(design.SelEnd);
        RangeSelector[size_t(d)] = s;
        layout->addWidget(new QLabel(days[d], this), d + 1, 0);
        layout->addWidget(s, d + 1, 1);
        // Connected after the design values are set: rangeChange writes to lStart and lEnd, which
        // are created below the loop.
        connect(s, &TRangeSelector::changed, this, [this, s] { rangeChange(s); });
    }
    lStart = new QLabel(this);
    lEnd = new QLabel(this);
    chkPerso = new QCheckBox("Activer les plages personnalisées", this);
    layout->addWidget(lStart, 7, 0);
    layout->addWidget(lEnd, 7, 1);
    layout->addWidget(chkPerso, 8, 0, 1, 2);
    auto* close = new QPushButton("&Fermer", this);
    layout->addWidget(close, 9, 1, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(625, 520);
    ApplyFormStyle(this);
}

void TfmPlageHoraire::rangeChange(TRangeSelector* s)
{
    const auto text = [](double value) {
        // Hours are decimal: 8.5 gives the whole hour 8 and 60 * 0.5 = 30 minutes, shown as 08:30;
        // a part of a minute is cut off, not rounded.
        const float v = float(value);
        const double whole = std::floor(v);
        return QString("%1:%2").arg(int(whole), 2, 10, QChar('0')).arg(int(std::trunc(60 * (v - whole))), 2, 10, QChar('0'));
    };
    lStart->setText(text(s->SelStart()));
    lEnd->setText(text(s->SelEnd()));
}

void TfmPlageHoraire::LoadRanges()
{
    chkPerso->setChecked(settings_.PlageActive);
    for (int d = 0; d < 6; ++d) {
        const TRangeValue& r = settings_.Ranges[size_t(d)];
        // The end first when the range moves later, so that the start is never pushed.
        RangeSelector[size_t(d)]->SetSelEnd(std::max(r.SelEnd, RangeSelector[size_t(d)]->SelStart()));
        RangeSelector[size_t(d)]->SetSelStart(r.SelStart);
        // Needed when the range moves earlier: going from 14-18 to 8-12, the first call can only
        // bring the end down to 14, and once the start is 8 this one sets 12.
        RangeSelector[size_t(d)]->SetSelEnd(r.SelEnd);
    }
}

void TfmPlageHoraire::SaveRanges()
{
    settings_.PlageActive = chkPerso->isChecked();
    for (int d = 0; d < 6; ++d) {
        TRangeValue& r = settings_.Ranges[size_t(d)];
        r.SelStart = RangeSelector[size_t(d)]->SelStart();
        r.SelEnd = RangeSelector[size_t(d)]->SelEnd();
    }
    if (save_)
        save_();
}

void TfmPlageHoraire::done(int result)
{
    if (!saved_) {
        // Set before saving, so that a close started from the save callback does not save again.
        saved_ = true;
        SaveRanges();
    }
    QDialog::done(result);
}

void TfmPlageHoraire::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent rejects a visible dialog, which comes back through done; the flag stops
    // a second save there.
    if (!saved_) {
        saved_ = true;
        SaveRanges();
    }
    QDialog::closeEvent(event);
}

int TfmPlageHoraire::ShowModal()
{
    saved_ = false;
    LoadRanges();
    if (ui::hasScreen())
        return exec();
    if (Driver)
        Driver(*this);
    // Without a screen, a Driver that closes nothing still ends in done, so the ranges are kept as
    // on a real close.
    if (!saved_)
        done(QDialog::Accepted);
    return result();
}

} // namespace norv::app
