// The spreadsheet export of a dynamic recording made through the library on the simulated plate:
// the centres of pressure of every image land where the sheet's rules put them, as the library
// gives them.
#include "simlibrary.h"

#include "exchange/xlread.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/exchange/xlexp.h"

#include <QCheckBox>
#include <cmath>

using namespace norv::app;

namespace {
// Adds nothing to the shared fixture. It only gives these tests a suite name of their own.
class SimulatedExport : public norv::test::SimulatedLibrary {};
} // namespace

TEST_F(SimulatedExport, TheCentresOfPressureOfADynamicRecording)
{
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n");
    NBSetParamAcq(1, 1, 20);
    const int dynamic = NBCreate(1, 70, nullptr, 1, 0);
    ASSERT_GT(dynamic, 0) << env.boxes.join('|').toStdString();
    AppSettings().load();
    MesureRow row;
    row.type = "D";
    ASSERT_EQ(m.LoadMesure(1, dynamic, row), TMesures::Loaded) << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    const int images = m.Slots[1].NbImages;
    // With one image or none, the row arithmetic below would prove little, so a recording that
    // short ends the test here.
    ASSERT_GT(images, 1);

    const QString file = QDir(out).filePath("dynamic_export.xlsx");
    // A workbook left by an earlier run could be read back as if this export had written it, so it
    // goes first.
    QFile::remove(file);
    // The hook is shared by the whole program and its lambda holds `file` by reference. It must be
    // cleared before this test returns, or a later export would use a dead variable.
    TXLSession::AskFile = [&](bool, const QString&) { return file; };
    TXLSession::Launch = [](const QString&, const QStringList&) { return true; };
    TfmXLExp dialog;
    dialog.Attach(&m);
    dialog.Database = folder;
    dialog.FormShow();
    dialog.adjustSize();
    dialog.grab().save(QDir(out).filePath("xlexp_dialog.png")); // for a person to look at
    // Everything is unticked first, so the sheet depends only on the two boxes ticked below and
    // not on the settings loaded above.
    dialog.SelectAll(false);
    dialog.cbCoord->setChecked(true);
    dialog.cbAcq->setChecked(true);
    EXPECT_EQ(dialog.B_OKClick(), TXLResult::Written);
    TXLSession::AskFile = nullptr;
    TXLSession::Launch = nullptr;

    const auto r = norv::test::readWorkbook(file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString s = "Centres de pression";
    EXPECT_EQ(r.text(s, "B7"), QString("Dynamique"));
    EXPECT_EQ(r.text(s, "B18"), QString("X - Pied gauche"));
    EXPECT_EQ(r.text(s, "E18"), QString("Y - Pied droit"));
    EXPECT_TRUE(r.empty(s, "F18")); // no plate centre for a dynamic measurement
    int centres = 0;
    for (int i = 1; i <= images; ++i)
        for (int foot = 1; foot <= 2; ++foot) {
            float x = 0, y = 0;
            // Each foot takes two columns, X then Y, so the X cells are in B for foot 1 and D for
            // foot 2. Row 18 holds the titles, so image 1 is in row 19 and image 5 of foot 2 is in
            // D23.
            const QString cell = QString(QChar('B' + 2 * (foot - 1))) + QString::number(18 + i);
            if (real.GetCgCoord(dynamic, i, foot, x, y) > 0) {
                ++centres;
                EXPECT_NEAR(r.number(s, cell), x, 1e-4) << cell.toStdString();
            } else {
                // An image without a centre for this foot leaves its cell empty. A 0 there would
                // read as a real coordinate.
                EXPECT_TRUE(r.empty(s, cell)) << cell.toStdString();
            }
        }
    // Without this the loop would also pass on a recording where no image has a centre.
    EXPECT_GT(centres, 0);
    // The row just after the last image must be empty: with 10 images the data ends at B28 and B29
    // is checked.
    EXPECT_TRUE(r.empty(s, "B" + QString::number(19 + images)));
}
