/*
 * Turns the stored results of measurement slots 1 to 4 into text cells, then serves those cells to
 * the screen, the clipboard and the printed reports. The constructor only builds empty grids, so
 * Fill has to run before anything is shown, copied or printed; ShowModal does so itself. Slots
 * count from 1 and the widget arrays from 0, so slot n is shown in grille[n - 1]. Fill shows or
 * hides P_Comp4, and both report builders read that visibility back to choose between two and four
 * measurements. Copies and reports take their text from the widgets, so a quotient the user has
 * inverted comes out inverted.
 */
#include "app/tools/compgrids/postcomp.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/tools/compgrids/compgrid.h"
#include "app/reports/print.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportset.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {

// Path length, surface and the values of each column, by their place in the results.
constexpr int kLength = 0, kSurface = 1;

QString withUnit(const QString& caption, const QString& unit)
{
    return caption + " (" + unit + ")";
}

// Both lists hold ten captions in the column order that fillGrid writes, so a caption moved here
// must be moved there too. Columns 0 to 3 and 9 are the same for both kinds; columns 4 to 8
// differ. Every kind other than 'P' gets the second list.
QStringList headersFor(char kind)
{
    if (kind == 'P')
        return {withUnit("Surface", UnitSmallArea), withUnit("Longueur", UnitLength), withUnit("X moyen", UnitLength),
                withUnit("Y moyen", UnitLength),    withUnit("L/S", UnitPerLength),  withUnit("Vit.Lat.", UnitSpeed),
                withUnit("Vit.Ant.", UnitSpeed),    withUnit("Var.Lat.", UnitLength), withUnit("Var.Ant.", UnitLength),
                withUnit("Vit. moy", UnitSpeed)};
    return {withUnit("Surface", UnitSmallArea), withUnit("Longueur", UnitLength), withUnit("X moyen", UnitLength),
            withUnit("Y moyen", UnitLength),    withUnit("E. type X", UnitLength), withUnit("E. type Y", UnitLength),
            QStringLiteral("LFS"),             QStringLiteral("VFY"),            withUnit("Var. Vit.", UnitSpeed),
            withUnit("Vit. moy", UnitSpeed)};
}

// One direction of one quotient button. A tag below 10 is the direction the button starts with and
// ten times that tag is its inverse. The numerator and denominator are slot numbers from 1,
// whereas grid is an index from 0 into sgQuotient.
struct QuotientButton {
    int tag;
    const char* suffix;
    int numerator, denominator, grid;
};

// The two directions of a pair name the same grid, so a click overwrites the quotient shown
// instead of adding one.
constexpr QuotientButton kQuotients[] = {
    {1, " 2/1", 2, 1, 0},  {10, " 1/2", 1, 2, 0}, {2, " 4/3", 4, 3, 1},  {20, " 3/4", 3, 4, 1},
    {3, " 3/1", 3, 1, 2},  {30, " 1/3", 1, 3, 2}, {4, " 4/2", 4, 2, 3},  {40, " 2/4", 2, 4, 3},
};

} // namespace

// The measurements are kept by reference and read again at each fill and report, so they must
// outlive the window.
TfmPostComp::TfmPostComp(const TMesures& mesures, CompGridHost host, QWidget* parent)
    : TCompGridWindow(parent), m_(mesures), host_(std::move(host))
{
    setObjectName("fmPostComp");
    setWindowTitle(QString::fromUtf8("Comparaison des données posturologiques"));
    SetGridWindowFlags(this);
    // Closing hides the window without deleting it, so it can be shown again by whoever holds it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* root = new QVBoxLayout(this);
    // The window follows its size hint, which lets it shrink when the panels for slots 3 and 4 are
    // hidden.
    root->setSizeConstraint(QLayout::SetFixedSize);

    P_Titre = TitlePanel(this, &btPrint);
    root->addWidget(P_Titre);
    connect(btPrint, &QToolButton::clicked, this, &TfmPostComp::btPrintClick);

    P_Comp4 = new QWidget(this);
    P_Comp4->setObjectName("P_Comp4");
    auto* comp4 = new QVBoxLayout(P_Comp4);
    comp4->setContentsMargins(0, 0, 0, 0);
    for (int n = 0; n < 4; ++n) {
        // Grids 3 and 4 and their labels belong to P_Comp4, so hiding that one panel removes them
        // together.
        QWidget* holder = n < 2 ? static_cast<QWidget*>(this) : P_Comp4;
        Label[size_t(n)] = new QLabel(QStringLiteral("Label%1").arg(n + 1), holder);
        Label[size_t(n)]->setObjectName(QStringLiteral("Label%1").arg(n + 1));
        grille[size_t(n)] = MakeGrid(QStringLiteral("grille%1").arg(n + 1).toLatin1().constData(), 10, 2, 80, 21, holder);
        if (n < 2) {
            root->addWidget(Label[size_t(n)]);
            root->addWidget(grille[size_t(n)]);
        } else {
            comp4->addWidget(Label[size_t(n)]);
            comp4->addWidget(grille[size_t(n)]);
        }
    }

    auto* quotients = new QHBoxLayout;
    P_Quotient = new QWidget(this);
    P_Quotient->setObjectName("P_Quotient");
    auto* more = new QHBoxLayout(P_Quotient);
    more->setContentsMargins(0, 0, 0, 0);
    struct {
        QToolButton** button;
        const char* name;
        const char* caption;
        int tag;
    } buttons[] = {{&B_Q21, "B_Q21", "Quotient 2/1", 1},
                   {&B_Q43, "B_Q43", "Quotient 4/3", 2},
                   {&B_Q31, "B_Q31", "Quotient 3/1", 3},
                   {&B_Q42, "B_Q42", "Quotient 4/2", 4}};
    for (int n = 0; n < 4; ++n) {
        // Only the 2/1 quotient stays on the window itself. The three that involve slot 3 or 4 sit
        // in P_Quotient and disappear with it.
        QWidget* holder = n == 0 ? static_cast<QWidget*>(this) : P_Quotient;
        auto* column = new QVBoxLayout;
        // A reference to the member pointer, so the assignment below fills B_Q21 and its siblings.
        // The click handler captures a copy of that pointer and therefore keeps its own button
        // after the loop moves on.
        QToolButton*& b = *buttons[n].button;
        b = new QToolButton(holder);
        b->setObjectName(buttons[n].name);
        b->setText(buttons[n].caption);
        b->setProperty("Tag", buttons[n].tag);
        connect(b, &QToolButton::clicked, this, [this, b] { B_Q21Click(b); });
        sgQuotient[size_t(n)] =
            MakeGrid(QStringLiteral("sgQuotient%1").arg(n + 1).toLatin1().constData(), 2, 2, 80, 21, holder);
        column->addWidget(b);
        column->addWidget(sgQuotient[size_t(n)]);
        if (n == 0)
            quotients->addLayout(column);
        else
            more->addLayout(column);
    }
    quotients->addWidget(P_Quotient);
    quotients->addStretch();
    root->addWidget(P_Comp4);
    root->addLayout(quotients);
    move(0, 0);
    ApplyFormStyle(this);
}

// Slot 1's kind decides for every slot whether the condition text is appended. Carriage returns in
// that text become dashes, so the title stays on one line.
QString TfmPostComp::title(int slot) const
{
    QString t = QString::number(slot) + " : " + (host_.mesureTitle ? host_.mesureTitle(slot) : QString());
    if (m_.Slots[1].TypeMes == 'C')
        t += " - " + QString(m_.Slots[size_t(slot)].CondText).replace(QChar(13), QStringLiteral(" - "));
    return t;
}

void TfmPostComp::fillHeaders(QTableWidget* grid, char kind)
{
    const QStringList headers = headersFor(kind);
    for (int c = 0; c < headers.size(); ++c)
        SetCell(grid, 0, c, headers[c]);
}

void TfmPostComp::Fill()
{
    // Each grid is headed by its own measurement's kind, so that its values always sit under their
    // own captions; free slots take slot 1's.
    for (int n = 1; n <= 4; ++n) {
        const auto s = size_t(n);
        fillHeaders(grille[s - 1], m_.IsLoaded(n) ? m_.Slots[s].TypeMes : m_.Slots[1].TypeMes);
    }
    for (QTableWidget* q : sgQuotient) {
        SetCell(q, 0, 0, withUnit("Surface", UnitSmallArea));
        SetCell(q, 0, 1, withUnit("Longueur", UnitLength));
    }
    Label[0]->setText(title(1));
    Label[1]->setText(title(2));
    fillGrid(1, grille[0]);
    fillGrid(2, grille[1]);
    fillQuotient(2, 1, sgQuotient[0]);
    // One loaded slot among 3 and 4 is enough to show the lower half; both grids are then filled,
    // whichever of the two is loaded.
    if (m_.Slots[3].Handle != 0 || m_.Slots[4].Handle != 0) {
        Label[2]->setText(title(3));
        Label[3]->setText(title(4));
        fillGrid(3, grille[2]);
        fillGrid(4, grille[3]);
        fillQuotient(4, 3, sgQuotient[1]);
        fillQuotient(3, 1, sgQuotient[2]);
        fillQuotient(4, 2, sgQuotient[3]);
        P_Comp4->show();
        P_Quotient->show();
    } else {
        P_Comp4->hide();
        P_Quotient->hide();
    }
    // Widths are fitted once all the text is in place, and the window is resized last because its
    // size depends on them.
    for (QTableWidget* g : grille)
        FitColumnsToText(g);
    for (QTableWidget* q : sgQuotient)
        FitColumnsToText(q);
    adjustSize();
}

// Writes row 1, below the captions of row 0. The places in the results do not follow the columns,
// and columns 4 to 8 depend on the kind in the same way as in headersFor.
void TfmPostComp::fillGrid(int slot, QTableWidget* grid)
{
    const auto s = size_t(slot);
    const auto& r = m_.Slots[s].PostResults;
    const QString format = Library().PathFieldFormat();
    const auto put = [&](int column, double value) { SetCell(grid, 1, column, FormatValue(format, value)); };
    // Surface is the first column but the second result, and length the reverse.
    put(0, r[kSurface]);
    put(1, r[kLength]);
    put(2, r[11]);
    put(3, r[12]);
    put(9, r[2]);
    if (m_.Slots[s].TypeMes == 'P') {
        // Length divided by surface: 300 over 150 gives 2. A zero surface empties the cell, which
        // also clears a ratio left by an earlier fill.
        if (r[kSurface] != 0)
            put(4, double(r[kLength]) / double(r[kSurface]));
        else
            SetCell(grid, 1, 4, {});
        put(5, r[3]);
        put(6, r[7]);
        put(7, r[5]);
        put(8, r[9]);
    } else {
        // The places are not in sequence: LFS reads 25 and VFY reads 24, so this cannot become a
        // simple loop.
        put(4, r[22]);
        put(5, r[23]);
        put(6, r[25]);
        put(7, r[24]);
        put(8, r[26]);
    }
}

// Gives slot a as a percentage of slot b: surfaces of 150 and 200 give 75, and 100 means equal. A
// zero denominator leaves the cell empty.
void TfmPostComp::fillQuotient(int a, int b, QTableWidget* grid)
{
    const auto& ra = m_.Slots[size_t(a)].PostResults;
    const auto& rb = m_.Slots[size_t(b)].PostResults;
    for (auto [column, index] : {std::pair{0, kSurface}, {1, kLength}}) {
        const float denominator = rb[size_t(index)];
        SetCell(grid, 1, column,
                denominator == 0 ? QString()
                                 : FormatValue("%.02f", 100.0 * double(ra[size_t(index)]) / double(denominator)));
    }
}

int TfmPostComp::ShowModal()
{
    Fill();
    return exec();
}

void TfmPostComp::B_Q21Click(QToolButton* sender)
{
    int tag = sender->property("Tag").toInt();
    // Each click flips the direction: tag 3 becomes 30, and 30 becomes 3 again. The new tag is
    // stored on the button, so the next click undoes this one.
    tag = tag >= 10 ? tag / 10 : tag * 10;
    sender->setProperty("Tag", tag);
    for (const QuotientButton& q : kQuotients)
        if (q.tag == tag) {
            sender->setText(Msg(64845) + q.suffix);
            fillQuotient(q.numerator, q.denominator, sgQuotient[size_t(q.grid)]);
        }
}

// Each line opens with a tab and each cell ends with one, which leaves the first column empty when
// pasted into a spreadsheet. The captions come first, then each measurement's title and values.
// The quotients are not included.
QString TfmPostComp::ClipboardText() const
{
    const QChar tab(9), lf(10);
    const auto row = [&](const QTableWidget* grid, int r) {
        QString line(tab);
        for (int c = 0; c < grid->columnCount(); ++c)
            line += Cell(grid, r, c) + tab;
        return line;
    };
    QString text = row(grille[0], 0) + lf + lf;
    for (int n = 0; n < 4; ++n) {
        text += Label[size_t(n)]->text() + lf;
        // A grid headed otherwise than the first carries its own header line.
        if (row(grille[size_t(n)], 0) != row(grille[0], 0))
            text += row(grille[size_t(n)], 0) + lf;
        text += row(grille[size_t(n)], 1) + lf + lf;
    }
    return text;
}

Report TfmPostComp::MakeReport() const
{
    std::vector<GridBlock> blocks;
    // Visibility is asked relative to this window, so the answer holds even while the window
    // itself is not on screen.
    const int count = P_Comp4->isVisibleTo(this) ? 4 : 2;
    for (int n = 0; n < count; ++n)
        blocks.push_back(BlockOf(Label[size_t(n)]->text(), grille[size_t(n)]));
    // The buttons are listed in the order of sgQuotient, because caption and grid are paired by
    // index.
    const std::array<QToolButton*, 4> buttons{B_Q21, B_Q43, B_Q31, B_Q42};
    for (int n = 0; n < (count == 4 ? 4 : 1); ++n)
        blocks.push_back(BlockOf(buttons[size_t(n)]->text(), sgQuotient[size_t(n)]));
    return GridReport("ppPostComp", windowTitle(), {}, blocks);
}

// Without F_Print the plain grid report is returned. The facts are indexed by slot number, from 1,
// hence the n - 1 when reading the grids.
Report TfmPostComp::PrintedReport() const
{
    if (!F_Print)
        return MakeReport();
    PostCompFacts f;
    F_Print->CompleteCompareFacts(f);
    f.count = P_Comp4->isVisibleTo(this) ? 4 : 2;
    f.column = CompareSlotsOf(m_);
    for (int n = 1; n <= 4; ++n) {
        const auto& slot = m_.Slots[size_t(n)];
        f.durationMs[size_t(n)] = slot.Duration;
        f.frequency[size_t(n)] = slot.Frequency;
        f.conditions[size_t(n)] = slot.CondText;
        f.protocols[size_t(n)] = slot.CodeType;
        f.results[size_t(n)] = slot.PostResults;
        for (int c = 0; c < 10; ++c)
            f.values[size_t(n)][size_t(c)] = Cell(grille[size_t(n - 1)], 1, c);
    }
    for (int c = 0; c < 10; ++c)
        f.titles[size_t(c)] = Cell(grille[0], 0, c);
    const std::array<QToolButton*, 4> buttons{B_Q21, B_Q43, B_Q31, B_Q42};
    for (size_t q = 0; q < 4; ++q) {
        f.quotientCaptions[q] = buttons[q]->text();
        f.quotients[q] = {Cell(sgQuotient[q], 1, 0), Cell(sgQuotient[q], 1, 1)};
    }
    // The qualification is needed because the member MakeReport hides the free function of the
    // same name.
    Report report = *app::MakeReport("ppPostComp");
    FillPostComp(report, f, *F_Print->Library);
    return report;
}

void TfmPostComp::btPrintClick()
{
    PrintGrids(btPrint, host_.deliver);
}

} // namespace norv::app
