// The analysis page's print and picture commands: the report of the current measurement, the print
// popup, and the pictures of the measurement popup (clipboard, file, attachment, real size).
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/messages.h"
#include "app/data/datamodule.h"
#include "app/dialogs/adddocument.h"
#include "app/dialogs/realsize.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/notememo.h"
#include "app/pages/analyse/picture.h"
#include "app/reports/cab.h"
#include "app/reports/print.h"
#include "app/reports/reportrender.h"
#include "app/shell/docsdialog.h"
#include "app/shell/norvmain.h"
#include "app/widgets/toolpanel.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QToolButton>

namespace norv::app {

QString ChooseDocsFile(const QString& extension, int filterMessage)
{
    if (!F_Data)
        return {};
    TFileDial& dial = F_Data->SaveDial;
    dial.DefaultExt = extension;
    dial.Filter = Msg(filterMessage);
    dial.FileName.clear();
    dial.InitialDir = DocsDir;
    return dial.Execute();
}

namespace {
QString caption() { return QCoreApplication::applicationName(); }

QString choosePicture() { return ChooseDocsFile("jpg", 64724); }

void tellSaved(bool saved, const QString& error)
{
    if (!saved)
        ui::messageBox(Msg(65032) + error, caption(), ui::Buttons::Ok, ui::Icon::Error);
}
// What the print popup attaches for the page that opened it and the current measurement.
AttachChoice attachChoiceOf(const TfmNorvMain& main)
{
    const TMesures& m = *main.Mesures;
    const char kind = m.Slots[std::size_t(m.CurSlot)].TypeMes;
    return ChooseAttachment(main.PrintPopupTag, kind, kind == 'D' && main.TS_Detail->B_Twice->isChecked());
}
} // namespace

void TfmNorvMain::B_Ana_PrintClick()
{
    if (!F_Print || !Mesures || !Mesures->IsLoaded(Mesures->CurSlot))
        return;
    TAnalysePage* ana = TS_Detail;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QToolButton* b : {ana->B_Ana_Print, ana->B_Ana_PrintDown})
        b->setEnabled(false);
    SetAnimation(false);
    // A note being typed is saved before the report reads it.
    if (ana->fmAnalyse->ed_Note->Modified || ana->fmAnaDyn->ed_Note->Modified) {
        ana->TB_Analyse->setFocus();
        QCoreApplication::processEvents();
    }
    const bool realSize = ctx_.CtrlClick || (QApplication::keyboardModifiers() & Qt::ControlModifier);
    ctx_.CtrlClick = false;
    const bool bothFeet = Mesures->Slots[Mesures->CurSlot].TypeMes == 'D' && ana->B_Twice->isChecked();
    // With the control key the picture is framed and printed at its real size.
    if (realSize && !bothFeet)
        ShowRealSizeFraming(this, Mesures.get());
    else if (bothFeet)
        F_Print->PrintMesures(0);
    else
        F_Print->PrintMesure();
    for (QToolButton* b : {ana->B_Ana_Print, ana->B_Ana_PrintDown})
        b->setEnabled(true);
    RedrawActivePage();
    QApplication::restoreOverrideCursor();
}

void TfmNorvMain::B_Ana_PrintDownClick(QToolButton* sender)
{
    if (!Mesures)
        return;
    const int tag = sender->property("tag").toInt();
    const char kind = Mesures->Slots[Mesures->CurSlot].TypeMes;
    // Only the dynamic specific report exists among the specific reports.
    popPrintSpecific->setVisible(tag == 1 && kind != 'T');
    popPrintSpecific->setEnabled(kind == 'D');
    popPrintSynthDyn->setVisible(tag == 1 && kind == 'D' && TimeV);
    popPrintSynthDyn->setEnabled(false);
    popPrintReal->setVisible(tag == 1);
    popPrintReal->setEnabled(false); // the real-size framing window is not part of the program
    PrintPopupTag = tag;
    popPrintAttach->setEnabled(F_Print && F_Print->CanAttach(attachChoiceOf(*this)));
    PopPrint->popup(sender->mapToGlobal(QPoint(0, sender->height())));
}

void TfmNorvMain::popPrintAttachClick()
{
    if (!F_Print || !Mesures || !Mesures->IsLoaded(Mesures->CurSlot))
        return;
    SetAnimation(false);
    const AttachChoice choice = attachChoiceOf(*this);
    if (choice.report.isEmpty())
        return;
    const std::optional<Report> report = F_Print->AttachmentReport(choice);
    const QString name = choice.prefix + TimeStamp() + ".pdf";
    const bool registered = report && WritePdf(*report, AttachedDir + name) && AddDocument(name) == 1;
    ui::messageBox(registered ? Msg(65033) : Msg(65032), caption(), ui::Buttons::Ok,
                   registered ? ui::Icon::Information : ui::Icon::Error);
}

int TfmNorvMain::PictureFoot()
{
    if (!Mesures || !Mesures->IsLoaded(Mesures->CurSlot))
        return -1;
    SetAnimation(false);
    const auto s = size_t(Mesures->CurSlot);
    if (Mesures->Slots[s].TypeMes == 'D' && TS_Detail->fmAnaDyn->TakeRightFootClicked())
        return 2;
    return Mesures->Slots[s].FootSide;
}

void TfmNorvMain::PopCopieMesClick()
{
    const int foot = PictureFoot();
    if (foot < 0)
        return;
    const QImage picture = SlotPicture(*Mesures, Mesures->CurSlot, foot);
    if (!picture.isNull())
        QApplication::clipboard()->setImage(picture);
}

void TfmNorvMain::popSaveMesClick()
{
    const int foot = PictureFoot();
    const QString name = foot < 0 ? QString() : choosePicture();
    if (name.isEmpty())
        return;
    QString error;
    tellSaved(SavePicture(SlotPicture(*Mesures, Mesures->CurSlot, foot), name, &error), error);
}

void TfmNorvMain::popAttachedClick()
{
    const int foot = PictureFoot();
    if (foot < 0)
        return;
    const QString name = "MES_" + TimeStamp() + ".jpg";
    QString error;
    const bool saved = SavePicture(SlotPicture(*Mesures, Mesures->CurSlot, foot), AttachedDir + name, &error);
    const bool registered = saved && AddDocument(name) == 1;
    ui::messageBox(registered ? Msg(65033) : Msg(65032), caption(), ui::Buttons::Ok,
                   registered ? ui::Icon::Information : ui::Icon::Error);
}

void TfmNorvMain::popRealSizeClick()
{
    const int foot = PictureFoot();
    const QString name = foot < 0 ? QString() : choosePicture();
    if (name.isEmpty())
        return;
    TMesures& m = *Mesures;
    const auto s = size_t(m.CurSlot);
    const int plateType = Library().GetPlateMeasure();
    const QSize size = RealSize(int(std::uint32_t(Library().GetConfiguration(57)) >> 16), plateType);
    const QImage picture =
        Library().Picture(m.Slots[s].Handle, m.Slots[s].CurImage, foot, m.Slots[s].ViewMode, size.width(), size.height());
    QString error;
    tellSaved(SavePicture(picture, name, &error), error);
}

void TfmNorvMain::mnuCabinetClick()
{
    if (!fmCab)
        return;
    mnuParametres->setEnabled(false);
    mnuAide->setEnabled(false);
    fmCab->ShowModal();
    mnuParametres->setEnabled(true);
    mnuAide->setEnabled(true);
}

} // namespace norv::app
