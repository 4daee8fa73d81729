/*
 * Lets the operator set the duration, frequency and video choice of an acquisition. The dialog
 * holds the widgets, while rules_ holds the values and decides what is accepted: edits go into
 * rules_, and the image count is read back from it. ShowModal starts the blinking reminder, runs
 * the dialog and answers 1 or 2. OK closes it only if rules_ accepts the values; Cancel and Escape
 * share one path.
 */
#include "paramdyn.h"

#include "library/base/datamodule.h"
#include "paramkeys.h"
#include "library/base/settings.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/interfacefont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace norv::lib {

TfmParamDyn::TfmParamDyn(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    lblNbImg = new QLabel(this);
    lblDuree = new QLabel(this);
    lblFreq = new QLabel(this);
    lblSec = new QLabel(this);
    labMsg = new QLabel(this);
    labMsg->setAlignment(Qt::AlignCenter);
    EditDuree = new QLineEdit(this);
    // Three characters limit the typed duration to 999.
    EditDuree->setMaxLength(3);
    cbType = new QComboBox(this);
    EditNbImg = new QLineEdit(this);
    EditNbImg->setReadOnly(true);
    chkVideo = new QCheckBox(this);
    btnOK = new QPushButton(this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    Timer = new QTimer(this);
    Timer->setInterval(500);

    auto* grid = new QGridLayout;
    grid->addWidget(lblNbImg, 0, 0);
    grid->addWidget(EditNbImg, 0, 1);
    grid->addWidget(lblDuree, 1, 0);
    grid->addWidget(EditDuree, 1, 1);
    grid->addWidget(lblSec, 1, 2);
    grid->addWidget(lblFreq, 2, 0);
    grid->addWidget(cbType, 2, 1, 1, 2);
    grid->addWidget(chkVideo, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(labMsg);
    column->addLayout(buttons);

    ParamKeyFilter::Install(EditDuree);
    // Recounts at each change, including those made by setText, so the count follows the text
    // while it is being typed.
    connect(EditDuree, &QLineEdit::textChanged, this, [this] { CalcNbImg(); });
    connect(EditDuree, &QLineEdit::editingFinished, this, [this] { CalcNbImg(); });
    // activated fires only for a choice by the user, so filling the list from code does not count
    // as a choice of frequency.
    connect(cbType, &QComboBox::activated, this, [this](int i) { cbTypeChange(i); });
    // clicked, unlike toggled, is not sent by setChecked, so ticking the box from code leaves the
    // stored setting alone.
    connect(chkVideo, &QCheckBox::clicked, this, [this](bool on) { chkVideoClick(on); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });

    translateTexts();
    // Must come before the list and the duration are filled, since both are read from rules_.
    // Setting the duration text also calls CalcNbImg through textChanged, which feeds the text
    // back into rules_.
    rules_.Create(CurrentPlateFacts(), gSettings);
    showChoices();
    EditDuree->setText(QString::number(rules_.duration));
    showImageCount();
}

TfmParamDyn::~TfmParamDyn()
{
    // A focused edit finishes its editing while the dialog's base deletes it.
    EditDuree->disconnect(this);
}

// The frequencies are refilled too, because each entry of the list carries the translated unit.
void TfmParamDyn::RefreshTexts()
{
    translateTexts();
    FillFrequencies();
}

void TfmParamDyn::translateTexts()
{
    setWindowTitle(Tr(QStringLiteral("Paramètres d'acquisition")));
    setMinimumWidth(ui::titleRoom(this));
    lblNbImg->setText(Tr(QStringLiteral("Nombre d'images")));
    lblDuree->setText(Tr(QStringLiteral("Durée")));
    lblFreq->setText(Tr(QStringLiteral("Fréquence")));
    lblSec->setText(Tr(QStringLiteral("s")));
    labMsg->setText(Tr(QStringLiteral("Faites descendre le patient de la plateforme")));
    chkVideo->setText(Tr(QStringLiteral("Enregistrement vidéo")));
    btnOK->setText(Tr(QStringLiteral("&Ok")));
    btnCancel->setText(Tr(QStringLiteral("&Annuler")));
}

void TfmParamDyn::FillFrequencies()
{
    // The plate's facts are read afresh, so the choices follow the plate present now, not the one
    // at construction.
    rules_.FillFrequencies(CurrentPlateFacts(), gSettings);
    showChoices();
}

void TfmParamDyn::showChoices()
{
    const QString unit = Tr(paramtext::kImgPerSecond);
    // Clearing and refilling would otherwise send index changes for states that exist only halfway
    // through.
    const QSignalBlocker block(cbType);
    cbType->clear();
    // Entries are added in the order of choices, so a list index is also an index into choices;
    // selected and cbTypeChange both depend on that. A frequency of 100 reads "100" followed by a
    // space and the unit.
    for (int f : rules_.choices)
        cbType->addItem(QString::number(f) + QLatin1Char(' ') + unit);
    cbType->setCurrentIndex(rules_.selected);
}

int TfmParamDyn::ShowModal()
{
    // Ticked only if the box is offered, enabled and switched on in the settings; a hidden or
    // disabled box is shown unticked without changing the setting.
    chkVideo->setChecked(chkVideo->isVisibleTo(this) && chkVideo->isEnabled() && gSettings.dynVideo);
    setWindowState(Qt::WindowNoState);
    // The explicit 500 is needed on each showing because TimerTimer changes the interval as it
    // blinks.
    Timer->start(500);
    CalcNbImg();
    int answer = 0;
    if (ui::hasScreen()) {
        answer = exec();
    } else {
        // Without a screen the OK handler is run directly. The result is cleared first so that a 1
        // from an earlier showing cannot pass for acceptance; if the rules refuse, the dialog is
        // cancelled and the answer is 2.
        setResult(0);
        btnOKClick();
        if (result() != 1)
            btnCancelClick();
        answer = result();
    }
    // Stops the blinking while the dialog is hidden; the next ShowModal starts it again.
    Timer->stop();
    return answer == 1 ? 1 : 2;
}

void TfmParamDyn::CalcNbImg()
{
    // The raw text is passed on, so reading an empty or unusable duration is left to the rules.
    rules_.DurationTyped(EditDuree->text());
    showImageCount();
}

void TfmParamDyn::showImageCount() { EditNbImg->setText(QString::number(rules_.imageCount)); }

void TfmParamDyn::cbTypeChange(int index)
{
    rules_.ChooseFrequency(index, gSettings);
    showImageCount();
}

// Stored at the click, without waiting for OK.
void TfmParamDyn::chkVideoClick(bool checked) { gSettings.dynVideo = checked; }

void TfmParamDyn::TimerTimer()
{
    // isVisibleTo tells the label's own state apart from that of the dialog, so the toggle also
    // works while the dialog is hidden.
    const bool show = !labMsg->isVisibleTo(this);
    labMsg->setHidden(!show);
    // The interval is chosen from the new state, so the shown and hidden phases can last
    // differently; setting it restarts the running timer.
    Timer->setInterval(ParamDynRules::BlinkInterval(show));
}

void TfmParamDyn::btnOKClick()
{
    // A refusal shows its reason and returns without done, so the dialog stays open for a
    // correction. ShowModal relies on this: without a screen, a result other than 1 means refused.
    const ParamRefusal refusal = rules_.Accept(gSettings);
    if (refusal != ParamRefusal::None) {
        ui::messageBox(RefusalText(refusal, rules_.maxImages), Tr(paramtext::kError), ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    done(1);
}

void TfmParamDyn::btnCancelClick()
{
    // The rules are told before the dialog closes, so they are settled by the time ShowModal
    // returns.
    rules_.Cancel();
    done(2);
}

// Escape arrives here, and without this override it would close the dialog without calling
// rules_.Cancel.
void TfmParamDyn::reject() { btnCancelClick(); }

} // namespace norv::lib
