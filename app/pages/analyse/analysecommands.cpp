/*
 * Carries out the commands of the analysis page on the measurement in the current slot: printing,
 * attaching to the examination, saving or copying pictures, exporting video, converting a walk,
 * opening the 3D view and playing the images. The constructor wires buttons and menus to the
 * handlers and hands the report object callbacks that read the page's views when a report is made.
 * Handlers check that the slot is loaded, and those that print or take a picture stop the
 * animation first, so the current image does not move under them. Play and pause go through
 * SetAnimation, which keeps the timer and the play buttons in step. The print popup remembers
 * which button opened it, because its entries are triggered later.
 */
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/iso.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/display.h"
#include "app/core/displayswitches.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/core/settings.h"
#include "app/data/datamodule.h"
#include "app/dialogs/adddocument.h"
#include "app/dialogs/options.h"
#include "app/dialogs/realsize.h"
#include "app/dialogs/surface3d.h"
#include "app/dialogs/view3d.h"
#include "app/exchange/linkexports.h"
#include "app/exchange/mainexports.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/core/analysiscontrols.h"
#include "app/widgets/notememo.h"
#include "app/pages/analyse/picture.h"
#include "app/pages/analyse/walkconvert.h"
#include "app/data/mesurerow.h"
#include "app/reports/print.h"
#include "app/reports/referreport.h"
#include "app/reports/reportrender.h"
#include "app/widgets/toolpanel.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"
#include "platform/video/aviwriter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace norv::app {

namespace {
QString caption() { return QCoreApplication::applicationName(); }

QString choosePicture() { return ChooseDocsFile("jpg", 64724); }

// Silent on success: a box appears only when saving failed, with the error text after the message.
void tellSaved(bool saved, const QString& error)
{
    if (!saved)
        ui::messageBox(Msg(65032) + error, caption(), ui::Buttons::Ok, ui::Icon::Error);
}

// The settings dialog's user, or null.
QVariant currentUser()
{
    // ok stays false when the dialog does not exist or its text is not a whole number, and the
    // result is then a null QVariant. A typed 0 is a valid number and is returned as 0.
    bool ok = false;
    const int user = fmOptions ? fmOptions->edUser->text().toInt(&ok) : 0;
    return ok ? QVariant(user) : QVariant();
}

QAction* action(QObject* parent, const char* name, const QString& text)
{
    auto* a = new QAction(text, parent);
    a->setObjectName(name);
    return a;
}
} // namespace

// The page is the QObject parent, so this object, its timer and its actions are destroyed with the
// page, and the page_ reference held here does not outlive it.
TAnalyseCommands::TAnalyseCommands(TAnalysePage& page, TContext& context)
    : QObject(&page), page_(page), ctx_(context)
{
    setObjectName("AnalyseCommands");
    timerAnime = new QTimer(this);
    timerAnime->setObjectName("timerAnime");
    connect(timerAnime, &QTimer::timeout, this, &TAnalyseCommands::timerAnimeTimer);
    connect(page.B_Ana_Anime, &QToolButton::toggled, this, [this](bool on) { SetAnimation(on); });
    // The slider that moved is passed on, so that SyncSpeedBars knows which one to copy from.
    connect(page.tbSpeed, &QSlider::valueChanged, this, [this] { SyncSpeedBars(page_.tbSpeed); });
    connect(page.btSave2File, &QToolButton::clicked, this, &TAnalyseCommands::btSave2FileClick);
    connect(page.b_export, &QToolButton::clicked, this, &TAnalyseCommands::b_exportClick);

    PopCopieMes = action(this, "PopCopieMes", "Copier dans le presse papier");
    popSaveMes = action(this, "popSaveMes", "Enregistrer dans un fichier");
    popConverD = action(this, "popConverD", "Convertir en mesure 'D'");
    popExportVideo = action(this, "popExportVideo", "Exporter une vidéo");
    popExportVideo->setEnabled(false); // until a measurement allows it
    connect(PopCopieMes, &QAction::triggered, this, &TAnalyseCommands::PopCopieMesClick);
    connect(popSaveMes, &QAction::triggered, this, &TAnalyseCommands::popSaveMesClick);
    connect(popConverD, &QAction::triggered, this, &TAnalyseCommands::popConverDClick);
    connect(popExportVideo, &QAction::triggered, this, &TAnalyseCommands::popExportVideoClick);

    PopPrint = new QMenu(&page);
    PopPrint->setObjectName("PopPrint");
    popPrintReal = action(PopPrint, "popPrintReal", "Impression taille réelle");
    popPrintSpecific = action(PopPrint, "popPrintSpecific", "Rapports spécifiques");
    popPrintSynthDyn = action(PopPrint, "popPrintSynthDyn", "Synthèse pied dynamique");
    popPrintAttach = action(PopPrint, "popPrintAttach", "Attacher à l'examen");
    PopPrint->addActions({popPrintReal, popPrintSpecific, popPrintSynthDyn, popPrintAttach});
    connect(popPrintSpecific, &QAction::triggered, this, [this] {
        SetAnimation(false);
        // A picture still waiting to be saved is written and registered before the specific
        // reports open.
        SaveMesureImageToDocs();
        if (F_Print)
            F_Print->PrintSpecific();
    });
    connect(popPrintSynthDyn, &QAction::triggered, this, [this] {
        SetAnimation(false);
        if (F_Print)
            F_Print->PrintSynthDynReport();
    });
    connect(popPrintAttach, &QAction::triggered, this, &TAnalyseCommands::popPrintAttachClick);
    connect(popPrintReal, &QAction::triggered, this, [this] {
        SetAnimation(false);
        if (ctx_.Mesures && ctx_.Mesures->IsLoaded(ctx_.Mesures->CurSlot))
            ShowRealSizeFraming(ctx_.Window, ctx_.Mesures);
    });
    connect(page.B_Ana_Print, &QToolButton::clicked, this, &TAnalyseCommands::B_Ana_PrintClick);
    connect(page.B_Ana_PrintDown, &QToolButton::clicked, this,
            [this] { B_Ana_PrintDownClick(page_.B_Ana_PrintDown); });
    connect(page.B_3D_Det, &QToolButton::clicked, this, &TAnalyseCommands::B_3D_DetClick);

    // What the reports read of the page's views; they answer nothing once the page is gone.
    if (F_Print) {
        // The report object may call these functions after the page is destroyed. A QPointer
        // becomes null by itself when its object dies, so each function holds its own copy and
        // tests it before touching a view.
        const QPointer<TAnalysePage> guard(&page);
        F_Print->StaticView = [guard] { return guard ? guard->fmAnalyse->Facts() : StaticViewFacts{}; };
        F_Print->DynView = [guard] {
            DynViewFacts v;
            if (!guard)
                return v;
            const TfmAnaDyn* dyn = guard->fmAnaDyn;
            v.gaitLine = guard->cbGaitLine->isChecked();
            v.maxLine = guard->cbMaxLine->isChecked();
            v.gaitColour = FromWindowsColour(unsigned(Library().GetColor(111)));
            v.maxColour = FromWindowsColour(unsigned(Library().GetColor(112)));
            // isHidden() tells whether the panel itself was hidden. isVisible() would also be
            // false when a parent is not on screen, and the report would then lose the values of a
            // view that is merely not the one shown.
            v.cpeiVisible = !dyn->Left.cpeiPanel->isHidden();
            v.cpeiLeft = dyn->Left.cpei->text();
            v.cpeiLeftClass = dyn->Left.cpeiName->text();
            v.cpeiRight = dyn->Right.cpei->text();
            v.cpeiRightClass = dyn->Right.cpeiName->text();
            v.cpeiLeftKind = int(dyn->Left.cls);
            v.cpeiRightKind = int(dyn->Right.cls);
            v.riskLegend = !dyn->P_MM->isHidden();
            v.isoColours = IsoColours(true);
            return v;
        };
        TMesures* mesures = context.Mesures;
        F_Print->Picture3D = [guard, mesures](QSize size) {
            if (!guard || !mesures)
                return QImage();
            // The report gets a view of its own on a white background, whatever background colour
            // the settings give to the interactive one.
            View3DSetting setting;
            setting.background = Qt::white;
            Tfm3D view(*mesures, setting);
            view.ShowModal(nullptr);
            return view.Picture(size);
        };
        F_Print->WalkView = [guard] { return guard ? guard->fmAnaLumbo->ReportFacts() : WalkViewFacts{}; };
        F_Print->CouplingView = [guard] {
            CouplingViewFacts v;
            if (!guard)
                return v;
            const TfmAnaDravo* dravo = guard->fmAnaDravo;
            v.weights = {dravo->ZonesG[8]->text(), dravo->ZonesD[8]->text()};
            // Fore surface, thrust and share, rear ones, and the whole thrust, as the zone table shows them.
            constexpr int kCells[7] = {0, 1, 2, 3, 4, 5, 7};
            // The seven report cells skip cell 6 of the table: k = 5 reads cell 5 and k = 6 reads
            // cell 7, the whole thrust. Cell 8, the weight, was read above.
            for (int k = 0; k < 7; ++k) {
                v.zones[0][std::size_t(k)] = dravo->ZonesG[std::size_t(kCells[k])]->text().trimmed();
                v.zones[1][std::size_t(k)] = dravo->ZonesD[std::size_t(kCells[k])]->text().trimmed();
            }
            v.isoColours = IsoColours(false);
            return v;
        };
        F_Print->CouplingPicture = [guard](int slot, QSize size) {
            return guard ? guard->fmAnaDravo->SlotPicture(slot, size) : QImage();
        };
    }
}

// Print.

void TAnalyseCommands::B_Ana_PrintClick()
{
    TMesures* m = ctx_.Mesures;
    if (!F_Print || !m || !m->IsLoaded(m->CurSlot))
        return;
    TAnalysePage& ana = page_;
    // The early return stands before this point, so the cursor set here is always matched by the
    // restore at the end. The buttons are disabled because events are processed below, and a
    // second click could otherwise start another print inside this one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QToolButton* b : {ana.B_Ana_Print, ana.B_Ana_PrintDown})
        b->setEnabled(false);
    SetAnimation(false);
    // A note being typed is saved before the report reads it.
    if (ana.fmAnalyse->ed_Note->Modified || ana.fmAnaDyn->ed_Note->Modified) {
        // Taking the focus away from the note ends its editing, and processing the events lets
        // that happen now. Without this the report could read the text from before the edit.
        ana.TB_Analyse->setFocus();
        QCoreApplication::processEvents();
    }
    // The control key counts if it was recorded at the click or is still held now. The recorded
    // flag is cleared at once so that it cannot affect the next print.
    const bool realSize = ctx_.CtrlClick || (QApplication::keyboardModifiers() & Qt::ControlModifier);
    ctx_.CtrlClick = false;
    const bool bothFeet = m->Slots[m->CurSlot].TypeMes == 'D' && ana.B_Twice->isChecked();
    // With the control key the picture is framed and printed at its real size.
    if (realSize && !bothFeet)
        ShowRealSizeFraming(ctx_.Window, m);
    else if (bothFeet)
        F_Print->PrintMesures(0);
    else
        F_Print->PrintMesure();
    for (QToolButton* b : {ana.B_Ana_Print, ana.B_Ana_PrintDown})
        b->setEnabled(true);
    // The page is the one shown: its tool panel is the active one.
    ana.TB_Analyse->repaint();
    QApplication::restoreOverrideCursor();
}

namespace {
// The print popup's tag for the video page's button.
constexpr int kVideoPrintTag = 3;

// What the print popup attaches for the button that opened it and the current measurement.
AttachChoice attachChoiceOf(const TMesures& m, int tag, const TAnalysePage& page)
{
    // The popup uses this choice to enable its attach entry and the click handler uses it to build
    // the report, so both must go through here to agree on what can be attached.
    const char kind = m.Slots[std::size_t(m.CurSlot)].TypeMes;
    return ChooseAttachment(tag, kind, kind == 'D' && page.B_Twice->isChecked());
}
} // namespace

void TAnalyseCommands::B_Ana_PrintDownClick(QToolButton* sender)
{
    if (!ctx_.Mesures)
        return;
    const TMesures& m = *ctx_.Mesures;
    // A button without the property gives tag 0, and the popup then offers only the attach entry,
    // since the three print entries need tag 1.
    const int tag = sender->property("tag").toInt();
    const char kind = m.Slots[m.CurSlot].TypeMes;
    popPrintSpecific->setVisible(tag == 1 && kind != 'T');
    popPrintSpecific->setEnabled(m.IsLoaded(m.CurSlot));
    popPrintSynthDyn->setVisible(tag == 1 && kind == 'D' && TimeV);
    // Both feet shown: the synthesis of the two, and no real size (its framing takes one picture).
    const bool bothFeet = kind == 'D' && page_.B_Twice->isChecked();
    // The synthesis needs both slots of the pair: with only one foot loaded the entry stays
    // visible but greyed.
    popPrintSynthDyn->setEnabled(bothFeet && m.IsLoaded(m.CurSlot) && m.IsLoaded(TMesures::PairSlot(m.CurSlot)));
    popPrintReal->setVisible(tag == 1);
    popPrintReal->setEnabled(tag == 1 && m.IsLoaded(m.CurSlot) && !bothFeet);
    // Stored before the next statement, which reads it, and kept for popPrintAttachClick, which
    // runs after this method has returned.
    PrintPopupTag = tag;
    popPrintAttach->setEnabled(tag == kVideoPrintTag ? bool(VideoReport) && m.IsLoaded(m.CurSlot)
                                                     : F_Print && F_Print->CanAttach(attachChoiceOf(m, PrintPopupTag, page_)));
    // popup() returns at once, without waiting for a choice. The point (0, height) puts the menu
    // directly under the button.
    PopPrint->popup(sender->mapToGlobal(QPoint(0, sender->height())));
}

void TAnalyseCommands::popPrintAttachClick()
{
    TMesures* m = ctx_.Mesures;
    // The slot is tested again because this runs from a later event than the one that enabled the
    // entry. The report object is needed for every tag but the video one, which has its own report
    // function.
    if (!m || !m->IsLoaded(m->CurSlot) || (!F_Print && PrintPopupTag != kVideoPrintTag))
        return;
    SetAnimation(false);
    const AttachChoice choice = attachChoiceOf(*m, PrintPopupTag, page_);
    if (choice.report.isEmpty())
        return;
    const std::optional<Report> report = PrintPopupTag == kVideoPrintTag
                                             ? (VideoReport ? VideoReport() : std::nullopt)
                                             : F_Print->AttachmentReport(choice);
    const QString name = choice.prefix + TimeStamp() + ".pdf";
    // The order matters: the document is registered only once the PDF is written, so a failed
    // write leaves no entry pointing to an absent file. No report, a failed write and any
    // AddDocument result other than 1 all end in the same error message.
    const bool registered = report && WritePdf(*report, AttachedDir + name) && AddDocument(name) == 1;
    ui::messageBox(registered ? Msg(65033) : Msg(65032), caption(), ui::Buttons::Ok,
                   registered ? ui::Icon::Information : ui::Icon::Error);
}

// Pictures.

int TAnalyseCommands::PictureFoot()
{
    // Returns -1 when nothing is loaded, which callers must test before using the slots. Otherwise
    // it stops the animation, so the picture taken afterwards is the image the user saw, and gives
    // the foot to draw.
    TMesures* m = ctx_.Mesures;
    if (!m || !m->IsLoaded(m->CurSlot))
        return -1;
    SetAnimation(false);
    const auto s = size_t(m->CurSlot);
    // In a dynamic measurement a click on the right foot's drawing takes precedence over the foot
    // of the current slot.
    if (m->Slots[s].TypeMes == 'D' && page_.fmAnaDyn->TakeRightFootClicked())
        return 2;
    return m->Slots[s].FootSide;
}

void TAnalyseCommands::PopCopieMesClick()
{
    const int foot = PictureFoot();
    if (foot < 0)
        return;
    const QImage picture = SlotPicture(*ctx_.Mesures, ctx_.Mesures->CurSlot, foot);
    // A picture that could not be drawn leaves the clipboard as it was.
    if (!picture.isNull())
        QApplication::clipboard()->setImage(picture);
}

void TAnalyseCommands::popSaveMesClick()
{
    const int foot = PictureFoot();
    // Tested before the file dialog, since this brand's pictures go to names that are already
    // settled.
    if (foot >= 0 && BrandId == 8) {
        saveForBrandProgram(foot);
        return;
    }
    // An empty name stands for both no measurement and a cancelled dialog, so one test covers the
    // two. The dialog is not opened at all when foot is negative.
    const QString name = foot < 0 ? QString() : choosePicture();
    if (name.isEmpty())
        return;
    QString error;
    tellSaved(SavePicture(SlotPicture(*ctx_.Mesures, ctx_.Mesures->CurSlot, foot), name, &error), error);
}

void TAnalyseCommands::popAttachedClick()
{
    const int foot = PictureFoot();
    if (foot < 0)
        return;
    // The time stamp gives the file its name without asking the user. As with the PDF, the picture
    // is registered only after it has been saved.
    const QString name = "MES_" + TimeStamp() + ".jpg";
    QString error;
    const bool saved = SavePicture(SlotPicture(*ctx_.Mesures, ctx_.Mesures->CurSlot, foot), AttachedDir + name, &error);
    const bool registered = saved && AddDocument(name) == 1;
    ui::messageBox(registered ? Msg(65033) : Msg(65032), caption(), ui::Buttons::Ok,
                   registered ? ui::Icon::Information : ui::Icon::Error);
}

// The outside program of brand 8 takes the picture without a dialog: a static print as a file of
// fixed name in the working folder, a walk as both feet in the files the library names after the
// keys it is given.
void TAnalyseCommands::saveForBrandProgram(int foot)
{
    // The caller has already obtained a foot from PictureFoot, which guarantees a loaded slot
    // here. Kinds other than 'S' and 'T' write nothing and show no message.
    TMesures& m = *ctx_.Mesures;
    const auto s = size_t(m.CurSlot);
    const TMesures::TSlot& slot = m.Slots[s];
    if (slot.TypeMes == 'S') {
        const QString name = QDir::current().filePath("_STATIC" + ImgExt);
        QString error;
        tellSaved(SavePicture(Library().Picture(slot.Handle, slot.CurImage, foot, slot.ViewMode, 400, 400), name, &error),
                  error);
    } else if (slot.TypeMes == 'T') {
        // The two keys must be in the settings file before DrawLUFoot runs, because the library
        // builds the file names from them.
        IniFile ini(LibrarySettingsPath());
        ini.writeString("Main", "PatId", QString::number(slot.PkPat));
        ini.writeString("Main", "MesId", QString::number(slot.PkMes));
        LibraryApi& lib = Library();
        // The overlays are off only while the two files are drawn and are switched on again right
        // after, so they are missing from the files but not from later drawings. NbImages + 1 is
        // the global image, which follows the last recorded one.
        lib.Config(kSwitchOverlays, 0);
        for (int step : {0, 1})
            lib.DrawLUFoot(slot.Handle, slot.NbImages + 1, step, 1, 3);
        lib.Config(kSwitchOverlays, 1);
    }
}

void TAnalyseCommands::popRealSizeClick() { SaveRealSize(); }

void TAnalyseCommands::SaveRealSize(const QRect& selection, const QSize& drawing)
{
    const int foot = PictureFoot();
    const QString name = foot < 0 ? QString() : choosePicture();
    if (name.isEmpty())
        return;
    TMesures& m = *ctx_.Mesures;
    const auto s = size_t(m.CurSlot);
    const int plateType = Library().GetPlateMeasure();
    // Only the upper 16 bits of the setting are used. The cast to unsigned keeps the shift from
    // carrying a sign: 0x00300040 gives 0x0030, that is 48, and a value with its top bit set still
    // gives a positive number.
    const QSize size = RealSize(int(std::uint32_t(Library().GetConfiguration(57)) >> 16), plateType);
    QImage picture =
        Library().Picture(m.Slots[s].Handle, m.Slots[s].CurImage, foot, m.Slots[s].ViewMode, size.width(), size.height());
    // An empty drawing size means no selection, and the whole picture is kept. Otherwise the
    // selection, made on a drawing of another size, is carried over to the picture's pixels. An
    // empty crop gives a null image, which is reported below as a failed save.
    if (!drawing.isEmpty() && !picture.isNull()) {
        const QRect kept = RealSizeCrop(selection, drawing, picture.size());
        picture = kept.isEmpty() ? QImage() : picture.copy(kept);
    }
    QString error;
    tellSaved(!picture.isNull() && SavePicture(picture, name, &error), error);
}

// The library's MesureClear runs in every case, after the picture has been taken, whether or not
// one was waiting to be saved.
void TAnalyseCommands::SaveMesureImageToDocs()
{
    if (ImageSavePending && ctx_.Mesures && F_Data)
        saveMeasuredImage();
    Library().MesureClear();
}

void TAnalyseCommands::saveMeasuredImage()
{
    TMesures& m = *ctx_.Mesures;
    const auto s = size_t(m.CurSlot);
    // The name joins the key of the table's current row and the slot's foot: key 57 gives 57L.bmp
    // for a left foot, 57R.bmp for a right one and 57.bmp otherwise. The table must therefore
    // stand on the measurement held by the current slot.
    const QString suffix = m.Slots[s].FootSide == 1 ? "L.bmp" : m.Slots[s].FootSide == 2 ? "R.bmp" : ".bmp";
    const QString name = F_Data->tMes.asString("PK_Mes") + suffix;
    // At the picture's own size: the file export would stretch it to the plate's real size.
    const QImage picture = Library().Picture(m.Slots[s].Handle, m.Slots[s].CurImage, m.Slots[s].FootSide, m.Slots[s].ViewMode, 1000, 1000);
    // Saving again overwrites the file of the same name, so the document is added only if it is
    // not registered yet. This avoids a second entry for the same picture.
    if (picture.isNull() || !SavePicture(picture, AttachedDir + name))
        ui::messageBox("L'image de la mesure n'a pas pu être enregistrée.", caption());
    else if (!DocumentRegistered(name) && AddDocument(name) != 1)
        ui::messageBox(Msg(65032), caption(), ui::Buttons::Ok, ui::Icon::Error);
    // Cleared after a failure too: the user has been told, and the next call does not try again.
    ImageSavePending = false;
}

// The AVI export of the measurement shown: one frame per image and the global image last, at the
// recording's rate; a dynamic step with its partner foot in a second file.
void TAnalyseCommands::popExportVideoClick()
{
    TMesures& m = *ctx_.Mesures;
    const int s = m.CurSlot;
    // Only slots 1 to 4 with an open recording are exported; a static measurement has no film.
    if (s < 1 || s > 4 || m.Slots[std::size_t(s)].Handle <= 0 || m.Slots[std::size_t(s)].TypeMes == 'S')
        return;
    const QString name = ChooseDocsFile("avi", 64723);
    if (name.isEmpty())
        return;
    const char kind = m.Slots[std::size_t(s)].TypeMes;
    // The frame size is fixed for the whole file: 1000 by 500 when the library reports a size of
    // 8192, else 900 by 300 for a walk, else 500 by 500.
    QSize size(500, 500);
    if (Library().Size(m.Slots[std::size_t(s)].Handle) == 8192)
        size = QSize(1000, 500);
    else if (kind == 'T')
        size = QSize(900, 300);

    auto display = std::make_unique<TfmDisplay>();
    display->ProgressBar->setMaximum(m.Slots[std::size_t(s)].NbImages + 1);
    display->Show(Msg(64833), true);
    const int shownImage = m.Slots[std::size_t(s)].CurImage;
    // Frames of one slot into one file; a picture the library cannot draw repeats the previous one.
    const auto write = [&](int slot, const QString& file) {
        const auto t = std::size_t(slot);
        video::AviWriter writer;
        if (!writer.open(file, size, m.Slots[t].Frequency * 1000))
            return false;
        display->ProgressBar->setValue(0);
        // Starts white, so that if the very first picture cannot be drawn there is still a frame
        // to write.
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(Qt::white);
        // Images count from 1, and the last pass takes the global image: a recording of 120 images
        // gives 121 frames.
        for (int i = 1; i <= m.Slots[t].NbImages + 1; ++i) {
            QImage drawn;
            // This kind is drawn by its own view, from the slot's position, so the position is
            // moved on for each frame. For the other kinds the library receives the image number
            // directly.
            if (m.Slots[t].TypeMes == 'C') {
                m.Slots[t].CurImage5Hz = i;
                m.Slots[t].CurImage = m.StepImage(slot);
                drawn = page_.fmAnaDravo->Picture(slot, size, false);
            } else {
                drawn = Library().Picture(m.Slots[t].Handle, i, m.Slots[t].FootSide, m.Slots[t].ViewMode, size.width(), size.height());
            }
            // Every frame must have the size and pixel format the file was opened with, so a
            // picture of another size is stretched to fit.
            if (!drawn.isNull())
                frame = drawn.size() == size ? drawn.convertToFormat(QImage::Format_RGB32)
                                             : drawn.scaled(size).convertToFormat(QImage::Format_RGB32);
            if (!writer.addFrame(frame))
                return false;
            display->ProgressBar->setValue(writer.frameCount());
            // Lets the progress bar repaint during this long loop, which otherwise holds the
            // interface thread.
            QCoreApplication::processEvents();
        }
        return writer.close();
    };
    QString written = name;
    bool ok = false;
    if (kind == 'D') {
        // The foot shown first, then its partner: the slot after a left foot, before a right one.
        const QString base = name.left(name.size() - 4);
        // With slot 1 holding a left foot and the name walk.avi, slot 1 goes to walk_L.avi and its
        // partner, slot 2, to walk_R.avi. From slot 2, a right foot, the partner is slot 1 and the
        // two names swap.
        const bool left = m.Slots[std::size_t(s)].FootSide == 1;
        const int partner = left ? s + 1 : s - 1;
        written = base + (left ? "_L.avi" : "_R.avi");
        ok = write(s, written);
        // A partner that is not loaded is no failure: the export then ends with one file and
        // reports success.
        if (ok && partner >= 1 && partner <= 4 && m.Slots[std::size_t(partner)].Handle > 0)
            ok = write(partner, base + (left ? "_R.avi" : "_L.avi"));
    } else {
        ok = write(s, name);
    }
    // The progress window is closed before the result message appears.
    display.reset();
    if (kind != 'C')
        m.Slots[std::size_t(s)].CurImage = shownImage;
    // For a dynamic step the name passed on is that of the foot shown, with its suffix, not the
    // name typed in the dialog.
    if (ok && ExportWit && F_Data)
        WriteLinkMediaNames(written, true, kind, *F_Data);
    ui::messageBox(ok ? Msg(65033) : Msg(65032), caption(), ui::Buttons::Ok,
                   ok ? ui::Icon::Information : ui::Icon::Error);
}

void TAnalyseCommands::popConverDClick()
{
    TMesures* m = ctx_.Mesures;
    if (!m || !F_Data)
        return;
    SetAnimation(false);
    const auto s = size_t(m->CurSlot);
    // Only a walk can be converted; another kind leaves without a message.
    if (!m->IsLoaded(m->CurSlot) || m->Slots[s].TypeMes != 'T')
        return;
    // The new measurement joins the walk's own examination.
    F_Data->tPat.locate("PK_PAT", m->Slots[s].PkPat);
    F_Data->tExa.locate("PK_Exa", m->Slots[s].PkExa);
    // A positive result means a measurement was created, and only then are the listeners told that
    // the list has changed.
    if (ConvertWalkToDynamic(m->Slots[s].Handle, F_Data->tMes, currentUser(), AppSettings().flag("AutoRotate")) > 0
        && ctx_.Notifier)
        emit ctx_.Notifier->mesuresChanged();
}

void TAnalyseCommands::B_3D_DetClick()
{
    TMesures* m = ctx_.Mesures;
    if (!m || m->Slots[m->CurSlot].Handle <= 0)
        return;
    SetAnimation(false);
    View3DSetting setting;
    // The both-feet button counts as the left foot here, so that the view opens with a foot chosen
    // in that mode too.
    setting.leftFootDown = page_.B_LeftFoot->isChecked() || page_.B_Twice->isChecked();
    setting.rightFootDown = page_.B_RightFoot->isChecked();
    setting.animationInterval = timerAnime->interval();
    setting.background = FromWindowsColour(AppSettings().colour("Shape0"));
    if (ctx_.Window)
        setting.mainGeometry = ctx_.Window->frameGeometry();
    {
        // The inner block destroys the view before the page is repainted.
        Tfm3D view(*m, setting, ctx_.Window);
        const QString title = caption() + " - " + MesureTitle(ctx_.Mesures, ctx_.Data, m->CurSlot);
        view.ShowModal(&title);
    }
    // The page is the one shown: its tool panel is the active one.
    page_.TB_Analyse->repaint();
}

// Animation.

int TAnalyseCommands::animationInterval() const
{
    const TMesures& m = *ctx_.Mesures;
    const int frequency = m.Slots[size_t(m.CurSlot)].Frequency;
    const QScreen* s = page_.screen();
    // Without a screen a refresh rate of 60 is assumed.
    return AnimationInterval(frequency, page_.tbSpeed->value(), s ? s->refreshRate() : 60.0);
}

void TAnalyseCommands::FollowSlotFrequency()
{
    const TMesures* m = ctx_.Mesures;
    // A slot with frequency 0 has no rate to follow, so the timer keeps its last interval.
    if (m && m->Slots[size_t(m->CurSlot)].Frequency != 0)
        timerAnime->setInterval(animationInterval());
}

bool TAnalyseCommands::Animating() const { return timerAnime->isActive(); }

void TAnalyseCommands::SetAnimation(bool on)
{
    if (on) {
        timerAnime->start();
    } else {
        timerAnime->stop();
        // Runs on every stop, even when the timer was not running, since handlers call this with
        // false without asking first.
        Library().MesureHide();
    }
    const TMesures* m = ctx_.Mesures;
    QToolButton* anime = page_.B_Ana_Anime;
    // Without the blocker, setChecked would send toggled and call this method again. In the
    // comparison view, for instance, on is true but this button is set unchecked, and the signal
    // would stop the timer just started.
    const QSignalBlocker block(anime);
    anime->setChecked(on && m && m->CurView == PageDetail);
    anime->setText(on ? "\u275A\u275A" : "\u25B6");
    anime->setToolTip(on ? "Pause" : "Lecture");
    // The comparison page's button is optional. It is checked only in its own view but shares the
    // text and hint of the first one.
    if (compareAnime_) {
        const QSignalBlocker blockComp(compareAnime_);
        compareAnime_->setChecked(on && m && m->CurView == PageCompare);
        compareAnime_->setText(anime->text());
        compareAnime_->setToolTip(anime->toolTip());
    }
}

void TAnalyseCommands::timerAnimeTimer()
{
    TMesures* m = ctx_.Mesures;
    // The slot may be emptied while the animation runs, so the timer stops itself at the next
    // tick.
    if (!m || !m->IsLoaded(m->CurSlot)) {
        SetAnimation(false);
        return;
    }
    // The detail page advances its own images. The comparison and video pages get one image more
    // and a redraw per tick, and in other views a tick does nothing.
    if (m->CurView == PageDetail)
        page_.AnimationTick();
    else if (m->CurView == PageCompare || m->CurView == PageVideo) {
        m->NextImage(m->CurSlot);
        m->Redraw(m->CurView);
    }
}

void TAnalyseCommands::StepImageClick(int step)
{
    TMesures& m = *ctx_.Mesures;
    const int slot = m.CurSlot;
    if (!m.IsLoaded(slot))
        return;
    SetAnimation(false);
    // 0 goes to the first image, 1 to the previous, 2 to the next and any other value to the last.
    // The animation has been stopped above, so the chosen image stays on screen.
    switch (step) {
    case 0: m.FirstImage(slot); break;
    case 1: m.PrevImage(slot); break;
    case 2: m.NextImage(slot); break;
    default: m.LastImage(slot); break;
    }
    m.Redraw(m.CurView);
}

void TAnalyseCommands::SyncSpeedBars(QSlider* bar)
{
    // Remembered because the timer is stopped during the change: an animation that was running
    // resumes at the end, and a paused one stays paused.
    const bool running = timerAnime->isActive();
    timerAnime->stop();
    FollowSlotFrequency();
    for (QSlider* other : {page_.tbSpeed, page_.fmAnaLumbo->tbSpeed})
        if (other != bar) {
            // Keeps the copied value from coming back as a move of the other slider, which would
            // start this method again.
            const QSignalBlocker block(other);
            other->setValue(bar->value());
        }
    QCoreApplication::processEvents();
    if (running)
        timerAnime->start();
}

void TAnalyseCommands::btSave2FileClick()
{
    if (!ctx_.Data || !ctx_.Mesures)
        return;
    SetAnimation(false);
    SaveOutsidePicture(*ctx_.Mesures, *ctx_.Data);
}

void TAnalyseCommands::b_exportClick()
{
    if (!ctx_.Data || !ctx_.Mesures)
        return;
    TMesures& m = *ctx_.Mesures;
    // Disabled until the exports are finished, so that a second click cannot start them again in
    // between.
    page_.b_export->setEnabled(false);
    ExportForInterpretation(*ctx_.Data);
    // The referral reports are offered only where the practice set up the program that writes their text.
    const char current = m.Slots[size_t(m.CurSlot)].TypeMes;
    // Referral reports exist here for static and dynamic measurements only; with other kinds this
    // step prints nothing.
    if (F_Print && ReferralHelperUsable(F_Print->ReferralHelper())) {
        if (current == 'S')
            F_Print->PrintReferSta();
        else if (current == 'D')
            F_Print->PrintReferDyn();
    }
    const int kind = KavtorKindOfSlot(m.Slots[size_t(m.CurSlot)].TypeMes);
    // Three conditions must hold: a brand that allows this export, a kind it knows (a negative one
    // means none), and the exportcfg.xml file in the program's folder. If one fails, the step is
    // skipped without a message.
    if (BrandId != kBrandNoLinkExport && kind >= 0 && QFileInfo::exists(FileInFolder(AppDir, "exportcfg.xml")))
        ExportKavtorLayout(kind, m, *ctx_.Data);
    page_.b_export->setEnabled(true);
    emit ctx_.Notifier->redrawAsked();
}

} // namespace norv::app
