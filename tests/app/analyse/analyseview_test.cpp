// The analysis page on measurements recorded by the library on the simulated plate: the static
// view's results against the library's own, the dividing line, the thrust colour, the dynamic
// panel's feet and CPEI, stepping and play, the note written to its own measurement, framing that
// asks first, and the picture commands.
#include "recordedfixture.h"

#include "app/core/library.h"
#include "app/core/settings.h"
#include "app/data/mesurenote.h"
#include "app/dialogs/inputphrase.h"
#include "app/reports/preview.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/cpei.h"
#include "app/widgets/notememo.h"
#include "app/pages/analyse/picture.h"
#include "app/pages/comparaison/compare.h"
#include "app/pages/comparaison/mdichild.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/core/notifier.h"
#include "platform/ui/msgbox.h"
#include "app/reports/print.h"
#include "app/reports/reportformat.h"
#include "app/reports/staticreport.h"
#include "platform/db/query.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace norv::app;
using norv::test::Recorded;

namespace {

// The library's format getters write into a buffer the caller owns, given its size. The buffer
// starts zeroed, so it reads as an empty string if a getter writes nothing.
QString formatOf(void (*get)(char*, int32_t))
{
    char buffer[32] = {};
    get(buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

// The view marks a field by its palette's Base role, so the colour can be read without painting
// anything.
QColor base(const QLineEdit* e) { return e->palette().color(QPalette::Base); }

// Points are given in global coordinates because the dragged widget moves under the pointer; the
// local position is worked out again for each event. A release carries NoButton as its pressed
// buttons, as Qt sends it, and sendEvent has run the handler by the time it returns.
void mouse(QWidget* w, QEvent::Type type, QPoint global)
{
    QMouseEvent e(type, w->mapFromGlobal(global), global, Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Reads the blob through a table opened for this call, so it is the stored row that counts and not
// what the data module holds. A table that won't open and a missing row both give an empty array,
// hence the caller's check that the first reading is not empty.
QByteArray storedImages(const QString& folder, int id)
{
    norv::db::Table d(folder, "Data");
    return d.open() && d.locate("ID_Acq", id) ? d.value("Data").toByteArray() : QByteArray();
}

} // namespace

// Expected texts are computed by asking the library with the handle, image and foot side that the
// slot holds, then formatting the answer with the library's own format. The test thus checks what
// the view asks and shows, not the figures themselves.
TEST_F(Recorded, StaticViewShowsTheLibrarysResults)
{
    start();
    const int key = record("S");
    open(key);
    TAnalysePage* ana = fmNorvMain->TS_Detail;
    TfmAnalyse* view = ana->fmAnalyse;
    ASSERT_TRUE(view->isVisibleTo(ana));
    TMesures& m = model();
    ASSERT_TRUE(m.IsLoaded(1));
    const int handle = m.Slots[1].Handle, image = m.Slots[1].CurImage;

    // A positive return and a positive surface are required first: with an empty print, the text
    // comparisons below could agree on zeros and prove nothing.
    NBResultRec r{};
    ASSERT_GT(NBResult(handle, image, m.Slots[1].FootSide, &r), 0);
    EXPECT_GT(r.surface, 0.0f) << "the simulated plate was pressed";
    const QString surf = formatOf(NBGetSurfFormat), pres = formatOf(NBGetPressureFormat);
    EXPECT_EQ(view->T_SurfaceT->text(), FormatValue(surf, r.surface));
    EXPECT_EQ(view->T_PMax->text(), FormatValue(pres, r.maxPressure));
    EXPECT_EQ(view->T_PMoy->text(), FormatValue(pres, r.meanPressure));

    // The start is only near the middle, so the zones below are asked for at m.LinePos itself and
    // not at 0.5; a small offset then moves both sides of each comparison alike.
    EXPECT_NEAR(m.LinePos, 0.5, 0.02);
    for (int foot : {1, 2}) {
        SCOPED_TRACE(foot);
        // Foot 1 is the left table, Podo_G, and foot 2 the right one, Podo_D. NBResultRepart
        // splits the foot at the line into a top and a bottom zone.
        const FootZones& z = foot == 1 ? view->Podo_G : view->Podo_D;
        NBRepartRec top{}, bottom{};
        NBResultRepart(handle, image, std::uint8_t(foot), m.LinePos, &top, &bottom);
        EXPECT_EQ(z.surfTop->text(), FormatValue(surf, top.surface));
        EXPECT_EQ(z.loadBottom->text(), FormatValue("%5.0f", bottom.load));
        EXPECT_EQ(z.loadTotal->text(), FormatValue("%5.0f", top.load + bottom.load));
        // Loads are percentages, so the factor 0.01 turns the foot's total into its share of 80: a
        // total of 55 shows as 44.
        EXPECT_EQ(z.weight->text(), FormatValue("%5.0f", 80 * (top.load + bottom.load) * 0.01f));
    }
    // The dominant right foot's thrust is coloured by its share, the left keeps the plain colour.
    const long long right = RoundHalfEven(view->Podo_D.loadTotal->text().trimmed().toDouble());
    EXPECT_EQ(base(view->Podo_D.loadTotal),
              right > 50 ? QColor(Qt::red) : right < 50 ? QColor(Qt::green) : QColor(0xFF, 0x93, 0x1E));
    EXPECT_EQ(base(view->Podo_G.loadTotal), QColor(0xCA, 0xDF, 0xF7)); // $F7DFCA
    // What the static report reads of the view.
    const StaticViewFacts facts = F_Print->StaticView();
    EXPECT_EQ(facts.weightLeft, view->Podo_G.weight->text().trimmed());
    EXPECT_FALSE(facts.weightLeft.isEmpty());
    screenshot("analyse_static");

    // The line dragged to the top of the drawing: 0 % and the zones split there.
    const QPoint top = view->pDessin2->mapToGlobal(QPoint(10, 0));
    mouse(view->pLigne, QEvent::MouseButtonPress, view->pLigne->mapToGlobal(QPoint(5, 1)));
    mouse(view->pLigne, QEvent::MouseMove, top);
    mouse(view->pLigne, QEvent::MouseButtonRelease, top);
    EXPECT_EQ(view->pHauteur->text(), "0");
    EXPECT_EQ(m.LinePos, 0.0f);
    // The library is asked again at 0.0f: the bottom zone's text must have been recomputed by the
    // drag, not only the line moved.
    NBRepartRec above{}, below{};
    NBResultRepart(handle, image, 1, 0.0f, &above, &below);
    EXPECT_EQ(view->Podo_G.surfBottom->text(), FormatValue(surf, below.surface));
    // A double click puts it back in the middle.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), view->pHauteur->mapToGlobal(QPoint(2, 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->pHauteur, &dbl);
    EXPECT_EQ(view->pHauteur->text(), "50");
    EXPECT_NEAR(m.LinePos, 0.5, 0.01);
}

// A measurement is opened first and its figures checked as present, so that the empty fields at
// the end prove a clearing and not a view that was never filled.
TEST_F(Recorded, APatientWithoutMeasurementsLeavesNoFigureOnTheAnalysisPage)
{
    start();
    open(record("S"));
    TfmAnalyse* view = fmNorvMain->TS_Detail->fmAnalyse;
    ASSERT_FALSE(view->T_SurfaceT->text().trimmed().isEmpty());
    ASSERT_FALSE(view->Podo_G.weight->text().trimmed().isEmpty());

    // Another patient, who has no measurement yet: loading his row lets go of every slot.
    TF_Data& d = *F_Data;
    // The && chain stops at the first step that fails. Once posted, the new patient is the current
    // row and tMes must be empty, which the load below depends on.
    ASSERT_TRUE(d.tPat.append() && d.tPat.setValue("NOM", "DURAND") && d.tPat.setValue("PRENOM", "Marc") &&
                d.tPat.post());
    ASSERT_TRUE(d.tMes.isEmpty());
    // With no measurement row to read, the load has to leave the current slot unloaded instead of
    // keeping the previous patient's print.
    fmNorvMain->MesureDisplay->Load(1);
    ASSERT_FALSE(model().IsLoaded(model().CurSlot));
    // The page's change handler is called explicitly after the switch, and pending events are
    // processed, so the fields are read after the refresh.
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageDetail);
    fmNorvMain->PC_PAGEChange();
    QCoreApplication::processEvents();
    // The search goes through the whole widget tree of the view, so a line edit added later is
    // covered too; the failure message names the field and its leftover text.
    for (const QLineEdit* field : view->findChildren<QLineEdit*>())
        EXPECT_TRUE(field->text().trimmed().isEmpty()) << field->objectName().toStdString() << ": "
                                                        << field->text().toStdString();
    EXPECT_EQ(base(view->Podo_D.loadTotal), QColor(0xCA, 0xDF, 0xF7)) << "no dominant foot coloured";
    screenshot("analyse_no_measurement");
}

// One dynamic recording fills two slots under the same handle: slot 1 for the left foot and slot 2
// for the right. Both CPEI values are kept in slot 1, as Cpei1 and Cpei2.
TEST_F(Recorded, DynamicPanelShowsBothFeetWithTheirCpeiAndSteps)
{
    start();
    const int key = record("D");
    open(key);
    TAnalysePage* ana = fmNorvMain->TS_Detail;
    TfmAnaDyn* dyn = ana->fmAnaDyn;
    TMesures& m = model();
    ASSERT_TRUE(dyn->isVisibleTo(ana));
    ASSERT_EQ(m.Slots[2].Handle, m.Slots[1].Handle);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const DynFoot& f = k == 0 ? dyn->Left : dyn->Right;
        const int cpei = k == 0 ? m.Slots[1].Cpei1 : m.Slots[1].Cpei2;
        // The second argument asks for a man's bounds. Class, name and hint come from the same
        // functions as the panel's, so this checks that each foot gets its own value.
        const CpeiClass cls = ClassifyCpei(cpei, true);
        EXPECT_EQ(f.cpei->text(), CpeiText(cpei));
        EXPECT_EQ(f.cpeiName->text(), CpeiName(cls).toUpper());
        EXPECT_EQ(f.cpeiName->toolTip(), CpeiHint(cls, true));
        NBResultRec r{};
        // Each slot is asked with its own image and foot side; taking slot 1 for both would give
        // the left foot's surface twice.
        NBResult(m.Slots[size_t(1 + k)].Handle, m.Slots[size_t(1 + k)].CurImage, m.Slots[size_t(1 + k)].FootSide, &r);
        EXPECT_EQ(f.surf->text(), FormatValue(formatOf(NBGetSurfFormat), r.surface));
    }
    screenshot("analyse_dynamic");

    // Stepping and play move both feet and refresh their results.
    ana->B_Ana_Prem_Img->click();
    ASSERT_EQ(m.Slots[1].CurImage, 1);
    ana->B_Ana_Img_Suiv->click();
    EXPECT_EQ(m.Slots[1].CurImage, 2);
    EXPECT_EQ(m.Slots[2].CurImage, 2);
    ana->B_Ana_Anime->click();
    EXPECT_TRUE(fmNorvMain->timerAnime->isActive());
    // waitFor lets the timer run while it checks the condition. The image was 2, so getting past 3
    // takes more than a single step.
    EXPECT_TRUE(norv::test::waitFor([&] { return m.Slots[1].CurImage > 3; }));
    // Play is stopped before the surface is compared: with the timer running, the image could
    // change between the library's answer and the text read.
    ana->B_Ana_Anime->click();
    EXPECT_FALSE(fmNorvMain->timerAnime->isActive());
    NBResultRec r{};
    NBResult(m.Slots[1].Handle, m.Slots[1].CurImage, m.Slots[1].FootSide, &r);
    EXPECT_EQ(dyn->Left.surf->text(), FormatValue(formatOf(NBGetSurfFormat), r.surface));

    // One foot in the static view, with the CPEI of that foot.
    ana->B_RightFoot->click();
    EXPECT_EQ(m.CurSlot, 2);
    EXPECT_TRUE(ana->fmAnalyse->isVisibleTo(ana));
    EXPECT_FALSE(dyn->isVisibleTo(ana));
    EXPECT_EQ(ana->fmAnalyse->ed_Cpei->text(), dyn->Right.cpei->text());
    EXPECT_FALSE(ana->fmAnalyse->Podo_G.panel->isVisibleTo(ana->fmAnalyse)) << "no zone table for a dynamic foot";
    // Back to both feet, the current slot is again the first of the pair, not the foot last looked
    // at.
    ana->B_Twice->click();
    EXPECT_EQ(m.CurSlot, 1);
    EXPECT_TRUE(dyn->isVisibleTo(ana));
}

// The memo belongs to the measurement its slot shows. Were the note written to the data module's
// current row instead, it would land on the second measurement here.
TEST_F(Recorded, TheNoteGoesToItsOwnMeasurement)
{
    start();
    const int first = record("S");
    const int second = record("S");
    open(first);
    TfmAnalyse* view = fmNorvMain->TS_Detail->fmAnalyse;
    // The data module's current row moves to another measurement before the memo is left.
    ASSERT_TRUE(F_Data->tMes.locate("PK_Mes", second));
    view->ed_Note->setFocus();
    view->ed_Note->setPlainText("Appui externe");
    ASSERT_TRUE(view->ed_Note->Modified);
    // The event is sent directly to the memo, so the result does not depend on the test window
    // really having the keyboard focus. The same event object serves for each later leave.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(view->ed_Note, &out);
    // Opens the table anew at each call to see what is stored. "?" stands for a row that can't be
    // read, so it can't be confused with an empty note.
    const auto noteOf = [this](int key) {
        norv::db::Table mes(folder, "Mesure");
        return mes.open() && mes.locate("PK_Mes", key) ? mes.asString("Note") : QString("?");
    };
    EXPECT_EQ(noteOf(first), "Appui externe");
    // The second row was the current one and still keeps its empty note.
    EXPECT_EQ(noteOf(second), "");
    EXPECT_EQ(model().Slots[1].MesNote, "Appui externe");

    // While a new record is pending the note waits, and the user is told.
    fmNorvMain->Context().NewRecord = true;
    view->ed_Note->setPlainText("Plus tard");
    QCoreApplication::sendEvent(view->ed_Note, &out);
    EXPECT_EQ(noteOf(first), "Appui externe");
    EXPECT_TRUE(env.boxes.last().contains("validation"));
    EXPECT_TRUE(view->ed_Note->Modified);
    fmNorvMain->Context().NewRecord = false;
    // Nothing is typed again: the mark kept from the refused attempt is enough for this leave to
    // store the text.
    QCoreApplication::sendEvent(view->ed_Note, &out);
    EXPECT_EQ(noteOf(first), "Plus tard");

    // The acquisition page's memo stores the note of the measurement shown as well; while an
    // acquisition runs it holds the new measurement's note, which is stored with it.
    TNoteMemo* page = fmNorvMain->TS_Mesure->ed_Note;
    page->setPlainText("Sur la page d'acquisition");
    QCoreApplication::sendEvent(page, &out);
    EXPECT_EQ(noteOf(first), "Sur la page d'acquisition");
    EXPECT_EQ(model().Slots[1].MesNote, "Sur la page d'acquisition");
    // Emptied so that the last check shows this memo stays silent while a record is pending, where
    // the analysis memo warns.
    env.boxes.clear();
    fmNorvMain->Context().NewRecord = true;
    page->setPlainText("Pour la nouvelle mesure");
    QCoreApplication::sendEvent(page, &out);
    fmNorvMain->Context().NewRecord = false;
    EXPECT_EQ(noteOf(first), "Sur la page d'acquisition");
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('|').toStdString();
}

TEST_F(Recorded, FramingAsksBeforeRewritingTheRecording)
{
    start();
    open(record("S"));
    TfmAnalyse* view = fmNorvMain->TS_Detail->fmAnalyse;
    // The slot's handle is also the recording's key, ID_Acq, in the Data table.
    const int id = model().Slots[1].Handle;
    const QByteArray before = storedImages(folder, id);
    ASSERT_FALSE(before.isEmpty());
    // The refusal comes first because it must leave the stored bytes as they were; the same
    // "before" then serves to show that accepting does change them.
    env.confirmAnswer = norv::ui::No;
    view->B_MoveLeft->click();
    EXPECT_EQ(storedImages(folder, id), before);
    env.confirmAnswer = norv::ui::Yes;
    view->B_MoveLeft->click();
    EXPECT_NE(storedImages(folder, id), before);
}

TEST_F(Recorded, PicturesOfTheMeasurement)
{
    start();
    open(record("S"));
    const QImage picture = SlotPicture(model(), 1);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(500, 500));
    // The upper-case extension is deliberate: the format has to be picked from it whatever its
    // case.
    const QString png = env.path("shot.PNG");
    ASSERT_TRUE(SavePicture(picture, png));
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PNG file begins with byte 0x89 followed by the letters PNG, so four bytes are enough to
    // tell the format actually written. The hex escape ends at the P, which is not a hex digit.
    EXPECT_TRUE(f.read(4).startsWith("\x89PNG"));

    // Attached to the examination: the file among the attachments and its row registered.
    AttachedDir = env.path("DOCS/");
    QDir().mkpath(AttachedDir);
    // The examination's FLAG1 is read before the command, since the check is that one attachment
    // raises it by one and not that it has a given value.
    const int flagBefore = F_Data->tExa.asInteger("FLAG1");
    fmNorvMain->popAttached->trigger();
    EXPECT_EQ(env.boxes.last(), "Opération réussie...");
    // The exact name is not fixed here, only its MES_ prefix and its extension; the single file
    // found is then used to look up its row.
    const QStringList files = QDir(AttachedDir).entryList({"MES_*.jpg"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    norv::db::Table docs(folder, "Docs");
    ASSERT_TRUE(docs.open() && docs.locate("NOM", files.first()));
    EXPECT_EQ(docs.asInteger("TYPE"), 4);
    EXPECT_EQ(F_Data->tExa.asInteger("FLAG1"), flagBefore + 1);

    // The pending picture of the measuring tool is registered once, whatever the times it is stored.
    const QString pending = F_Data->tMes.asString("PK_Mes") + ".bmp";
    for (int k = 0; k < 2; ++k) {
        // The pending mark is set before each call so that both calls have a picture to store.
        fmNorvMain->TS_Detail->Commands()->ImageSavePending = true;
        fmNorvMain->SaveMesureImageToDocs();
    }
    EXPECT_TRUE(QFile::exists(AttachedDir + pending));
    // Rows are counted by a query because locating by name would stop at the first match and hide
    // a duplicate.
    norv::db::Query rows(F_Data->DB, "select count(*) from Docs where NOM = ?");
    rows.setParams({pending});
    ASSERT_TRUE(rows.open());
    EXPECT_EQ(rows.value(0).toInt(), 1);

    // An attachments folder that cannot be written says so.
    AttachedDir = env.path("missing/");
    fmNorvMain->popAttached->trigger();
    EXPECT_EQ(env.boxes.last(), "Echec... ");
}

// Brand 20's "Export 1:1": a rectangle dragged over the drawing while the button is down saves that
// part of the picture at real size (3.78 pixels a millimetre of plate) to the file chosen.
TEST_F(Recorded, TheExportGestureWritesTheDraggedPartAtRealSize)
{
    // The brand must be in the settings file before start(), which brings the program up with it.
    env.write("qoral.ini", "[Main]\nOneShot=0\n[Edition]\nBrand=20\n");
    start();
    open(record("S"));
    TAnalysePage* page = fmNorvMain->TS_Detail;
    ASSERT_TRUE(page->b_export->isVisible());
    page->b_export->click();
    ASSERT_TRUE(page->b_export->isChecked());
    const QString chosen = env.path("reel.bmp");
    // The file dialog runs its own event loop inside the release event, so the code after the
    // gesture can't reach it. A zero timer queued now fires in that loop and fills the dialog. No
    // events may be processed before the release, or the timer would find no dialog. accept is
    // invoked by name because it is protected in QFileDialog.
    QTimer::singleShot(0, [chosen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    TPaintBox* drawing = page->fmAnalyse->pbDessin2;
    // The drag goes as far as x = 110, so the drawing has to be wider for the whole gesture to
    // stay inside it.
    ASSERT_GT(drawing->width(), 120);
    // Built from two corners, a QRect includes both, so this one is 101 by 81; only its corners
    // are used, and they are exactly the two points given.
    const QRect dragged(QPoint(10, 20), QPoint(110, 100));
    const auto send = [drawing](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, drawing->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(drawing, &e);
    };
    send(QEvent::MouseButtonPress, dragged.topLeft());
    send(QEvent::MouseMove, dragged.bottomRight());
    send(QEvent::MouseButtonRelease, dragged.bottomRight());
    // BrandId is global and would carry over into the tests run after this one. It is reset ahead
    // of the assertions below, as a failing one leaves the test at once.
    BrandId = 0;

    const QImage saved(chosen);
    ASSERT_FALSE(saved.isNull()) << "the export gesture saves a picture";
    // The upper 16 bits of the setting are wanted. Converting to unsigned before the shift keeps a
    // set top bit from spreading as a sign.
    const QSize real = RealSize(int(std::uint32_t(NBGetConfiguration(57)) >> 16), NBGetPlateMeasure());
    EXPECT_GT(real.width(), drawing->width()) << "a plate is drawn larger at real size than on screen";
    // The expected area is the distance dragged, 110 - 10 = 100 by 100 - 20 = 80, and not the 101
    // by 81 of the rectangle above. Only the size of the saved picture is compared.
    const QRect kept = RealSizeCrop(QRect(10, 20, 100, 80), drawing->size(), real);
    EXPECT_EQ(saved.size(), kept.size());
}

// The boxes are tested with isHidden, which tells whether a widget itself was hidden. isVisible
// would also be false for any box on a page that is not in front, such as the comparison page
// here.
TEST_F(Recorded, LineBoxesOfTheBarFollowTheKindAndToolsWithoutTheirWindowStayDisabled)
{
    start();
    const int still = record("S");
    const int dynamic = record("D");
    TAnalysePage* ana = fmNorvMain->TS_Detail;
    TComparaisonPage* comp = fmNorvMain->TS_Compare;

    open(still);
    EXPECT_FALSE(ana->B_Ana_Scan->isHidden()) << "a static print offers the scanner";
    EXPECT_TRUE(ana->B_Ana_Scan->isEnabled()) << "and its window";
    EXPECT_FALSE(comp->P_CB2->isHidden());
    EXPECT_FALSE(comp->cbMaxLineS->isHidden());
    EXPECT_TRUE(comp->cbMaxLineD->isHidden());
    EXPECT_TRUE(comp->cbPhase2->isHidden());
    EXPECT_FALSE(fmNorvMain->TS_Detail->Commands()->popExportVideo->isEnabled());

    // The next measurement loaded from the list, as the load dialog does.
    ASSERT_TRUE(F_Data->tMes.locate("PK_Mes", dynamic));
    fmNorvMain->MesureDisplay->Load(1);
    ASSERT_EQ(model().Slots[1].TypeMes, 'D');
    EXPECT_TRUE(ana->B_Ana_Scan->isHidden());
    EXPECT_TRUE(comp->cbMaxLineS->isHidden());
    EXPECT_FALSE(comp->cbGaitLineD->isHidden());
    EXPECT_TRUE(comp->cbGaitLineD->isChecked());
    EXPECT_TRUE(ana->cbGaitLine->isChecked());
    EXPECT_FALSE(comp->cbPhase2->isHidden());
    EXPECT_TRUE(fmNorvMain->TS_Detail->Commands()->popExportVideo->isEnabled()) << "a dynamic measurement exports its video";
    // The bar's box acts for the page's.
    comp->cbGaitLineD->click();
    EXPECT_FALSE(ana->cbGaitLine->isChecked());
    EXPECT_FALSE(comp->cbPhase2->isEnabled());
}

TEST_F(Recorded, ADynamicMeasurementExportsBothFeetAsVideos)
{
    start();
    open(record("D"));
    ASSERT_EQ(model().Slots[1].TypeMes, 'D');
    const QString chosen = env.path("pas.avi");
    // Queued before the command because the dialog blocks trigger() until it is accepted.
    QTimer::singleShot(0, [chosen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    fmNorvMain->TS_Detail->Commands()->popExportVideo->trigger();
    EXPECT_EQ(env.boxes.last(), "Opération réussie...");
    // Which slot holds the left foot is read from the slot and not assumed; the frame count below
    // depends on it.
    const bool left = model().Slots[1].FootSide == 1;
    for (const char* foot : {"_L.avi", "_R.avi"}) {
        QFile f(env.path(QString("pas") + foot));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << foot;
        // In an AVI file the first four bytes are RIFF, the next four a size, and the last four of
        // these twelve "AVI " with its space.
        const QByteArray head = f.read(12);
        EXPECT_TRUE(head.startsWith("RIFF") && head.endsWith("AVI ")) << foot;
        // One frame per image and the global image, each named in the stream and in the index.
        f.seek(0);
        // foot[1] is the letter after the underscore. The slot is 1 when the letter agrees with
        // the foot in slot 1, otherwise 2: with the left foot in slot 1, "_L" takes slot 1 and
        // "_R" slot 2. For 30 images that makes 31 frames and 62 occurrences of the tag.
        const int frames = model().Slots[left == (foot[1] == 'L') ? 1 : 2].NbImages + 1;
        EXPECT_EQ(f.readAll().count("00dc"), 2 * frames) << foot;
    }
    EXPECT_FALSE(QFile::exists(chosen)) << "a dynamic step is written as its two feet";
}

TEST_F(Recorded, BothFeetFollowTheImageShown)
{
    start();
    open(record("D"));
    TAnalysePage* ana = fmNorvMain->TS_Detail;
    TfmAnaDyn* dyn = ana->fmAnaDyn;
    ASSERT_TRUE(dyn->isVisibleTo(ana));
    // grab() renders each box through its paint handler, so taking pictures also raises the
    // counters installed below.
    const auto pictures = [dyn] { return std::pair{dyn->pbDessin3->grab().toImage(), dyn->pbDessin4->grab().toImage()}; };
    // A step repaints both drawings at once, not only the results beside them.
    std::array<int, 2> painted{};
    for (int k = 0; k < 2; ++k) {
        TPaintBox* box = k == 0 ? dyn->pbDessin3 : dyn->pbDessin4;
        // The wrapper keeps a copy of the handler it replaces and calls it after counting, so the
        // drawings still come out.
        box->OnPaint = [&painted, k, paint = box->OnPaint](TPaintBox* b, QPainter& p) {
            ++painted[size_t(k)];
            paint(b, p);
        };
    }
    // Pictures of the recording as it opens, on its global image, to compare with the first image.
    const auto global = pictures();
    ana->B_Ana_Prem_Img->click();
    ASSERT_EQ(model().Slots[1].CurImage, 1);
    const auto first = pictures();
    EXPECT_NE(first.first, global.first) << "the left foot shows its first image";
    EXPECT_NE(first.second, global.second) << "the right foot too";
    // Reset after the pictures and checked before new ones are taken, since each grab counts as a
    // paint. No events are processed after the click, so the repaint must happen within it.
    painted = {};
    ana->B_Ana_Img_Suiv->click();
    EXPECT_GE(painted[0], 1);
    EXPECT_GE(painted[1], 1);
    EXPECT_NE(pictures().first, first.first);
}

TEST_F(Recorded, ThePosturologyViewShowsItsCentreOfPressure)
{
    start();
    const int sequence = record("P");
    open(sequence);
    TfmAnalyse* view = fmNorvMain->TS_Detail->fmAnalyse;
    // The coordinates are filled in while the image is drawn, so a repaint is forced before they
    // are read.
    view->pbDessin2->repaint();
    QCoreApplication::processEvents();
    // The sequence's centre of pressure, in the plate's cells, as the view draws the current image.
    bool xRead = false, yRead = false;
    const double x = view->edCurX->text().toDouble(&xRead), y = view->edCurY->text().toDouble(&yRead);
    ASSERT_TRUE(xRead && yRead) << qPrintable(view->edCurX->text() + " / " + view->edCurY->text());
    EXPECT_TRUE(x != 0.0 || y != 0.0) << x << " " << y;
    EXPECT_TRUE(view->edCurX->text().contains('.'));
}

TEST_F(Recorded, TheSpecificReportEditsTheNoteAsItStands)
{
    start();
    const int key = record("D");
    open(key);
    ASSERT_TRUE(SaveMesureNote(model(), 1, "Appui externe", false));
    // The helper below reads and closes the preview window, so the test makes no sense with the
    // preview turned off.
    ASSERT_TRUE(AppSettings().flag("Preview"));
    const auto noteOf = [this](int k) {
        norv::db::Table mes(folder, "Mesure");
        return mes.open() && mes.locate("PK_Mes", k) ? mes.asString("Note") : QString("?");
    };
    QString printedNote;
    // Prints once and keeps the note found in the report. The text is first set to "?", so a
    // preview that never opened can't pass for one with the earlier note. The timer fires in the
    // event loop entered by trigger(), and closing the preview lets that call return.
    const auto print = [&printedNote] {
        printedNote = "?";
        QTimer::singleShot(0, [&printedNote] {
            ASSERT_NE(fmPreview, nullptr);
            printedNote = fmPreview->report().item("ppDyn0Memo").text;
            fmPreview->close();
        });
        fmNorvMain->TS_Detail->Commands()->popPrintSpecific->trigger();
    };
    // The note window opens on the note the measurement has; kept as it is, nothing is lost.
    print();
    EXPECT_EQ(fmInputPhrase->Memo1->toPlainText(), "Appui externe");
    EXPECT_EQ(noteOf(key), "Appui externe");
    EXPECT_EQ(printedNote, "Appui externe");

    // A changed note reaches its row, its slot, the view and the report.
    QString shown;
    // The hook takes the place of the note window: it gets the current note and returns the text
    // to store, or no value for a window closed without OK.
    F_Print->EditNote = [&shown](const QString&, const QString& note) -> std::optional<QString> {
        shown = note;
        return note + ", à revoir";
    };
    print();
    EXPECT_EQ(shown, "Appui externe");
    EXPECT_EQ(noteOf(key), "Appui externe, à revoir");
    EXPECT_EQ(model().Slots[1].MesNote, "Appui externe, à revoir");
    EXPECT_EQ(fmNorvMain->TS_Detail->fmAnaDyn->ed_Note->toPlainText(), "Appui externe, à revoir");
    EXPECT_EQ(printedNote, "Appui externe, à revoir");

    // A window closed without OK keeps the stored note; the report still prints.
    F_Print->EditNote = [](const QString&, const QString&) -> std::optional<QString> { return std::nullopt; };
    print();
    EXPECT_EQ(noteOf(key), "Appui externe, à revoir");
    EXPECT_EQ(printedNote, "Appui externe, à revoir");
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('|').toStdString();
}

TEST_F(Recorded, TheUnloadButtonLetsGoOfTheSlotShownOrOfAllWithCtrl)
{
    start();
    const int first = record("S");
    const int second = record("S");
    TAnalysePage* ana = fmNorvMain->TS_Detail;
    // Leaves both slots loaded with slot 2 current. It is a helper because each accepted unload
    // undoes this state. The view is set back to the analysis page before the button is used.
    const auto loadBoth = [&] {
        open(first);
        // The comparison page puts the next measurement in the first free slot.
        model().CurView = TfmNorvMain::PageCompare;
        ASSERT_TRUE(F_Data->tMes.locate("PK_Mes", second));
        fmNorvMain->MesureDisplay->Load(1);
        model().CurView = TfmNorvMain::PageDetail;
        ASSERT_TRUE(model().IsLoaded(1) && model().IsLoaded(2));
        model().SetCurSlot(2);
    };
    // click() carries no modifier keys, so a release holding them is sent first for the button to
    // note Ctrl. A release without a press does not click by itself; click() then runs the unload.
    const auto release = [ana](Qt::KeyboardModifiers modifiers) {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                       modifiers);
        QCoreApplication::sendEvent(ana->B_Ana_Del, &up);
        ana->B_Ana_Del->click();
    };
    loadBoth();
    // Refused first, so both slots are still loaded for the accepted attempt that follows.
    // Afterwards the current slot falls back to 1, the one left.
    env.confirmAnswer = norv::ui::Cancel;
    release(Qt::NoModifier);
    EXPECT_TRUE(model().IsLoaded(2)) << "the question refused";
    env.confirmAnswer = norv::ui::Ok;
    release(Qt::NoModifier);
    EXPECT_TRUE(model().IsLoaded(1));
    EXPECT_FALSE(model().IsLoaded(2));
    EXPECT_EQ(model().CurSlot, 1);

    loadBoth();
    // Cleared so that the comparison of the joined boxes also shows that a single question was
    // asked for all the slots.
    env.boxes.clear();
    release(Qt::ControlModifier);
    EXPECT_FALSE(model().IsLoaded(1) || model().IsLoaded(2));
    EXPECT_EQ(env.boxes.join('|').trimmed(), "Voulez-vous vraiment décharger toutes les mesures ?");
    EXPECT_FALSE(fmNorvMain->Context().CtrlClick) << "taken by the unload";
}

TEST_F(Recorded, TheComparisonPageShowsTheCurrentSlotInTheModeAsked)
{
    start();
    open(record("S"));
    TComparaisonPage* comp = fmNorvMain->TS_Compare;
    model().CurView = TfmNorvMain::PageCompare;
    // Only the first element names std::pair; the list's type is deduced from it and the others
    // convert. Mode 1 comes last, when the slot is in mode 5, so its button has a real change to
    // make.
    for (const auto& [name, mode] : {std::pair{"SpeedButton4", 2}, {"SpeedButton5", 3}, {"SpeedButton10", 4},
                                     {"SpeedButton7", 5}, {"SpeedButton3", 1}}) {
        auto* button = comp->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isEnabled()) << name;
        button->click();
        EXPECT_EQ(model().Slots[1].ViewMode, mode) << name;
        EXPECT_TRUE(button->isChecked()) << name;
    }
    // A mode chosen on the analysis page shows on the comparison page's buttons.
    fmNorvMain->TS_Detail->sbtIso->click();
    // The signal is emitted by hand for the comparison page, which then has to read the slot's
    // mode again and check the matching button.
    emit fmNorvMain->Context().Notifier->mesureShown(TfmNorvMain::PageCompare);
    EXPECT_TRUE(comp->findChild<QToolButton*>("SpeedButton4")->isChecked());
}

TEST_F(Recorded, ThreeMeasurementsOnTheComparisonPageShowWholeUnderItsToolBar)
{
    start();
    // Elements of a braced list are evaluated left to right, so the keys are in the order of
    // recording.
    const int keys[] = {record("S"), record("S"), record("S")};
    open(keys[0]);
    TfmNorvMain& w = *fmNorvMain;
    // A fixed window size, set before the page is shown, gives the tiling the same space at each
    // run.
    w.resize(1280, 900);
    w.PC_PAGE->SetActivePage(TfmNorvMain::PageCompare);
    w.PC_PAGEChange();
    // Starts at 1 because open() has already loaded the first measurement.
    for (int k = 1; k < 3; ++k) {
        ASSERT_TRUE(F_Data->tMes.locate("PK_Mes", keys[k]));
        w.MesureDisplay->Load(1);
    }
    TComparaisonPage* comp = w.TS_Compare;
    TfmCompare* frame = comp->fmCompare;
    ASSERT_EQ(frame->ChildCount(), 3);
    // As they opened, then laid out by each of the two tiling buttons.
    for (QToolButton* tiling : {static_cast<QToolButton*>(nullptr), comp->B_Vertical, comp->B_Horizontal}) {
        const QString name = tiling ? tiling->objectName() : QStringLiteral("opened");
        SCOPED_TRACE(name.toStdString());
        if (tiling) {
            // Both buttons are cleared first so that the click starts from an unchecked button.
            comp->B_Vertical->setChecked(false);
            comp->B_Horizontal->setChecked(false);
            tiling->click();
        }
        QCoreApplication::processEvents();
        // In the main window's coordinates: under the tabs and the tool panel, within the frame.
        const int toolsBottom = w.P_Fond->mapTo(&w, QPoint(0, w.P_Fond->height())).y();
        const QRect visible(frame->viewport()->mapTo(&w, QPoint(0, 0)), frame->viewport()->size());
        for (int slot = 1; slot <= 3; ++slot) {
            // FindChild gives the content; its parent is the window around it, and frameGeometry
            // counts that window's border, so title bars and edges are checked as well.
            const QWidget* sub = frame->FindChild(slot)->parentWidget();
            const QRect placed(sub->mapTo(&w, QPoint(0, 0)), sub->frameGeometry().size());
            EXPECT_GE(placed.top(), toolsBottom) << slot;
            EXPECT_LE(placed.right(), visible.right()) << slot;
            EXPECT_LE(placed.bottom(), visible.bottom()) << slot;
            EXPECT_GE(placed.left(), visible.left()) << slot;
        }
        screenshot("compare_three_" + name);
    }
}
