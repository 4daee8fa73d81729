/*
 * Lets the user tick index and graph sheets for the four quantities of the medio-lateral analysis
 * and writes each ticked one into an Excel workbook. B_OKClick drives the work: a TXLSession gets
 * the file chosen, the sheets are written one by one, and Finish saves the result. The numbers
 * come from the shared TMedialModel, whose current quantity and image change as the sheets are
 * written. So each writer sets the quantity before it reads, and B_OKClick puts the earlier one
 * back at the end.
 */
#include "app/exchange/xlexplat.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/exchange/workbook.h"
#include "app/exchange/xlsheets.h"
#include "app/models/medialmodel.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// Columns from one measurement's block to the next. The data of a graph block takes four columns
// and that of a quotient block three, so one column stays blank between neighbours.
constexpr int kGraphWidth = 5, kQuotientWidth = 4;
// Graph sheets put X and Y in row 15 and their points from row 16. Quotient sheets have no second
// heading, so image 1 is in row 15.
constexpr int kTitleRow = 14;
} // namespace

TfmXLExpLat::TfmXLExpLat(TMesures& mesures, TMedialModel& model, const QStringList& quantities, QWidget* parent)
    : QDialog(parent), mesures_(mesures), model_(model), quantities_(quantities)
{
    setObjectName("fmXLExpLat");
    setWindowTitle("Exporter dans Excel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Vous souhaitez exporter :", this));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("les indices :", this), 0, 0);
    grid->addWidget(new QLabel("les graphes :", this), 0, 1);
    for (int q = 0; q < 4; ++q) {
        // A list of fewer than four quantities leaves the remaining captions empty. The caption is
        // more than a label: the sheet names are built from the text of these boxes.
        const QString caption = q < quantities_.size() ? quantities_[q] : QString();
        auto* index = new QCheckBox(caption, this);
        index->setObjectName(QStringLiteral("cbIndice%1").arg(q));
        index->setChecked(true);
        auto* graph = new QCheckBox(caption, this);
        graph->setObjectName(QStringLiteral("cbGraph%1").arg(q));
        graph->setChecked(true);
        cbIndice[std::size_t(q)] = index;
        cbGraph[std::size_t(q)] = graph;
        grid->addWidget(index, q + 1, 0);
        grid->addWidget(graph, q + 1, 1);
    }
    layout->addLayout(grid);
    cbExist = new QCheckBox("Exporter dans un fichier existant", this);
    cbExist->setObjectName("cbExist");
    cbExist->setProperty("Tag", 100);
    layout->addWidget(cbExist);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    B_Select = button("B_Select", "&Sélectionner tout");
    B_Select->setProperty("Tag", 1);
    B_Efface = button("B_Efface", "&Effacer tout");
    B_Efface->setProperty("Tag", 0);
    buttons->addStretch();
    B_OK = button("B_OK", "&Ok");
    B_Cancel = button("B_Cancel", "&Annuler");
    layout->addLayout(buttons);
    connect(B_Select, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(B_Efface, &QPushButton::clicked, this, [this] { SelectAll(false); });
    // The dialog closes after the export whatever the result, even when nothing was checked or the
    // file choice was cancelled.
    connect(B_OK, &QPushButton::clicked, this, [this] {
        B_OKClick();
        accept();
    });
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormStyle(this);
}

void TfmXLExpLat::SelectAll(bool on)
{
    // cbExist is left alone because it picks the target file, not the content. isHidden, unlike
    // isVisible, is false for a box whose dialog is merely not on screen, so this also works when
    // a Driver acts without one.
    for (QCheckBox* b : findChildren<QCheckBox*>())
        if (b != cbExist && !b->isHidden())
            b->setChecked(on);
}

// The same caption gives the same name, which is how an append finds the sheet of an earlier
// export through FindOrAddSheet.
QString TfmXLExpLat::GraphSheetName(int q) const
{
    return TWorkbook::ValidSheetName(cbGraph[std::size_t(q)]->text() + " " + Msg(64846));
}

QString TfmXLExpLat::QuotientSheetName(int q) const
{
    return TWorkbook::ValidSheetName(Msg(64845) + " " + cbIndice[std::size_t(q)]->text());
}

// The result is added to the column of every block: 5 moves the first graph block from column 2 to
// column 7.
int TfmXLExpLat::offset(const TSheet& sheet, bool existing) const
{
    // Beside earlier exports: the first three empty cells of the title row.
    return existing ? FirstEmptyRun(sheet, kTitleRow, 3) : 0;
}

// With a callback set, the model is not touched here. The callback itself has to bring the model
// to q, because WriteGraphSheet reads titles and curves right afterwards.
void TfmXLExpLat::showQuantity(int q)
{
    if (ShowQuantity)
        ShowQuantity(q);
    else
        model_.SelectQuantity(q);
}

void TfmXLExpLat::WriteGraphSheet(TSheet& sheet, int q, bool existing)
{
    showQuantity(q);
    const int o = offset(sheet, existing);
    TXLExport x(mesures_, Library(), {});
    if (!Database.isEmpty())
        x.Database = Database;
    int k = 0;
    for (int m : {1, 2}) {
        if (!model_.Shown(m))
            continue;
        // k counts shown measurements only, so measurement 2 shown alone takes the first block
        // instead of leaving a gap.
        ++k;
        const int c = kGraphWidth * (k - 1) + o + 2;
        x.WriteMeasureBlock(sheet, model_.Measures[std::size_t(m)].Slot, c);
        sheet.SetText(kTitleRow, c, model_.ChartTitle(1, quantities_));
        sheet.SetText(kTitleRow, c + 2, model_.ChartTitle(2, quantities_));
        for (int i = 0; i < 4; ++i)
            sheet.SetText(kTitleRow + 1, c + i, i % 2 == 0 ? QStringLiteral("X") : QStringLiteral("Y"));
        // The point 0 is not exported; a foot whose curve is shorter leaves its cells empty.
        for (int foot : {1, 2}) {
            const TMedialModel::TCurve& curve = model_.Curves[std::size_t(m)][std::size_t(foot)][std::size_t(q)];
            // Foot 1 takes columns c and c + 1, foot 2 the next pair, each under its X and Y
            // headings.
            const int column = c + 2 * (foot - 1);
            for (int j = 1; j < curve.size(); ++j) {
                sheet.SetNumber(kTitleRow + 1 + j, column, curve[j].x());
                sheet.SetNumber(kTitleRow + 1 + j, column + 1, curve[j].y());
            }
            // The last point is the global image. Its row, size + 14, is the one the loop filled
            // last, so the caption replaces that point's X and the Y stays. A curve of 11 points
            // fills rows 16 to 25 and the caption goes into row 25. With a single point the row
            // would be 15, which holds the X heading, hence the test.
            if (curve.size() > 1)
                sheet.SetText(int(curve.size()) + kTitleRow, column, GlobalCaption);
        }
    }
}

void TfmXLExpLat::WriteQuotientSheet(TSheet& sheet, int q, bool existing)
{
    // Set on the model itself, past the ShowQuantity callback. The ShowIndices calls below get
    // only a measurement and an image, so the quantity must be in place first.
    model_.Quantity = q;
    const int o = offset(sheet, existing);
    TXLExport x(mesures_, Library(), {});
    if (!Database.isEmpty())
        x.Database = Database;
    int k = 0;
    for (int m : {1, 2}) {
        if (!model_.Shown(m))
            continue;
        ++k;
        // k starts at 1, hence the - 2: the first block of a new sheet is at column 2, the second
        // at 4 * 2 - 2 = 6.
        const int c = kQuotientWidth * k + o - 2;
        x.WriteMeasureBlock(sheet, model_.Measures[std::size_t(m)].Slot, c);
        sheet.SetText(kTitleRow, c, Msg(64867));
        sheet.SetText(kTitleRow, c + 1, Msg(64873) + " - " + IndexCaption);
        sheet.SetText(kTitleRow, c + 2, Msg(64874) + " - " + IndexCaption);
        const int n = model_.Measures[std::size_t(m)].Images;
        for (int j = 1; j <= n; ++j) {
            // IndexText takes no image, so ShowIndices has to select it before the two texts are
            // read.
            model_.ShowIndices(m, j);
            const int row = kTitleRow + j;
            sheet.SetNumber(row, c, j);
            sheet.Set(row, c + 1, TCell::Auto(model_.IndexText(m, 1)));
            sheet.Set(row, c + 2, TCell::Auto(model_.IndexText(m, 2)));
        }
        // The closing row follows the last image: 20 images fill rows 15 to 34 and this one is row
        // 35. The 15 stands for kTitleRow + 1 and has to move with it.
        sheet.SetText(n + 15, c, GlobalCaption);
        model_.ShowIndices(m, n + 1);
        sheet.Set(n + 15, c + 1, TCell::Auto(model_.IndexText(m, 1)));
        // The maximum image: the computation clamps the image to the count + 1.
        model_.ShowIndices(m, n + 2);
        sheet.Set(n + 15, c + 2, TCell::Auto(model_.IndexText(m, 2)));
    }
}

TXLResult TfmXLExpLat::B_OKClick()
{
    // Counts sheets, not quantities. It is also the number of progress steps, so it must match the
    // Step calls in the loop below.
    int n = 0;
    for (int q = 0; q < 4; ++q)
        n += (cbGraph[std::size_t(q)]->isChecked() ? 1 : 0) + (cbIndice[std::size_t(q)]->isChecked() ? 1 : 0);
    if (n == 0)
        return TXLResult::NothingToDo;
    const bool existing = cbExist->isChecked();
    TXLSession session(existing, this);
    // Choose returns false for a cancel and for a failure alike; only the error text tells them
    // apart.
    if (!session.Choose(QStringLiteral("Analyse médio-latérale.xlsx")))
        return session.Error().isEmpty() ? TXLResult::Cancelled : TXLResult::Failed;
    TWorkbook& book = *session.Book();
    session.SetSteps(n);
    // Read before the loop, since both writers change it. The returns above need no restoring
    // because the model is still untouched there.
    const int shown = model_.Quantity;
    // Whatever way the export ends, the analysis shows its quantity and image again.
    struct Back {
        TfmXLExpLat& dialog;
        int quantity;
        ~Back() { dialog.showQuantity(quantity); }
    } back{*this, shown};
    for (int q = 0; q < 4; ++q) {
        if (cbGraph[std::size_t(q)]->isChecked()) {
            const QString name = GraphSheetName(q);
            // A cancel returns before Finish, the call that writes the file. The destructor of
            // `back` still restores the quantity.
            if (!session.Step(QStringLiteral("Feuille « %1 »").arg(name)))
                return TXLResult::Cancelled;
            WriteGraphSheet(existing ? book.FindOrAddSheet(name) : book.AddSheet(name), q, existing);
        }
        if (cbIndice[std::size_t(q)]->isChecked()) {
            const QString name = QuotientSheetName(q);
            if (!session.Step(QStringLiteral("Feuille « %1 »").arg(name)))
                return TXLResult::Cancelled;
            WriteQuotientSheet(existing ? book.FindOrAddSheet(name) : book.AddSheet(name), q, existing);
        }
    }
    return session.Finish();
}

// Without a screen, Driver runs at once and result() reports what it left. A Driver that clicks
// B_OK ends with Accepted; one that calls B_OKClick directly leaves the initial Rejected.
int TfmXLExpLat::ShowModal()
{
    if (ui::hasScreen())
        return exec();
    if (Driver)
        Driver(*this);
    return result();
}

} // namespace norv::app
