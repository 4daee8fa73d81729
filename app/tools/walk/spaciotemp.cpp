/*
 * Shows the gait parameters of up to four walks in a table each, with two value columns beside the
 * captions. The constructor builds the four panels and their captions once; ShowModal then fills
 * the grids from the measurement slots and shrinks the window to the panels in use. Panels, labels
 * and grids are indexed from 1, like the slots.
 */
#include "app/tools/walk/spaciotemp.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/reports/ludetailreport.h"
#include "app/widgets/stringgrid.h"

#include <QLabel>

namespace norv::app {

namespace {
constexpr int kPanelWidth = 404, kPanelHeight = 321;
constexpr int kGaitParameters = -3;
} // namespace

TfmSpacioTemp::TfmSpacioTemp(TMesures& mesures, QWidget* parent) : QDialog(parent), mesures_(mesures)
{
    setObjectName("fmSpacioTemp");
    setWindowTitle("Calculs Spatio-Temporels");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // Entry 0 is a filler so that n indexes directly. The steps leave 16 between panels: 16 + 404
    // + 16 = 436 across and 16 + 321 + 16 = 353 down.
    const QPoint places[5] = {{}, {16, 16}, {436, 16}, {16, 353}, {436, 353}};
    for (std::size_t n = 1; n <= 4; ++n) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QString("Panel%1").arg(n));
        panel->setProperty("Tag", 60);
        panel->setGeometry(QRect(places[n], QSize(kPanelWidth, kPanelHeight)));
        auto* label = new QLabel(panel);
        label->setObjectName(QString("Label%1").arg(n));
        label->setGeometry(40, 32, kPanelWidth - 56, 30);
        auto* grid = new TStringGrid(QString("sg%1").arg(n), 3, 11, panel);
        grid->setGeometry(16, 70, 372, 235);
        for (int r = 0; r < 11; ++r)
            grid->setRowHeight(r, 20);
        grid->SetColumnWidth(0, 200);
        // Two columns of (372 - 200 - 5) / 2 = 83 fit beside the captions.
        grid->SetColumnWidth(1, (grid->width() - 200 - 5) / 2);
        grid->SetColumnWidth(2, (grid->width() - 200 - 5) / 2);
        grid->setEnabled(false);
        Panel[n] = panel;
        Label[n] = label;
        sg[n] = grid;
    }
    // Must come after the loop, since it writes into the grids made there.
    FillRowCaptions();
    ApplyFormStyle(this);
}

void TfmSpacioTemp::FillRowCaptions()
{
    for (std::size_t n = 1; n <= 4; ++n) {
        TStringGrid* g = sg[n];
        g->SetCell(1, 0, Msg(64827));
        g->SetCell(2, 0, Msg(64828));
        for (int r = 1; r < 11; ++r)
            if (const QString caption = WalkParameterCaption(r); !caption.isEmpty())
                g->SetCell(0, r, caption);
        // Light blue on odd rows, white on even ones.
        g->Stripe(QColor(0xCA, 0xE0, 0xF7), Qt::white);
    }
}

void TfmSpacioTemp::FillGridFromWalk(int grid, int slot)
{
    const auto s = std::size_t(slot);
    if (mesures_.Slots[s].TypeMes != 'T')
        return;
    TStringGrid* g = sg[std::size_t(grid)];
    g->SetRowCount(19); // rows 11 to 18 stay empty, out of sight
    std::vector<std::int32_t> cells;
    // On a failure here or in the conversion below, the captions stay and no value is written.
    if (Library().ResultLUCells(mesures_.Slots[s].Handle, kGaitParameters, 0, cells) < 0)
        return;
    const auto texts = WalkParameterTexts(cells);
    if (!texts)
        return;
    // Texts 0 to 5 go to rows 1 to 6 and texts 6 to 8 to rows 8 to 10, so row 7 receives no value.
    for (int k = 0; k < 9; ++k)
        for (int c = 1; c <= 2; ++c)
            g->SetCell(c, k <= 5 ? k + 1 : k + 2, (*texts)[std::size_t(k)][std::size_t(c - 1)]);
}

int TfmSpacioTemp::ShowModal(int mode)
{
    const TMesures& m = mesures_;
    if (mode == 1) {
        const int slot = m.CurSlot;
        // At 436 x 353 the window ends exactly where the other panels begin, so they need no
        // hiding.
        setFixedSize(kPanelWidth + 32, kPanelHeight + 32);
        FillGridFromWalk(1, slot);
        const auto s = std::size_t(slot);
        Label[1]->setText(m.Slots[s].PatName + " - " + m.Slots[s].ExamDate + " - " + m.Slots[s].MesTime);
    } else {
        for (int n = 1; n <= 4; ++n) {
            const auto s = std::size_t(n);
            if (m.Slots[s].Handle == 0)
                continue;
            FillGridFromWalk(n, n);
            Label[s]->setText(QString::number(n) + " : " + m.Slots[s].PatName + " - " + m.Slots[s].ExamDate + " - " + m.Slots[s].MesTime);
        }
        // Slots 1 and 2 alone give 856 x 353. Slot 3 sits at the lower left yet also widens the
        // window, giving 856 x 690.
        const bool wide = m.Slots[2].Handle != 0 || m.Slots[3].Handle != 0 || m.Slots[4].Handle != 0;
        const bool tall = m.Slots[3].Handle != 0 || m.Slots[4].Handle != 0;
        setFixedSize(wide ? kPanelWidth * 2 + 48 : kPanelWidth + 32, tall ? kPanelHeight * 2 + 48 : kPanelHeight + 32);
    }
    // A mode of 0 or less fills and sizes the window without opening it.
    if (mode <= 0)
        return 0;
    return exec();
}

} // namespace norv::app
