/*
 * Puts the sequence analysis form on a page with its foot, print and spreadsheet buttons, and
 * answers two of the requests the form makes through its Host callbacks: exporting the series and
 * storing a rotated copy. The form gets its measurements once the page has a context, and its
 * analysis is switched on when the page is entered and off when it is left. An export takes a
 * snapshot of the form's grid titles, zones and maxima, while a rotated copy becomes a new table
 * row that listeners are then told to load.
 */
#include "app/pages/sequentielle/sequentiellepage.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/messages.h"
#include "app/core/newmesure.h"
#include "app/core/notifier.h"
#include "app/data/datamodule.h"
#include "app/dialogs/options.h"
#include "app/exchange/xlexpseq.h"
#include "app/pages/sequentielle/anaseq.h"
#include "app/widgets/toolpanel.h"
#include "platform/ui/msgbox.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QTableWidget>
#include <QToolButton>

namespace norv::app {

TSequentiellePage::TSequentiellePage(QWidget* parent) : TPage("TS_Seq", "Séquentielle", parent)
{
    TB_Seq = new TToolPanel("TB_Seq", 1.0);
    B_SeqLeft = TB_Seq->AddButton("B_SeqLeft", "Pied gauche", "Pied gauche", true);
    B_SeqRight = TB_Seq->AddButton("B_SeqRight", "Pied droit", "Pied droit", true);
    B_SeqLeft->setProperty("Tag", 1);
    B_SeqRight->setProperty("Tag", 2);
    auto* feet = new QButtonGroup(this);
    feet->addButton(B_SeqLeft);
    feet->addButton(B_SeqRight);
    B_SeqLeft->setChecked(true);
    B_Seq_Print = TB_Seq->AddButton("B_Seq_Print", "Imprimer", "Imprimer");
    btExcel_Seq = TB_Seq->AddButton("btExcel_Seq", "Excel", "Exporter les séries dans Excel");
    btExcel_Seq->setVisible(ExcelAvailable);
    Layout()->addWidget(TB_Seq);
    fmAnaSeq = new TfmAnaSeq;
    Dock(fmAnaSeq);
    EndLayout();
    connect(B_Seq_Print, &QToolButton::clicked, this, [this] { fmAnaSeq->PrintView(B_Seq_Print); });
    connect(btExcel_Seq, &QToolButton::clicked, this, [this] { ExportSeries(); });
    fmAnaSeq->Host.exportSeries = [this] { ExportSeries(); };
    fmAnaSeq->Host.storeRotated = [this](int recording, const QString& note) { return StoreRotated(recording, note); };
}

void TSequentiellePage::ContextAttached() { fmAnaSeq->Attach(Ctx().Mesures); }

void TSequentiellePage::Leave() { fmAnaSeq->ActivateAnalysis(false); }

void TSequentiellePage::Enter(const PageEntry&)
{
    SetSwitches(SequenceSwitches());
    fmAnaSeq->SetGridTitles();
    fmAnaSeq->ActivateAnalysis(true);
}

TXLSeqData TSequentiellePage::SeriesData() const
{
    // Row 0 of the grid holds the titles. Its columns 1 to 4 go to titles 0 to 3, so column 4 ends
    // in titles[3].
    TXLSeqData d;
    for (int c = 1; c <= 4; ++c)
        d.titles[std::size_t(c - 1)] = fmAnaSeq->Grid[0][std::size_t(c)];
    d.zones = fmAnaSeq->Zones;
    d.maxima = fmAnaSeq->MaxImageValues;
    return d;
}

void TSequentiellePage::ExportSeries()
{
    if (!Attached() || !Ctx().Mesures)
        return;
    TfmXLExp::RunWhenAvailable([this] {
        TfmXLExpSeq dialog(*Ctx().Mesures, SeriesData(), window());
        dialog.ShowModal();
    });
}

bool TSequentiellePage::StoreRotated(int recording, const QString& note)
{
    if (!Attached() || !Ctx().Data)
        return false;
    // The new row takes the type letter of the current slot, or 'D' when there are no
    // measurements.
    NewMesure row{recording, QString(QChar(Ctx().Mesures ? Ctx().Mesures->Slots[Ctx().Mesures->CurSlot].TypeMes : 'D')),
                  note, CurrentUser()};
    row.diagonale = true;
    row.postSeq = true;
    QString error;
    const int pk = AppendMesureRow(Ctx().Data->tMes, row, error);
    // A key of 0 means that no row was written. The false returned here tells the form that its
    // copy has no measurement.
    if (pk == 0) {
        ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    // The signals go out only once the row exists, first the news of it and then the request to
    // load it.
    if (Ctx().Notifier) {
        emit Ctx().Notifier->measurementStored(pk, recording);
        emit Ctx().Notifier->loadCurrentMesureAsked(1);
    }
    return true;
}

} // namespace norv::app
