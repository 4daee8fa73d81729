/*
 * Lays out the tool panel above the scrolling form and keeps the buttons in step with the record.
 * The enabled state of B_Exa_OK serves as the edit flag: SetEditMode sets it, Editing reports it,
 * and SetRecordButtons does nothing while it is on. The commands behind the buttons are made
 * later, when a context with data is attached, because they connect to widgets built here.
 */
#include "app/pages/examen/examenpage.h"

#include "app/core/context.h"
#include "app/data/datamodule.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examencommands.h"
#include "app/widgets/toolpanel.h"

#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

TExamenPage::TExamenPage(double scale, db::Table* exams, db::Table* sheets, QWidget* parent)
    : TPage("TS_Examen", "Examen", parent)
{
    TB_Examen = new TToolPanel("TB_Examen", scale);
    B_Exa_New = TB_Examen->AddButton("B_Exa_New", "Nouveau", "Nouveau");
    B_Exa_Modif = TB_Examen->AddButton("B_Exa_Modif", "Modifier", "Modifier");
    B_Exa_OK = TB_Examen->AddButton("B_Exa_OK", "Valider", "Valider");
    B_Exa_Cancel = TB_Examen->AddButton("B_Exa_Cancel", "Annuler", "Annuler");
    B_Exa_Del = TB_Examen->AddButton("B_Exa_Del", "Supprimer", "Supprimer");
    B_Exa_Load = TB_Examen->AddButton("B_Exa_Load", "Recherche", "Recherche");
    B_Exa_Print = TB_Examen->AddButton("B_Exa_Print", "Imprimer", "Imprimer");
    B_Notes = TB_Examen->AddButton("B_Notes", "Examens antérieurs", "Examens antérieurs");
    B_Exa_OK->setEnabled(false);
    B_Exa_Cancel->setEnabled(false);
    // Its text stays empty until the commands write the documents caption of the current
    // examination into it.
    B_Exa_Docs = new QToolButton;
    B_Exa_Docs->setObjectName("B_Exa_Docs");
    B_Exa_Docs->setToolTip("Documents liés");
    B_Exa_Docs->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    B_Exa_Docs->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_Exa_Docs->setAutoRaise(true);
    TB_Examen->AddWidget(B_Exa_Docs);
    B_FPI = TB_Examen->AddButton("B_FPI", "FPI", "Foot Posture Index");
    bEmail = TB_Examen->AddButton("bEmail", "Envoyer par mail", "Envoyer par mail");
    bEmail->hide();
    Layout()->addWidget(TB_Examen);
    fmExamen = new TfmExamen(exams, sheets);
    // The clinical sheet is taller than a laptop's screen: it scrolls rather than squeezing its rows
    // below their text.
    auto* scroll = new QScrollArea;
    scroll->setObjectName("sbExamen");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the form, which is why the form is made without a parent.
    scroll->setWidget(fmExamen);
    Dock(scroll);
    EndLayout();
}

TExamenPage::~TExamenPage() = default;

void TExamenPage::ContextAttached()
{
    fmExamen->Notifier = Ctx().Notifier;
    if (Ctx().Data)
        commands_ = std::make_unique<TExamenCommands>(Ctx(), *this);
}

void TExamenPage::Enter(const PageEntry&) { fmExamen->Refresh(); }

void TExamenPage::SetEditMode(bool on)
{
    // Leaving an edit opens these buttons without looking at the tables, so a call to
    // SetRecordButtons should follow to shut those that lack a record.
    for (QToolButton* b : {B_Exa_New, B_Exa_Modif, B_Exa_Del, B_Exa_Load, B_Notes, B_Exa_Print, B_Exa_Docs, B_FPI})
        b->setEnabled(!on);
    B_Exa_OK->setEnabled(on);
    B_Exa_Cancel->setEnabled(on);
    fmExamen->SetEditMode(on);
}

void TExamenPage::SetRecordButtons(bool hasPatient, bool hasExamen)
{
    // A change of record during an edit must not reopen the buttons; leave edit mode first, or the
    // call has no effect.
    if (B_Exa_OK->isEnabled())
        return;
    // This button also answers TF_Data::ExamIdle, which is therefore false without a patient as
    // well as during an edit.
    B_Exa_New->setEnabled(hasPatient);
    for (QToolButton* b : {B_Exa_Modif, B_Exa_Del, B_Notes, B_Exa_Docs, B_Exa_Print})
        b->setEnabled(hasExamen);
}

void TExamenPage::UnitsChanged(const QString& weight, const QString& height)
{
    fmExamen->lblExamPoidsUnit->setText(weight);
    fmExamen->lblExamTailleUnit->setText(height);
}

bool TExamenPage::Editing() const { return B_Exa_OK->isEnabled(); }

void TExamenPage::UpdateRecordButtons()
{
    if (Attached() && Ctx().Data)
        SetRecordButtons(!Ctx().Data->tPat.isEmpty(), !Ctx().Data->tExa.isEmpty());
}

} // namespace norv::app
