/*
 * Exports the zone curves handed over in a TXLSeqData to Excel, one sheet per ticked chart. The
 * constructor takes the data over, and the ticked boxes then decide what is written. B_OKClick
 * counts the charts, has a TXLSession get the file chosen, calls WriteChartSheet for each chart
 * and ends with Finish, which saves. Within a sheet the number of image rows is fixed before the
 * zone columns are filled, so that a row means the same image in each column.
 */
#include "app/exchange/xlexpseq.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/exchange/workbook.h"
#include "app/exchange/xlsheets.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// The first row of the data block, whatever the header holds.
constexpr int kFirstRow = 15;
// One decimal with a point, whatever the system's language: 12.34 becomes "12.3". The sheet gets
// this rounded figure, not the full value.
QString number(double v) { return QString::asprintf("%3.1f", v).trimmed(); }
} // namespace

TfmXLExpSeq::TfmXLExpSeq(TMesures& mesures, TXLSeqData data, QWidget* parent)
    : QDialog(parent), mesures_(mesures), data_(std::move(data))
{
    setObjectName("fmXLExpSeq");
    setWindowTitle("Exporter dans Excel");
    auto* layout = new QVBoxLayout(this);
    auto* graphs = new QGroupBox(this);
    auto* g = new QVBoxLayout(graphs);
    for (int d = 0; d < 4; ++d) {
        // SheetName later reads this caption, so the title also names the sheet.
        cbGraph[std::size_t(d)] = new QCheckBox(data_.titles[std::size_t(d)], graphs);
        cbGraph[std::size_t(d)]->setObjectName(QStringLiteral("cbGraph%1").arg(d));
        g->addWidget(cbGraph[std::size_t(d)]);
    }
    layout->addWidget(graphs);
    auto* zones = new QGroupBox("Pour les zones :", this);
    auto* z = new QGridLayout(zones);
    // Zones count from 1: entry 0 of cbZone stays null and must not be read. Three boxes make a
    // grid row, so zone 5 lands in row 1, column 1, both counted from 0.
    for (int k = 1; k <= 12; ++k) {
        auto* box = new QCheckBox(Msg(64840) + QString::number(k), zones);
        box->setObjectName(QStringLiteral("cbZone%1").arg(k));
        box->setProperty("Tag", k);
        cbZone[std::size_t(k)] = box;
        z->addWidget(box, (k - 1) / 3, (k - 1) % 3);
    }
    layout->addWidget(zones);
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
    B_Select = button("B_Select", "Tout cocher");
    B_Efface = button("B_Efface", "Tout décocher");
    buttons->addStretch();
    B_OK = button("B_OK", "OK");
    B_Cancel = button("B_Cancel", "Annuler");
    layout->addLayout(buttons);
    connect(B_Select, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(B_Efface, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(B_OK, &QPushButton::clicked, this, [this] {
        // With no chart checked the dialog stays open for another choice. After a cancel or a
        // failure it closes as it does after a success.
        if (B_OKClick() != TXLResult::NothingToDo)
            accept();
    });
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormStyle(this);
}

// Charts and zones switch together, since findChildren also looks inside the group boxes. cbExist
// keeps its state.
void TfmXLExpSeq::SelectAll(bool on)
{
    for (QCheckBox* b : findChildren<QCheckBox*>())
        if (b != cbExist && !b->isHidden())
            b->setChecked(on);
}

// Cutting at the last blank before the bracket drops the unit: "Force max (N)" gives "Force max".
// Without a bracket the whole title is kept. Nothing is inserted before the message, so its text
// has to bring its own blank.
QString TfmXLExpSeq::SheetName(int d) const
{
    const QString caption = cbGraph[std::size_t(d)]->text();
    const int bracket = caption.indexOf('(');
    QString head = bracket < 0 ? caption : caption.left(bracket);
    const int blank = head.lastIndexOf(' ');
    if (bracket >= 0 && blank >= 0)
        head = head.left(blank);
    return head.trimmed() + Msg(64817);
}

void TfmXLExpSeq::WriteChartSheet(TSheet& sheet, int d, bool existing)
{
    // Appending beside earlier exports: from the first two empty columns of the block's first row.
    const int c = existing ? std::max(0, FirstEmptyRun(sheet, kFirstRow, 2) - 1) : 0;
    TXLExport x(mesures_, Library(), {});
    if (!Database.isEmpty())
        x.Database = Database;
    // The block begins at column c + 2. When the search for empty columns returns 6, c is 5 and
    // the image numbers go into column 7, which leaves column 6 blank after the earlier export.
    x.WriteSequenceHeader(sheet, c + 2);

    // The images of the chart's first curve, then the maximum image.
    int n = 0;
    // The first present zone sets the row count for the whole sheet, whether it is checked or not.
    // With no zone present n stays 0, and only the heading and the global row remain.
    for (int zone = 1; zone <= 12; ++zone)
        if (data_.zones[std::size_t(zone)].Present) {
            n = int(data_.zones[std::size_t(zone)].Curves[std::size_t(d)].size());
            break;
        }
    QStringList first{Msg(64867)};
    for (int i = 1; i <= n; ++i)
        first << QString::number(i);
    first << data_.globalCaption;
    // The heading is in row 15 and the images follow: with 20 of them, rows 16 to 35, then the
    // global image in row 36.
    sheet.PasteBlock(kFirstRow, c + 2, first.join('\n'));

    int k = 0;
    for (int zone = 1; zone <= 12; ++zone) {
        if (!cbZone[std::size_t(zone)]->isChecked())
            continue;
        // Counted before the test for a curve, so a checked zone without one keeps its titled
        // column. Zones 3 and 7 in a new sheet take columns 3 and 4.
        ++k;
        const TZoneSeries& series = data_.zones[std::size_t(zone)];
        sheet.SetText(kFirstRow, k + c + 2, Msg(64840) + QString::number(zone));
        // A zone the library gave no curve for stays empty rather than borrowing another's.
        if (!series.Present)
            continue;
        const std::vector<double>& values = series.Curves[std::size_t(d)];
        // A shorter curve leaves its last cells empty; a longer one is cut at n, so it cannot run
        // into the row of the maximum image.
        for (int i = 0; i < n && std::size_t(i) < values.size(); ++i)
            sheet.Set(kFirstRow + 1 + i, k + c + 2, TCell::Auto(number(values[std::size_t(i)])));
        // The maxima are read from index 1 while charts count from 0: chart 0 takes maxima[1].
        sheet.Set(kFirstRow + 1 + n, k + c + 2,
                  TCell::Auto(number(data_.maxima[std::size_t(d + 1)][std::size_t(zone)])));
    }
}

TXLResult TfmXLExpSeq::B_OKClick()
{
    // Only charts are counted. With no zone checked the export still runs, and each sheet gets its
    // header and image column alone.
    int charts = 0;
    for (QCheckBox* b : cbGraph)
        charts += b->isChecked() ? 1 : 0;
    if (charts == 0)
        return TXLResult::NothingToDo;
    const bool existing = cbExist->isChecked();
    TXLSession session(existing, this);
    if (!session.Choose(QStringLiteral("Analyse 12 zones.xlsx")))
        return session.Error().isEmpty() ? TXLResult::Cancelled : TXLResult::Failed;
    TWorkbook& book = *session.Book();
    session.SetSteps(charts);
    for (int d = 0; d < 4; ++d) {
        if (!cbGraph[std::size_t(d)]->isChecked())
            continue;
        const QString name = TWorkbook::ValidSheetName(SheetName(d));
        // Leaving here skips Finish, the call that writes the file.
        if (!session.Step(QStringLiteral("Feuille « %1 »").arg(name)))
            return TXLResult::Cancelled;
        WriteChartSheet(existing ? book.FindOrAddSheet(name) : book.AddSheet(name), d, existing);
    }
    return session.Finish();
}

// Without a screen the return value is whatever Driver left: Rejected unless it had the dialog
// accepted, for instance by clicking B_OK.
int TfmXLExpSeq::ShowModal()
{
    if (ui::hasScreen())
        return exec();
    if (Driver)
        Driver(*this);
    return result();
}

} // namespace norv::app
