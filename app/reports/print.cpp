/*
 * Turns loaded measurements into filled reports, then previews, prints or returns them. A print
 * entry picks a report kind from the slots, has MakeReport build the empty report, passes it to
 * the matching Fill method and ends in Deliver; AttachmentReport takes the same path but hands the
 * report back. The Fill methods collect a facts structure from the slots, the settings, the
 * measurement library and the callbacks lent by the views, and a free function then writes those
 * facts into the report. A callback may be unset, so it is tested before it is called.
 */
#include "app/reports/print.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/core/terminate.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/reports/printfacts.h"
#include "app/reports/cab.h"
#include "app/reports/composer.h"
#include "app/core/fieldtexts.h"
#include "app/reports/posturoreport.h"
#include "app/reports/preview.h"
#include "app/reports/printprogress.h"
#include "app/reports/print2.h"
#include "app/reports/printdispatch.h"
#include "app/reports/qrpayload.h"
#include "app/reports/report3d.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/core/mesures.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace norv::app {

// Zero and positive results would also reach the default text, so the constructor tests for a
// negative result before asking for a message.
int DatabaseCheckMessage(int result)
{
    switch (result) {
    case -5:
    case -2: return 64957;
    case -4: return 64956;
    default: return 65042;
    }
}

// StaticView starts as a callback returning empty facts, so a static report can be filled before a
// view gives its own.
TF_Print::TF_Print(QObject* parent) : QObject(parent), Library(&DefaultReportLibrary())
{
    setObjectName("F_Print");
    StaticView = [] { return StaticViewFacts{}; };
    // With a main window present the database was already checked, and DbVersionOk keeps the value
    // of that check.
    if (MainWindow)
        return;
    // The `app::` is needed: inside this class plain `Library` is the member pointer to the report
    // library, not the function that reaches the measurement library.
    const int result = app::Library().CheckDBVersion(AliasName, CreateAlias, 33);
    if (result < 0) {
        const int id = DatabaseCheckMessage(result);
        // Text 65042 alone has a place for the alias; the others are shown as they stand.
        const QString text = id == 65042 ? Format(Msg(id), {AliasName}) : Msg(id);
        ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
        DbVersionOk = false;
        // The constructor still returns normally after this request, leaving DbVersionOk false.
        RequestTerminate();
    } else {
        DbVersionOk = true;
    }
}

namespace {
// Declared here because the Fill methods and CurrentHeader use it ahead of its definition further
// down.
PrintSlots currentSlots(const TF_Print& print);
} // namespace

QString TF_Print::AgeText(const QDate& birth, const QDate& today) { return AgeLabel(birth, today); }

QString TF_Print::ppStaticAgeGetText() const
{
    return F_Data ? AgeText(F_Data->tPat.value("BIRTHDT").toDate()) : QString();
}

QImage SlotQRCode(const PrintSlot& slot, std::uint8_t threshold)
{
    QrSource source;
    source.nbImages = slot.nbImages;
    source.rows = slot.plateRows;
    // The column count is derived from the recording's size: 8192 over 64 rows gives 128 columns.
    // Zero rows give zero columns instead of a division by zero.
    source.columns = slot.plateRows > 0 ? app::Library().Size(slot.handle) / slot.plateRows : 0;
    // The callback fetches one image at a time and holds `slot` by reference, so the source must
    // not outlive this call.
    source.matrix = [&slot](int image, std::uint8_t* buffer) {
        return app::Library().GetMatrix(slot.handle, image, slot.footSide, buffer);
    };
    QImage code;
    if (!MakeQRCode(BuildQRPayload(source, threshold), code))
        return {};
    // Whole pixels per module, so that no print or viewer blurs the modules into each other.
    constexpr int kPixelsPerModule = 8;
    // A code 21 pixels wide becomes 168. The fast transformation copies the nearest pixel; a
    // smooth one would put grey edges between modules.
    return code.scaled(code.size() * kPixelsPerModule, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

HeaderFacts TF_Print::CurrentHeader() const { return HeaderOf(currentSlots(*this).current()); }

HeaderFacts TF_Print::HeaderOf(const PrintSlot& slot) const
{
    HeaderFacts h;
    h.practice = CurrentPractice();
    // The logo held by fmCab replaces the one from CurrentPractice; without fmCab the latter
    // stays.
    if (fmCab)
        h.practice.logo = fmCab->Logo();
    // The patient is looked up from the measurement's own key, so selecting another patient does
    // not change the header of a recording already loaded.
    h.patient = slot.pkMes > 0 ? MesurePatientFacts(slot.pkMes) : CurrentPatientFacts();
    h.unitHeight = UnitHeight;
    h.unitWeight = UnitWeight;
    h.today = QDate::currentDate();
    h.printDate = AppSettings().flag("PrintDate");
    h.footer = FooterText(BrandId);
    return h;
}

namespace {
// The current slot as the 3D view draws it, for the reports that show it beside the footprint.
QImage slot3DPicture(const TF_Print& print, const Report& report, const QString& item)
{
    if (!print.Picture3D)
        return {};
    // Drawn at twice the report's resolution, so that the print stays sharp.
    return print.Picture3D((report.item(item).rect.size() * 2).toSize());
}
} // namespace

void TF_Print::FillStatic(Report& report, const PrintSlots& loaded, bool fromScan)
{
    StaticFacts f;
    f.header = HeaderOf(loaded.current());
    f.slot = loaded.current();
    f.linePos = loaded.linePos;
    f.view = StaticView ? StaticView() : StaticViewFacts{};
    // The scanner's overlay is added to the view's facts only for a scan; otherwise the picture
    // stays as StaticView gave it.
    if (fromScan && ScanPicture)
        f.view.scanPicture = ScanPicture();
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    f.visu3D = Visu3D;
    // The QR code and the 3D drawing are made only when this option is on, which spares reading
    // the recording's images for the other prints.
    if (Visu3D) {
        f.qrCode = SlotQRCode(f.slot, std::uint8_t(AppSettings().integer("USBFilter")));
        f.picture3D = slot3DPicture(*this, report, "ppImage1");
    }
    // Qualified because the method of the same name hides the free function here.
    app::FillStatic(report, f, *Library, fromScan);
}

void TF_Print::FillPosturo(Report& report, const PrintSlots& loaded, const TMesures* mesures)
{
    PosturoFacts f;
    f.header = HeaderOf(loaded.current());
    f.slot = loaded.current();
    f.linePos = loaded.linePos;
    f.view = StaticView ? StaticView() : StaticViewFacts{};
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    f.unitLength = UnitLength;
    f.unitSmallArea = UnitSmallArea;
    f.unitSpeed = UnitSpeed;
    f.unitPerLength = UnitPerLength;
    f.pathFormat = app::Library().PathFieldFormat();
    f.resultLight = ResultLight;
    f.widePlate = app::Library().GetPlateMeasure() == 13;
    // The caller's model wins over the module's own; with neither, the report is still filled, but
    // without indices and duration.
    if (!mesures)
        mesures = Mesures;
    if (mesures) {
        const TMesures& m = *mesures;
        const int s = loaded.curSlot >= 1 && loaded.curSlot <= 4 ? loaded.curSlot : 1;
        // `loaded` and the model may come from different places. The indices are taken only if the
        // model's slot holds the very recording being printed, so one recording never shows
        // another's results.
        if (m.Slots[std::size_t(s)].Handle == f.slot.handle) {
            f.results = m.Slots[std::size_t(s)].PostResults;
            f.durationMs = m.Slots[std::size_t(s)].Duration;
        }
    }
    app::FillPosturo(report, f, *Library);
}

// Works from the model rather than from PrintSlots, so it is the one Fill method here that can
// fail: without a model the report is left untouched.
bool TF_Print::FillLUDetail(Report& report, TMesures* mesures)
{
    if (!mesures)
        mesures = Mesures;
    if (!mesures)
        return false;
    // Stands in when the long-lived second module does not exist; the preparation works from its
    // arguments and needs no state kept in the module.
    TF_Print2 module;
    (F_Print2 ? *F_Print2 : module).PrepareLUDetailReport(report, *mesures, WalkView ? WalkView() : WalkViewFacts{});
    return true;
}

namespace {
// The left and right foot of the current dynamic measurement: its pair of slots (1 and 2 or 3 and 4)
// whichever of them is current, or the one slot's recording with both its feet.
std::pair<PrintSlot, PrintSlot> dynFeet(const PrintSlots& loaded)
{
    const int s = loaded.curSlot >= 1 && loaded.curSlot <= 4 ? loaded.curSlot : 1;
    // An odd slot opens a pair: slots 1 and 2 give 1, slots 3 and 4 give 3. Slot 4 as current
    // therefore yields left 3 and right 4.
    const int first = s % 2 == 1 ? s : s - 1;
    const PrintSlot& left = loaded.slot[std::size_t(first)];
    const PrintSlot& right = loaded.slot[std::size_t(first + 1)];
    const PrintSlot& current = loaded.current();
    // The pair counts only if both slots hold the current recording. Otherwise the current slot is
    // given twice, so the caller never mixes feet of two recordings.
    if (left.handle == current.handle && right.handle == current.handle)
        return {left, right};
    return {current, current};
}

// The part common to both dynamic reports. The note is read from the measurement's row at this
// moment, so a note stored just before the print is included.
DynFacts dynFacts(const TF_Print& print, const PrintSlots& loaded)
{
    DynFacts f;
    f.header = print.HeaderOf(loaded.current());
    f.slot = loaded.current();
    f.view = print.DynView ? print.DynView() : DynViewFacts{};
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    f.note = MesureNote(f.slot.pkMes);
    return f;
}
} // namespace

void TF_Print::FillDyn1(Report& report, const PrintSlots& loaded)
{
    DynFacts f = dynFacts(*this, loaded);
    f.visu3D = Visu3D;
    if (Visu3D) {
        f.qrCode = SlotQRCode(f.slot, std::uint8_t(AppSettings().integer("USBFilter")));
        f.picture3D = slot3DPicture(*this, report, "ppImage2");
    }
    app::FillDyn1(report, f, *Library);
}

void TF_Print::FillDyn2(Report& report, const PrintSlots& loaded, bool askedNote)
{
    DynFacts f = dynFacts(*this, loaded);
    // Replaces the slot set by dynFacts with the left foot and adds the right one; the header,
    // already built from the current slot, stays.
    std::tie(f.slot, f.next) = dynFeet(loaded);
    f.askedNote = askedNote;
    app::FillDyn2(report, f, *Library);
}

void TF_Print::Fill3D(Report& report, int id, std::uint16_t image, std::uint8_t,
                      const std::function<QImage(QSize)>& picture)
{
    Report3DFacts f;
    f.header = CurrentHeader();
    f.id = id;
    f.image = image;
    // The header and the walkway flag follow the current slot of `Mesures`, while `id` and `image`
    // are passed on as given.
    const PrintSlots loaded = currentSlots(*this);
    f.walkway = loaded.current().type == 'T';
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    if (picture) {
        const ReportItem& item = report.item("pp3DFootImage");
        // Drawn at twice the report's resolution, so that the print stays sharp.
        f.picture = picture((item.rect.size() * 2).toSize());
    }
    app::Fill3D(report, f, *Library);
}

bool TF_Print::CanAttach(const AttachChoice& choice) const
{
    const ReportEntry* entry = FindReport(choice.report);
    // Each name here needs its branch in AttachmentReport, where a name without one is filled as
    // the static report, as ppStatic is.
    static const QStringList filled{"ppStatic", "ppDyn1", "ppDyn2", "ppPosturo", "ppCouplage", "ppLUDetail"};
    if (entry && entry->layout && choice.report == QLatin1String("ppPizza"))
        return bool(RenderComposer); // the composer's page, only while the composer lends it
    return entry && entry->layout && filled.contains(choice.report);
}

std::optional<Report> TF_Print::AttachmentReport(const AttachChoice& choice, const PrintSlots& loaded)
{
    if (!CanAttach(choice))
        return std::nullopt;
    // The dereferences below rely on CanAttach having found an entry with a layout.
    std::optional<Report> report = MakeReport(choice.report);
    if (choice.report == QLatin1String("ppDyn1"))
        FillDyn1(*report, loaded);
    else if (choice.report == QLatin1String("ppDyn2"))
        FillDyn2(*report, loaded, false);
    else if (choice.report == QLatin1String("ppPosturo"))
        FillPosturo(*report, loaded);
    else if (choice.report == QLatin1String("ppCouplage"))
        FillCouplage(*report, loaded);
    else if (choice.report == QLatin1String("ppPizza"))
        // Separate pages are numbered by measurement: a dynamic pair is one, whichever foot is shown.
        FillPizza(*report, ComposerCurrentMeasure(loaded));
    else if (choice.report == QLatin1String("ppLUDetail")) {
        // This report reads `Mesures` instead of `loaded`, and without that model there is no
        // attachment.
        if (!FillLUDetail(*report))
            return std::nullopt;
    }
    else
        FillStatic(*report, loaded, choice.fromScan);
    return report;
}

std::optional<Report> TF_Print::AttachmentReport(const AttachChoice& choice)
{
    return AttachmentReport(choice, currentSlots(*this));
}

void TF_Print::Deliver(Report report, QWidget* owner)
{
    if (!owner)
        owner = MainWindow;
    // A report whose device is the screen is previewed even when the option is off.
    if (AppSettings().flag("Preview") || report.paper().screenDevice) {
        // The window may be deleted while exec runs, by itself or with its parent. The QPointer
        // then turns null, and the delete below does nothing instead of freeing it twice.
        const QPointer<TfmPreview> preview = new TfmPreview(std::move(report), owner);
        fmPreview = preview;
        preview->exec();
        delete preview.data(); // freed once closed, whatever closed it
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Set up from the report before the dialog opens, so that the user's choices are applied last.
    SetUpPrinter(report, printer);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TPrintProgress progress(report.pageCount(), owner);
    PrintReport(report, printer, [&progress](int done) { return progress.Step(done); });
}

namespace {

PrintSlots currentSlots(const TF_Print& print)
{
    // Without a model the print goes on with empty slots, which spares the callers a null test.
    return print.Mesures ? SlotsOf(*print.Mesures) : PrintSlots{};
}

void refuse(ReportChoice choice)
{
    ui::messageBox(ReportMissingText(ReportName(choice)), QCoreApplication::applicationName(), ui::Buttons::Ok,
                   ui::Icon::Information);
}

} // namespace

void TF_Print::PrintMesure() { PrintMesure(currentSlots(*this)); }

// Ends silently when no report fits or when the walkway detail has no model; a report that cannot
// be made is told to the user. A new kind needs its branch here, or it is delivered unfilled.
void TF_Print::PrintMesure(const PrintSlots& loaded)
{
    const ReportChoice choice = ChooseForMesure(loaded);
    if (choice == ReportChoice::None)
        return;
    std::optional<Report> report = MakeReport(ReportName(choice));
    if (!report) {
        refuse(choice);
        return;
    }
    if (choice == ReportChoice::Static)
        FillStatic(*report, loaded);
    else if (choice == ReportChoice::Dyn1)
        FillDyn1(*report, loaded);
    else if (choice == ReportChoice::Posturo)
        FillPosturo(*report, loaded);
    else if (choice == ReportChoice::Couplage)
        FillCouplage(*report, loaded);
    else if (choice == ReportChoice::LUDetail && !FillLUDetail(*report))
        return;
    Deliver(std::move(*report));
}

void TF_Print::PrintScan(QWidget* owner)
{
    std::optional<Report> report = MakeReport(ReportName(ReportChoice::Static));
    if (!report) {
        refuse(ReportChoice::Static);
        return;
    }
    FillStatic(*report, currentSlots(*this), true);
    Deliver(std::move(*report), owner);
}

void TF_Print::PrintMesures(int note) { PrintMesures(currentSlots(*this), note); }

void TF_Print::PrintMesures(const PrintSlots& loaded, int note)
{
    // Asked before the report is chosen and filled, because filling reads the stored note.
    // Cancelling the note does not stop the print, and a later refusal does not undo a stored
    // note.
    if (note == 1)
        AskMesureNote(loaded);
    const ReportChoice choice = ChooseForMesures(loaded, note == 1);
    std::optional<Report> report = MakeReport(ReportName(choice));
    if (!report) {
        refuse(choice);
        return;
    }
    if (choice == ReportChoice::Dyn2)
        FillDyn2(*report, loaded, note == 1);
    else if (choice == ReportChoice::TwoImages)
        Fill2Images(*report, loaded);
    else if (choice == ReportChoice::FourImages)
        Fill4Images(*report, loaded);
    else if (choice == ReportChoice::LUCompare)
        FillLUCompare(*report, loaded);
    Deliver(std::move(*report));
}

} // namespace norv::app
