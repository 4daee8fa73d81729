/*
 * Builds the posturology dialog and passes its edits' texts to ParamPosRules, which does all the
 * computing. The constructor fills the edits from Create, adapts the widgets to the layout that
 * Create chose, then computes the first count. From then on a text change runs CalcNbImages, which
 * refreshes the rules and the image count shown. OK asks Accept, which works on the values left by
 * that last recalculation, and closes the dialog only when nothing is refused.
 */
#include "parampos.h"

#include "library/base/datamodule.h"
#include "paramkeys.h"
#include "library/base/settings.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/interfacefont.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace norv::lib {

TfmParamPos::TfmParamPos(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(Tr(QStringLiteral("Paramètres d'acquisition")));
    setMinimumWidth(ui::titleRoom(this));
    lblNbImage = new QLabel(Tr(QStringLiteral("Nombre d'images")), this);
    lblDuree = new QLabel(Tr(QStringLiteral("Durée")), this);
    lblSec = new QLabel(Tr(QStringLiteral("s")), this);
    lblScan = new QLabel(Tr(QStringLiteral("Facteur de moyennage")), this);
    lblFreq = new QLabel(Tr(QStringLiteral("Fréquence")), this);
    lblHz = new QLabel(Tr(QStringLiteral("Hz")), this);
    lMaxImg = new QLabel(Tr(QStringLiteral("Nb max images :")), this);
    EditScan = new QLineEdit(this);
    EditScan->setMaxLength(3);
    EditDuree = new QLineEdit(this);
    EditDuree->setMaxLength(3);
    EditNbImage = new QLineEdit(this);
    EditNbImage->setReadOnly(true);
    EditFreq = new QLineEdit(this);
    EditFreq->setReadOnly(true);
    chkVideo = new QCheckBox(Tr(QStringLiteral("Enregistrement vidéo")), this);
    bPlus = new QPushButton(QStringLiteral("+"), this);
    bMoins = new QPushButton(QStringLiteral("-"), this);
    bPlus->hide();
    bMoins->hide();
    btnOK = new QPushButton(Tr(QStringLiteral("&Ok")), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(Tr(QStringLiteral("&Annuler")), this);

    auto* grid = new QGridLayout;
    grid->addWidget(lblFreq, 0, 0);
    grid->addWidget(EditFreq, 0, 1);
    grid->addWidget(lblHz, 0, 2);
    grid->addWidget(lblDuree, 1, 0);
    grid->addWidget(EditDuree, 1, 1);
    grid->addWidget(lblSec, 1, 2);
    grid->addWidget(lblScan, 2, 0);
    grid->addWidget(EditScan, 2, 1);
    auto* steps = new QHBoxLayout;
    steps->addWidget(bMoins);
    steps->addWidget(bPlus);
    grid->addLayout(steps, 2, 2);
    grid->addWidget(lblNbImage, 3, 0);
    grid->addWidget(EditNbImage, 3, 1);
    grid->addWidget(lMaxImg, 4, 0, 1, 3);
    grid->addWidget(chkVideo, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(buttons);

    for (QLineEdit* edit : {EditFreq, EditDuree, EditScan}) {
        ParamKeyFilter::Install(edit);
        // textChanged also fires for setText, so the "+" and "-" buttons recalculate through this
        // connection without calling CalcNbImages themselves.
        connect(edit, &QLineEdit::textChanged, this, [this] { CalcNbImages(); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { CalcNbImages(); });
    }
    // clicked comes from the operator and not from setChecked, so the initial setChecked below
    // does not write the setting back.
    connect(chkVideo, &QCheckBox::clicked, this, [](bool on) { gSettings.posVideo = on; });
    connect(bPlus, &QPushButton::clicked, this, [this] { bMoinsClick(true); });
    connect(bMoins, &QPushButton::clicked, this, [this] { bMoinsClick(false); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    chkVideo->setChecked(chkVideo->isEnabled() && gSettings.posVideo);
    // Holds back CalcNbImages while the edits are filled one by one. Otherwise the first setText
    // would recalculate with the duration still empty, which reads as 0.
    filling_ = true;
    const ParamPosRules::Texts first = rules_.Create(CurrentPlateFacts(), gSettings);
    EditFreq->setText(first.frequency);
    EditDuree->setText(first.duration);
    EditScan->setText(first.factor);
    filling_ = false;
    const ParamPosRules::Layout& layout = rules_.layout;
    // The layout is valid only after Create has run. The walkway case opens the frequency, which
    // was created read-only, and hides the factor edit, which still holds the "1" that Recalc and
    // Accept read.
    if (layout.walkway) {
        EditScan->hide();
        lblScan->hide();
        EditFreq->setReadOnly(false);
        QPalette white = EditFreq->palette();
        white.setColor(QPalette::Base, Qt::white);
        EditFreq->setPalette(white);
        lMaxImg->setText(layout.maxImagesLabel);
    } else if (layout.stepButtons) {
        bPlus->show();
        bMoins->show();
        EditScan->setReadOnly(true);
    }
    // What cannot be typed looks so: the factor stepped by "+" and "-" was taken for a field.
    for (QLineEdit* edit : {EditFreq, EditNbImage, EditScan})
        if (edit->isReadOnly()) {
            // Runs after the branches above have settled which edits are read-only, so the
            // walkway's frequency keeps its white base.
            QPalette grey = edit->palette();
            grey.setColor(QPalette::Base, grey.color(QPalette::Window));
            edit->setPalette(grey);
        }
    lMaxImg->setHidden(!layout.showMaxImages);
    // The changes made during filling were ignored, so the first image count has to be computed
    // here.
    CalcNbImages();
}

// The rules_ member is already destroyed when the base class deletes the child edits, so a late
// editingFinished must not reach CalcNbImages.
TfmParamPos::~TfmParamPos()
{
    // A focused edit finishes its editing while the dialog's base deletes it.
    for (QLineEdit* edit : {EditFreq, EditDuree, EditScan})
        edit->disconnect(this);
}

ParamPosRules::Texts TfmParamPos::texts() const { return {EditFreq->text(), EditDuree->text(), EditScan->text()}; }

void TfmParamPos::CalcNbImages()
{
    if (filling_)
        return;
    // Recalc can also write the typed frequency into gSettings, and Cancel does not restore the
    // former value.
    rules_.Recalc(texts(), gSettings);
    EditNbImage->setText(QString::number(rules_.imageCount));
}

// StepFactor only returns the new factor; the rules take it over when the changed text triggers
// CalcNbImages. From 4, "+" shows 8; at 8 the text stays the same and nothing is recalculated.
void TfmParamPos::bMoinsClick(bool plus) { EditScan->setText(QString::number(rules_.StepFactor(plus))); }

int TfmParamPos::ShowModal()
{
    if (ui::hasScreen())
        return exec() == 1 ? 1 : 2;
    // Clears the result of an earlier run, so that a refused OK cannot be mistaken for a former
    // accepted one.
    setResult(0);
    btnOKClick();
    return result() == 1 ? 1 : 2;
}

void TfmParamPos::btnOKClick()
{
    const ParamRefusal refusal = rules_.Accept(texts(), gSettings);
    if (refusal != ParamRefusal::None) {
        ui::messageBox(RefusalText(refusal, rules_.maxImages), Tr(paramtext::kError), ui::Buttons::Ok, ui::Icon::Error);
        // Leaves without calling done, so the dialog stays open for a correction.
        return;
    }
    done(1);
}

void TfmParamPos::btnCancelClick() { done(2); }

// Ends with 2 through done, where QDialog's own reject would set 0.
void TfmParamPos::reject() { btnCancelClick(); }

} // namespace norv::lib
