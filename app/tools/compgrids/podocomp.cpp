/*
 * Compares up to four loaded measurements in seven grids: a global one, and fore, rear and whole
 * for either foot. Row 0 of a grid holds the headers and row n belongs to slot n, while the label
 * arrays count from 0 and keep slot n at n - 1. The constructor builds the widgets, then
 * FormCreate trims and fills them; the clipboard text and the plain report read labels and cells
 * back without measuring again. Printing goes through btPrintClick, which sets three display
 * switches to 0 before the report is made and delivered.
 */
#include "app/tools/compgrids/podocomp.h"

#include "app/core/displayswitches.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/textfloat.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/tools/compgrids/compgrid.h"
#include "app/reports/print.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportset.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace norv::app {

namespace {

QLabel* caption(const char* name, const QString& text, QWidget* parent, bool bold = true)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QString rounded(double v) { return QString::number(RoundHalfEven(v)); }

// "%5.0f": no decimals, right-aligned on five characters.
QString weightText(double v) { return FormatValue("%.0f", v).rightJustified(5, ' '); }

// Display switches changed for a print go back whatever way the print ends.
class PrintSwitches {
public:
    // The previous values are not saved here: the destructor asks the host for them. The host is
    // kept by reference and must outlive this object.
    explicit PrintSwitches(const CompGridHost& host) : host_(host)
    {
        for (int number : {24, 9, 12})
            Library().Config(number, 0);
    }
    ~PrintSwitches()
    {
        LibraryApi& lib = Library();
        // A callback left unset counts as off.
        lib.Config(kSwitchLoadShares, host_.switch24 && host_.switch24() ? 1 : 0);
        lib.Config(kSwitchCoPTracePlate, host_.gaitLine && host_.gaitLine() ? 1 : 0);
        lib.Config(kSwitchMaxPath, host_.maxLine && host_.maxLine() ? 1 : 0);
    }
    PrintSwitches(const PrintSwitches&) = delete;
    PrintSwitches& operator=(const PrintSwitches&) = delete;

private:
    const CompGridHost& host_;
};

} // namespace

TfmPodoComp::TfmPodoComp(const TMesures& mesures, CompGridHost host, QWidget* parent)
    : TCompGridWindow(parent), m_(mesures), host_(std::move(host))
{
    setObjectName("fmPodoComp");
    setWindowTitle(QString::fromUtf8("Comparaison des données podologiques"));
    SetGridWindowFlags(this);
    auto* root = new QVBoxLayout(this);
    // The window follows its layout's size hint, so it shrinks when FormCreate removes rows and
    // hides labels.
    root->setSizeConstraint(QLayout::SetFixedSize);

    P_Titre = TitlePanel(this, &btPrint);
    root->addWidget(P_Titre);
    connect(btPrint, &QToolButton::clicked, this, &TfmPodoComp::btPrintClick);

    auto* titles = new QGridLayout;
    for (int n = 0; n < 4; ++n) {
        titles->addWidget(caption(n < 2 ? "" : n == 2 ? "lChiffre3" : "lChiffre4", QStringLiteral("%1 :").arg(n + 1),
                                  this, false),
                          n, 0);
        Label[size_t(n)] = caption(QStringLiteral("Label%1").arg(n + 1).toLatin1().constData(), {}, this, false);
        Situation[size_t(n)] = caption(QStringLiteral("Situation%1").arg(n + 1).toLatin1().constData(), {}, this, false);
        titles->addWidget(Label[size_t(n)], n, 1);
        titles->addWidget(Situation[size_t(n)], n, 2);
    }
    titles->setColumnStretch(2, 1);
    root->addLayout(titles);

    const auto grid = [this](const char* name) { return MakeGrid(name, 3, 5, 100, 21, this); };
    root->addWidget(caption("Label18", "GLOBAL", this));
    gr_Global = grid("gr_Global");
    root->addWidget(gr_Global);

    // Sets the three pointers passed by reference, so the grid members exist before FormCreate
    // uses them. The title spans both columns, with the left foot's grid on the left.
    const auto pair = [&](QWidget*& panel, const char* name, const char* labelName, const QString& title,
                          QTableWidget*& left, const char* leftName, QTableWidget*& right, const char* rightName) {
        panel = new QWidget(this);
        panel->setObjectName(name);
        auto* g = new QGridLayout(panel);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(caption(labelName, title, panel), 0, 0, 1, 2);
        left = MakeGrid(leftName, 3, 5, 100, 21, panel);
        right = MakeGrid(rightName, 3, 5, 100, 21, panel);
        g->addWidget(left, 1, 0);
        g->addWidget(right, 1, 1);
        root->addWidget(panel);
    };
    auto* feet = new QHBoxLayout;
    feet->addWidget(caption("Label16", "PIED GAUCHE", this));
    feet->addWidget(caption("Label17", "PIED DROIT", this));
    root->addLayout(feet);
    pair(P_H, "P_H", "Label13", "AVANT", gr_HG, "gr_HG", gr_HD, "gr_HD");
    pair(P_B, "P_B", "Label14", "ARRIERE", gr_BG, "gr_BG", gr_BD, "gr_BD");
    pair(P_G, "P_G", "Label15", "PAR PIED", gr_G, "gr_G", gr_D, "gr_D");
    for (QTableWidget* g : {gr_G, gr_D}) {
        QPalette p = g->palette();
        p.setColor(QPalette::Base, QColor(202, 223, 247));
        g->setPalette(p);
        // fillHeaders reads this mark to give the whole-foot grids a weight column, so it must be
        // set before FormCreate runs.
        g->setProperty("Coloured", true);
    }
    FormCreate();
    ApplyFormStyle(this);
}

// Fixes the order of the clipboard text and of the plain report: global, then the left foot, then
// the right. The screen instead pairs the feet side by side.
std::vector<std::pair<QString, QTableWidget*>> TfmPodoComp::Blocks() const
{
    return {{"GLOBAL", gr_Global},
            {"PIED GAUCHE AVANT", gr_HG},
            {"PIED GAUCHE ARRIERE", gr_BG},
            {"PIED GAUCHE", gr_G},
            {"PIED DROIT AVANT", gr_HD},
            {"PIED DROIT ARRIERE", gr_BD},
            {"PIED DROIT", gr_D}};
}

// The percentage captions suit the fore and rear grids. The global grid replaces both with
// pressures, and the marked grids replace the last with a weight, matching what fillRow writes to
// those columns.
void TfmPodoComp::fillHeaders(QTableWidget* grid)
{
    SetCell(grid, 0, 0, "Surface (" + UnitArea + ")");
    SetCell(grid, 0, 1, QString::fromUtf8("Poussée (%)"));
    SetCell(grid, 0, 2, QString::fromUtf8("Répartition (%)"));
    if (grid == gr_Global) {
        SetCell(grid, 0, 1, "P.Max. (" + UnitPressure + ")");
        SetCell(grid, 0, 2, "P.Moy. (" + UnitPressure + ")");
    } else if (grid->property("Coloured").toBool()) {
        SetCell(grid, 0, 2, Msg(64878).replace("%s", UnitWeight));
    }
}

void TfmPodoComp::FormCreate()
{
    move(0, 0);
    // Slot 4 alone is enough to keep all four rows; row 3 then stays blank.
    four_ = m_.IsLoaded(3) || m_.IsLoaded(4);
    for (const auto& [title, grid] : Blocks()) {
        if (!four_) {
            // Leaves the headers and slots 1 and 2. This must precede the fillRow loop below,
            // which takes its range from the row count of gr_Global.
            grid->setRowCount(3);
            grid->setFixedHeight(3 * 21 + 2 * grid->frameWidth() + 4);
        }
        fillHeaders(grid);
    }
    for (int n = 1; n <= 4; ++n) {
        const auto s = size_t(n);
        QString title = host_.mesureTitle ? host_.mesureTitle(n) : QString();
        if (m_.Slots[s].Handle > 0)
            title += QStringLiteral(" - ") + QChar(m_.Slots[s].TypeMes);
        Label[s - 1]->setText(title);
        // Carriage returns in the condition text become dashes, which keeps the situation on one
        // line beside its title.
        Situation[s - 1]->setText(m_.Slots[s].TypeMes == 'C' ? QString(m_.Slots[s].CondText).replace(QChar(13), " - ") : QString());
    }
    if (!four_)
        for (QObject* o : findChildren<QLabel*>())
            if (o->objectName() == "lChiffre3" || o->objectName() == "lChiffre4")
                static_cast<QWidget*>(o)->hide();
    Label[2]->setVisible(four_);
    Label[3]->setVisible(four_);
    Situation[2]->setVisible(four_);
    Situation[3]->setVisible(four_);
    for (int r = 1; r < gr_Global->rowCount(); ++r)
        fillRow(r);
    adjustSize();
}

// An unloaded slot, or one of type 'T', leaves its row blank. Type 'D' skips the split by foot and
// gets its global row alone.
void TfmPodoComp::fillRow(int slot)
{
    const auto s = size_t(slot);
    if (!m_.IsLoaded(slot) || m_.Slots[s].TypeMes == 'T')
        return;
    LibraryApi& lib = Library();
    const int id = m_.Slots[s].Handle;
    const int image = m_.Slots[s].CurImage;
    const QString surf = lib.SurfFormat();
    if (m_.Slots[s].TypeMes != 'D') {
        double weight = 0;
        try {
            weight = TextToFloat(host_.examWeight ? host_.examWeight(m_.Slots[s].PkExa) : QString());
        } catch (const ConvertError&) {
            // A weight that cannot be converted does not stop the comparison: areas and
            // percentages are still filled, and the weight cells show 0.
            weight = 0;
        }
        // Centring for the platform's reference works on the loaded recording; it is read again
        // from storage afterwards, so that the comparison leaves it as it was.
        const bool centre = m_.Slots[s].TypeMes == 'C' && host_.referential && host_.referential() == 4;
        // Must come before ResultRepart, so that both feet are split on the centred recording.
        if (centre)
            lib.Center(id, 0);
        for (int foot : {1, 2}) {
            float fore[3] = {}, rear[3] = {};
            lib.ResultRepart(id, image, foot, m_.LinePos, fore, rear);
            QTableWidget* front = foot == 1 ? gr_HG : gr_HD;
            QTableWidget* back = foot == 1 ? gr_BG : gr_BD;
            QTableWidget* whole = foot == 1 ? gr_G : gr_D;
            // The three results follow the column order of the headers: area, push, distribution.
            for (auto [grid, t] : {std::pair{front, fore}, {back, rear}}) {
                SetCell(grid, slot, 0, FormatValue(surf, t[0]));
                SetCell(grid, slot, 1, rounded(t[1]));
                SetCell(grid, slot, 2, rounded(t[2]));
            }
            SetCell(whole, slot, 0, FormatValue(surf, double(fore[0]) + double(rear[0])));
            // The sum is taken before rounding, so it can differ from the cells shown: 24.4 and
            // 25.4 appear as 24 and 25, but their sum of 49.8 appears as 50.
            SetCell(whole, slot, 1, rounded(double(fore[1]) + double(rear[1])));
            // The pushes are percentages, hence the 0.01: a weight of 70 with 20 fore and 30 rear
            // gives 70 * 50 * 0.01 = 35.
            SetCell(whole, slot, 2, weightText(weight * (double(fore[1]) + double(rear[1])) * 0.01));
        }
        // The reload comes before Result below, so the global row is read without the centring.
        if (centre)
            lib.LoadData(id);
    }
    float values[3] = {};
    lib.Result(id, image, m_.Slots[s].FootSide, values);
    SetCell(gr_Global, slot, 0, FormatValue(surf, values[0]));
    const QString pressure = lib.PressureFormat();
    SetCell(gr_Global, slot, 1, FormatValue(pressure, values[1]));
    SetCell(gr_Global, slot, 2, FormatValue(pressure, values[2]));
}

// Fields are separated by tabs and lines by line feeds, so the text pastes into spreadsheet cells.
// All four title lines are written, even when the grids show two slots.
QString TfmPodoComp::ClipboardText() const
{
    const QChar tab(9), lf(10);
    QString text;
    for (int n = 0; n < 4; ++n)
        text += QString::number(n + 1) + tab + Label[size_t(n)]->text() + tab + tab + Situation[size_t(n)]->text() + lf;
    text += QString(lf) + lf;
    for (const auto& [title, grid] : Blocks()) {
        text += title + lf;
        for (int r = 0; r < grid->rowCount(); ++r) {
            // The header row starts with an empty field, which keeps its captions above the values
            // that follow the slot numbers.
            text += (r > 0 ? QString::number(r) : QString()) + tab;
            for (int c = 0; c < grid->columnCount(); ++c)
                text += Cell(grid, r, c) + tab;
            text += lf;
        }
        text += QString(lf) + lf;
    }
    return text;
}

Report TfmPodoComp::MakeReport() const
{
    QStringList lines;
    for (int n = 0; n < (four_ ? 4 : 2); ++n) {
        QString line = QString::number(n + 1) + " : " + Label[size_t(n)]->text();
        if (!Situation[size_t(n)]->text().isEmpty())
            line += "   " + Situation[size_t(n)]->text();
        lines << line;
    }
    std::vector<GridBlock> blocks;
    // Row n is slot n, so the numbers printed before the rows match those of the title lines.
    for (const auto& [title, grid] : Blocks())
        blocks.push_back(BlockOf(title, grid, 0, true));
    return GridReport("ppPodoComp", windowTitle(), lines, blocks);
}

Report TfmPodoComp::PrintedReport() const
{
    // Without F_Print there is nothing to complete the facts from, and the plain grid report is
    // printed instead.
    if (!F_Print)
        return MakeReport();
    PodoCompFacts f;
    // Called first, so that the assignments below have the last word on count, columns, line
    // position, titles and situations.
    F_Print->CompleteCompareFacts(f);
    f.count = four_ ? 4 : 2;
    f.column = CompareSlotsOf(m_);
    f.linePos = m_.LinePos;
    for (int n = 1; n <= 4; ++n) {
        // The facts are indexed by slot from 1, the labels from 0.
        f.titles[size_t(n)] = Label[size_t(n - 1)]->text();
        f.situations[size_t(n)] = Situation[size_t(n - 1)]->text();
        // A slot without a handle has no examination to ask about and keeps the weight already in
        // f.
        if (host_.examWeight && m_.Slots[size_t(n)].Handle > 0)
            f.examWeights[size_t(n)] = TextToFloat(host_.examWeight(m_.Slots[size_t(n)].PkExa));
    }
    // The namespace is needed here: a bare MakeReport would find this class's own member, which
    // takes no name.
    Report report = *app::MakeReport("ppPodoComp");
    FillPodoComp(report, f, *F_Print->Library);
    return report;
}

void TfmPodoComp::btPrintClick()
{
    // Declared before the print so that it is destroyed after it: the switches stay at 0 until
    // deliver has returned, or until an exception leaves this method.
    const PrintSwitches switches(host_);
    PrintGrids(btPrint, host_.deliver);
}

} // namespace norv::app
