// Dynamic steps recorded from the buttons on the simulated plates of every family read image by
// image or recorded on the board, the subject walking across the plate one way and then back: straightened, each stored foot stands upright (heel below toes, as
// long as the subject's foot, the left and right feet mirror images) and the twelve-zone analysis
// finds its zones; not straightened, it is stored as walked.
#include "appenv.h"
#include "footprints.h"
#include "simprogram.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/dialogs/typeform.h"
#include "app/pages/analyse/anal12zone.h"
#include "app/pages/sequentielle/anaseq.h"
#include "app/pages/sequentielle/sequentiellepage.h"
#include "app/shell/norvmain.h"
#include "app/widgets/pagecontrol.h"
#include "platform/ini/inifile.h"
#include "platform/paint/paintbox.h"
#include "platform/ui/msgbox.h"
#include "sim/footmodel.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <cmath>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

using norv::test::Print;
using norv::test::PrintOf;

void showPage(int page)
{
    fmNorvMain->PC_PAGE->SetActivePage(page);
    fmNorvMain->PC_PAGEChange();
    QCoreApplication::processEvents();
}

// How far two prints differ once their centres are laid on each other, the second one mirrored left
// to right when asked: 0 the same print, 2 nothing in common.
double Difference(const Print& a, const Print& b, int side, bool mirror)
{
    auto at = [side, mirror](const Print& p, int r, int c, bool flip) {
        const int column = flip ? side - 1 - c : c;
        if (r < 0 || r >= side || column < 0 || column >= side)
            return 0;
        return p.max[std::size_t(r * side + column)];
    };
    auto middle = [&](const Print& p, bool flip, double& row, double& col) {
        double sum = 0, sr = 0, sc = 0;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                const int v = at(p, r, c, flip);
                sum += v, sr += double(v) * r, sc += double(v) * c;
            }
        row = sr / sum, col = sc / sum;
    };
    double ra = 0, ca = 0, rb = 0, cb = 0;
    middle(a, false, ra, ca);
    middle(b, mirror, rb, cb);
    const int dr = int(std::lround(rb - ra)), dc = int(std::lround(cb - ca));
    double diff = 0, total = 0;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const int va = at(a, r, c, false), vb = at(b, r + dr, c + dc, mirror);
            diff += std::abs(va - vb);
            total += va + vb;
        }
    return 2.0 * diff / total;
}

// The twelve zones' surfaces at the maximum image of each foot, from the graphs page's entry.
std::vector<double> TwelveZoneSurfaces()
{
    std::vector<double> surfaces;
    showPage(TfmNorvMain::PageGraph);
    TfmAnaSeq* seq = fmNorvMain->TS_Seq->fmAnaSeq;
    QAction* twelve = nullptr;
    for (QAction* a : fmNorvMain->popAnaZone->actions())
        if (a->objectName() == "pop12zones")
            twelve = a;
    if (!twelve)
        return surfaces;
    QTimer::singleShot(300, frmAnal12Zone, [&] {
        for (QToolButton* foot : {frmAnal12Zone->B_LeftFoot, frmAnal12Zone->B_RightFoot}) {
            foot->click();
            QCoreApplication::processEvents();
            for (int z = 1; z <= 12; ++z)
                surfaces.push_back(seq->MaxImageValues[2][std::size_t(z)]);
        }
        frmAnal12Zone->grab().save(norv::test::walkFolder() + "/upright-12zones.png");
        frmAnal12Zone->sbQuit->click();
    });
    twelve->trigger();
    return surfaces;
}

} // namespace

class UprightFeetOnTheSimulators : public ::testing::TestWithParam<const char*> {};

// Slow (about 40 s on the radio board, 25 s on the others): each board records four steps in real time
// on its simulator, straightened and as walked, both ways, since the turn depends on all three.
TEST_P(UprightFeetOnTheSimulators, AStraightenedStepStandsUprightWhicheverWayTheSubjectWalks)
{
    const char* plate = GetParam();
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.Start(plate));
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    NBSetParamAcq(1, 2, 50); // a second a foot: the whole step, walked in real time
    norv::ui::ScopedAnswerer answerer(norv::test::YesOrOk);
    // The subject crosses the plate, then walks back: the first measure of each pair goes right.
    for (const bool straighten : {true, false}) {
        AppSettings().set("AutoRotate", straighten);
        for (const bool walksRight : {true, false}) {
            SCOPED_TRACE(std::string(straighten ? "straightened, " : "as walked, ") +
                         (walksRight ? "walking right" : "walking left"));
            ASSERT_NO_FATAL_FAILURE(program.Record(fmType->B_Dyn)) << env.boxes.join('|').toStdString();
            const int recording = fmNorvMain->Mesures->Slots[1].Handle;
            const int cells = NBSize(recording);
            const int side = int(std::lround(std::sqrt(double(cells))));
            const std::array<Print, 2> feet = norv::test::StoredFeet(recording);
            ASSERT_FALSE(feet[0].max.empty());
            const norv::sim::Subject subject = norv::sim::Subject::fromSeed(1);
            const double length = std::min(0.72 * side * subject.lengthScale, 0.80 * side);
            for (int foot = 0; foot < 2; ++foot) {
                SCOPED_TRACE(foot == 0 ? "left foot" : "right foot");
                const Print& p = feet[foot];
                ASSERT_GE(p.bottom, p.top);
                if (straighten) {
                    EXPECT_GT(p.heelRow, p.toeRow + 0.3 * length) << "heel below the toes";
                    EXPECT_NEAR(p.bottom - p.top + 1, length, 0.1 * length);
                } else {
                    EXPECT_GT(std::abs(p.toeCol - p.heelCol), 0.3 * length) << "along the rows";
                    EXPECT_EQ(p.toeCol > p.heelCol, walksRight);
                    EXPECT_NEAR(p.right - p.left + 1, length, 0.1 * length);
                }
            }
            if (straighten) {
                EXPECT_LT(Difference(feet[0], feet[1], side, true), Difference(feet[0], feet[1], side, false))
                    << "the right foot mirrors the left";
                const std::vector<double> zones = TwelveZoneSurfaces();
                ASSERT_EQ(zones.size(), 24u);
                // The arch keeps the medial midfoot (zone 6) off the plate; every other zone bears,
                // but on the 40-sensor board, whose print is too coarse for zone 9 to keep a cell.
                for (std::size_t z = 0; z < zones.size(); ++z)
                    if (const int zone = int(z % 12) + 1; zone != 6 && !(side < 48 && zone == 9)) {
                        EXPECT_GT(zones[z], 0) << (z < 12 ? "left" : "right") << " zone " << zone;
                    }
            }
        }
    }
}

// The radio board, the driver-based boards and the multiplexer: each walked the same way.
INSTANTIATE_TEST_SUITE_P(Boards, UprightFeetOnTheSimulators,
                         ::testing::Values("BXEN15", "VHM48SNX", "VHM40PCB", "VHM64PCB", "SNX4848S"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class FeetAfterOtherRuns : public ::testing::TestWithParam<const char*> {};

// Slow (about 40 s a board): a dynamic measure, then each other kind of run followed by a dynamic
// one. Whatever came before, the subject steps with the foot the operator asks for: "Pied gauche"
// holds a left foot, upright with its big toe on the inner side (towards the plate's last column),
// and "Pied droit" its mirror image.
TEST_P(FeetAfterOtherRuns, TheLeftFootIsRecordedAsTheLeftFootWhateverRanBefore)
{
    const char* plate = GetParam();
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.Start(plate, std::nullopt, [&env] {
        norv::IniFile ini(env.path("NORVBOX.INI"));
        ini.writeString("POSTURO", "Duration", "3");
        ini.writeString("PlatePosturo", "Simulator", "1");
        ini.writeString("PlatePosturo", "TypePlate", "2");
    }));
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    NBSetParamAcq(1, 1, 50);
    AppSettings().set("AutoRotate", true);
    norv::ui::ScopedAnswerer answerer(norv::test::YesOrOk);
    const auto record = [](QPushButton* kind) {
        return [kind] { norv::test::SimulatedProgram::Record(kind); };
    };
    // A coupled run as a coupled program starts it, validated once its live picture runs.
    const auto coupled = [] {
        norv::paint::PaintBox live;
        live.resize(240, 240);
        NBInitDraw(live.handle(), 0, 0, 240, 240);
        QTimer::singleShot(400, [] { NBValidate(); });
        EXPECT_GT(NBCreateCouplage(3000, 20, "P1", "01", 1, 42, 175, 58.0f, 0), 0);
    };
    // A driver-based board records coupled runs only in the posturology edition's coupled mode.
    const struct {
        const char* before;
        std::function<void()> run;
        bool radioOnly = false;
    } runs[] = {
        {"first", {}},
        {"after a posturology run", record(fmType->B_Posturo)},
        {"after a coupled run", coupled, true},
        {"after a static run", record(fmType->B_Stat)},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.before);
        if (run.radioOnly && std::string(plate) != "BXEN15")
            continue;
        if (run.run) {
            ASSERT_NO_FATAL_FAILURE(run.run()) << env.boxes.join('|').toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(program.Record(fmType->B_Dyn)) << env.boxes.join('|').toStdString();
        const std::array<Print, 2> feet = norv::test::StoredFeet(fmNorvMain->Mesures->Slots[1].Handle);
        ASSERT_FALSE(feet[0].max.empty());
        for (int foot = 0; foot < 2; ++foot) {
            SCOPED_TRACE(foot == 0 ? "left foot" : "right foot");
            EXPECT_GT(feet[foot].heelRow, feet[foot].toeRow) << "upright";
            EXPECT_EQ(feet[foot].hallux, foot == 0 ? 1 : -1) << "the big toe on the inner side";
        }
    }
}

// The radio board records each foot on the board; the driver-based board is read image by image.
INSTANTIATE_TEST_SUITE_P(Boards, FeetAfterOtherRuns, ::testing::Values("BXEN15", "VHM48SNX"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
