#pragma once
// The report module. Created first of the long-lived modules; creating it checks the practice
// database through the library. Its print entries fill the report that fits the loaded measurements
// and preview or print it.
#include "app/reports/printdispatch.h"
#include "app/reports/printslots.h"
#include "app/reports/report.h"
#include "app/reports/compreports.h"
#include "app/reports/couplagereport.h"
#include "app/reports/dynreport.h"
#include "app/reports/ludetailreport.h"
#include "app/reports/staticreport.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace norv::app {

class ReportLibrary;
class TMesures;
struct PizzaFacts;
struct ExamenEdits;
struct PatientCardEdits;

class TF_Print : public QObject {
    Q_OBJECT
public:
    // Before the main window exists: checks the database (tables present, version 3.3 or more),
    // shows why it cannot be used, and then asks the program to end.
    explicit TF_Print(QObject* parent = nullptr);

    // The main window once made: the reports' windows stay over it, and the database was checked
    // before it.
    static inline QWidget* MainWindow = nullptr;
    // The loaded measurements printed when none are given: the main window's.
    TMesures* Mesures = nullptr;

    // The current patient's age followed by the word for years; empty without a birth date.
    QString ppStaticAgeGetText() const;
    static QString AgeText(const QDate& birth, const QDate& today = QDate::currentDate());

    // The report of the current measurement, previewed or printed; nothing for a dynamic
    // measurement without both feet or a kind without report.
    void PrintMesure();
    void PrintMesure(const PrintSlots& loaded);
    // The report that fits the loaded measurements; with `note` 1 the measurement's note is asked
    // for and stored first.
    void PrintMesures(int note);
    void PrintMesures(const PrintSlots& loaded, int note);

    // Fill the dynamic reports: one foot of the current slot, or both feet of the current slot and
    // the next; `askedNote` when the note was just asked for this print.
    void FillDyn1(Report& report, const PrintSlots& loaded);
    void FillDyn2(Report& report, const PrintSlots& loaded, bool askedNote);
    // What the dynamic result panel shows; nothing until the main window gives its own.
    std::function<DynViewFacts()> DynView;

    // The practice, the patient and examination of the current slot's measurement, the units, the
    // date and the footer.
    HeaderFacts CurrentHeader() const;
    // The same for a slot's measurement; the current patient only for a recording without its row.
    HeaderFacts HeaderOf(const PrintSlot& slot) const;

    // Fills the static report of the current slot (or of the scanner's picture).
    void FillStatic(Report& report, const PrintSlots& loaded, bool fromScan = false);
    // What the static view shows; the main window's view until the view gives its own.
    std::function<StaticViewFacts()> StaticView;
    // The scanner's overlay while its window is open: the footprint of the static report from a scan.
    std::function<QImage()> ScanPicture;
    // The static report of the current slot with the scanner's overlay, previewed or printed over `owner`.
    void PrintScan(QWidget* owner);
    // The current slot drawn by the 3D view at that size, beside the footprint when the settings
    // ask for it; nothing until the analysis page gives its own.
    std::function<QImage(QSize)> Picture3D;

    // Fills the posturology report of the current slot; its indices and duration from `mesures`,
    // `Mesures` when none.
    void FillPosturo(Report& report, const PrintSlots& loaded, const TMesures* mesures = nullptr);

    // Fills the coupling report of the current slot; its indices, times and texts from `mesures`,
    // `Mesures` when none.
    void FillCouplage(Report& report, const PrintSlots& loaded, const TMesures* mesures = nullptr);
    // What the coupling view shows, and its drawing of one slot alone in the print colours; nothing
    // until the analysis page gives its own.
    std::function<CouplingViewFacts()> CouplingView;
    std::function<QImage(int slot, QSize size)> CouplingPicture;
    // The coupling view's referential and filter ("Référentiel : ..."); nothing until the graphs page
    // gives its own. ReferenceFor: that text for a coupled capture, empty for the other kinds.
    std::function<QString()> ReferenceText;
    QString ReferenceFor(const PrintSlot& slot) const;
    // The line boxes of the main window: gait and maximum lines of the static, then of the other kinds.
    std::function<std::array<bool, 4>()> LineBoxes;

    // The side-by-side reports of the loaded measurements (texts from `Mesures`).
    SideBySideFacts SideBySideOf(const PrintSlots& loaded) const;
    void Fill2Images(Report& report, const PrintSlots& loaded);
    void Fill4Images(Report& report, const PrintSlots& loaded);
    void FillLUCompare(Report& report, const PrintSlots& loaded);
    // Both feet of the current dynamic measurement with the result panel's CPEI, previewed or printed.
    void FillSynthDyn(Report& report, const PrintSlots& loaded);
    void PrintSynthDynReport();
    // The library's posturology comparison of slots 1 (eyes closed) and 2 (eyes open), previewed.
    void FillPostCompFull(Report& report, const PrintSlots& loaded);
    void PrintPostCompFull();

    // The print menu's specific reports: the referral report of a static footprint or a coupled
    // capture, the note page of a posturology measurement, the dynamic report with its note.
    void PrintSpecific();
    // The referral reports with their interpretation text, edited by the user before it is shown and
    // offered to the measurement's note; and the note page.
    void PrintReferSta();
    void PrintReferDyn();
    void PrintStaNote();
    // Edits a text before it prints; none when the user cancels. A multi-line input box until set.
    std::function<std::optional<QString>(const QString& caption, const QString& text)> EditText;
    // Edits a measurement's note, shown as it stands; none when the window is closed without OK.
    // A multi-line input box until set.
    std::function<std::optional<QString>(const QString& caption, const QString& note)> EditNote;
    // Asks for the note of the current measurement and stores it in its row and slot; the note
    // kept, none when the user did not keep the window's text.
    std::optional<QString> AskMesureNote(const PrintSlots& loaded);
    // The outside program that writes the interpretation text; empty for the built-in sentences.
    QString ReferralHelper() const;

    // The comparison grids' reports: the header, the units and the coupled pictures of this module.
    void CompleteCompareFacts(PodoCompFacts& facts) const;
    void CompleteCompareFacts(PostCompFacts& facts) const;

    // Fills the walkway detail report of the second module for the current slot of `mesures`,
    // `Mesures` when none; false without a model.
    bool FillLUDetail(Report& report, TMesures* mesures = nullptr);
    // What the analysis page's walkway view shows; nothing until the page gives its own.
    std::function<WalkViewFacts()> WalkView;

    // Fills the 3D report with the 3D view's `picture` at a size and that image of a recording
    // (the foot side is the view's own).
    void Fill3D(Report& report, int id, std::uint16_t image, std::uint8_t foot,
                const std::function<QImage(QSize)>& picture);

    // The report of that attachment choice filled for the loaded measurements; none while that
    // report cannot be made.
    std::optional<Report> AttachmentReport(const AttachChoice& choice, const PrintSlots& loaded);
    std::optional<Report> AttachmentReport(const AttachChoice& choice);
    // Whether that attachment can be made.
    bool CanAttach(const AttachChoice& choice) const;

    // Previews the report when the options ask for it (or when its device is the screen), else
    // prints it after the print dialog; the windows stay over `owner` (`MainWindow` when none).
    void Deliver(Report report, QWidget* owner = nullptr);

    // Where the library's answers come from.
    ReportLibrary* Library = nullptr;

    // Picture slots of the composer report: the element id rendered into each (-1 none) and its
    // picture; and the composer's report mode (0 the current measurement).
    std::array<std::int32_t, 8> ComposerKind{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<QImage, 8> ComposerBitmap;
    std::int16_t ReportMode = 0;

    // What the composer lends its report: rendering its page for a measurement slot (255 every
    // shown one) into the composer slots, and its own part of the facts (note, boxes, the two
    // chosen measurements, spectrum grids).
    std::function<void(int measureSlot)> RenderComposer;
    std::function<void(PizzaFacts&)> ComposerFacts;
    // Fills ppPizza: mode 1 for measurement slot `measureSlot`, the other modes for theirs.
    void FillPizza(Report& report, int measureSlot);
    // The facts of the composer report for the loaded measurements (the page not rendered).
    PizzaFacts PizzaFactsOf(const PrintSlots& loaded, int v) const;

    // Charts of the spectrum peak report: X then Y of columns 1 to 4.
    std::array<QImage, 8> PeakBitmaps;

    // The records' prints: the patient card from the patient page's edits as they show, the
    // examination sheet from the examination form's and the current rows, and the list of the
    // patients that the patient table shows; each filled, then previewed or printed.
    void FillFichePatient(Report& report, const PatientCardEdits& edits);
    void FillExamen(Report& report, const ExamenEdits& edits);
    void FillListPatient(Report& report);
    void PrintRecord(const QString& name, const std::function<void(Report&)>& fill);
};

inline TF_Print* F_Print = nullptr;

// The loaded measurements as the side-by-side reports print them: kind name, patient, dates, note
// and image size of each slot.
std::array<CompareSlot, 5> CompareSlotsOf(const TMesures& mesures);

// The message that tells why the database cannot be used, for a result of the library's check.
int DatabaseCheckMessage(int result);

// The QR code of a loaded measurement's pressure images, cells counted from `threshold`; a null
// picture when it cannot be made.
QImage SlotQRCode(const PrintSlot& slot, std::uint8_t threshold);

} // namespace norv::app
