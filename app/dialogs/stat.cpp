/*
 * Shows patient statistics as a bar chart or a list, and prints whichever is on screen. SetKind
 * chooses the statistic, Compute reads the filter and loads the counters and the series from the
 * database, and showSeries redraws chart, table and empty message from those stored rows. Changing
 * the sex or a chart option goes through showSeries alone, while a change of filter needs Compute.
 * The window and the printed picture are both filled by fillChart, so they follow the same
 * options. For the 3D look the chart's own bars turn transparent and boxes are painted at their
 * places.
 */
#include "app/dialogs/stat.h"

#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/dialogs/toolprint.h"
#include "app/dialogs/options.h"
#include "app/reports/print.h"
#include "app/reports/reportset.h"
#include "app/reports/statreport.h"
#include "app/widgets/chartdepth.h"
#include "app/widgets/waitcursor.h"
#include "platform/ui/msgbox.h"

#include <QBarCategoryAxis>
#include <cmath>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

namespace norv::app {

namespace {

const char* const kSeriesNames[] = {"Hommes et femmes", "Hommes", "Femmes"};

// One index serves both kSeriesNames and rows_: 0 for all, 1 for men, 2 for women. A change of
// order here must be made in the names too.
int sexIndex(TStatSex sex) { return sex == TStatSex::All ? 0 : sex == TStatSex::Male ? 1 : 2; }

// An incomplete or impossible date, such as 31/02/2024, gives an invalid QDate, which ReadFilter
// tests for.
QDate readDate(const QString& text) { return QDate::fromString(text.trimmed(), "dd/MM/yyyy"); }

// The bars of a chart filled by `fillChart`, in the chart's scene, with the labels its marks show.
std::vector<TDepthBar> depthBars(QChart& chart)
{
    std::vector<TDepthBar> bars;
    for (QAbstractSeries* s : chart.series()) {
        auto* series = qobject_cast<QAbstractBarSeries*>(s);
        if (!series)
            continue;
        // Categories are centred on whole numbers and barWidth is a share of one category, so with
        // a width of 0.5 bar 2 runs from 1.75 to 2.25. This holds because fillChart makes either a
        // single set or stacked sets, never sets side by side.
        const double half = series->barWidth() / 2;
        const QString format = series->labelsFormat();
        for (const QBarSet* set : series->barSets())
            for (int i = 0; i < set->count(); ++i) {
                const double value = set->at(i);
                if (value == 0 && set->count() > 1 && series->type() == QAbstractSeries::SeriesTypeStackedBar)
                    continue; // a coloured bar's set holds its own category only
                // Values become chart positions, then scene positions, because the boxes are
                // painted in scene coordinates, like the plot area passed along with them.
                const QPointF top = chart.mapToScene(chart.mapToPosition(QPointF(i - half, value), series));
                const QPointF foot = chart.mapToScene(chart.mapToPosition(QPointF(i + half, 0), series));
                TDepthBar bar;
                bar.front = QRectF(top, foot).normalized();
                // In depth the set's own colour is transparent by now, so the one that useDepth
                // put aside is taken.
                bar.colour = set->property("depthColour").value<QColor>();
                if (series->property("depthLabels").toBool())
                    bar.label = QString(format).replace("@value", QString::number(value));
                bars.push_back(bar);
            }
    }
    return bars;
}

// In depth the chart's own bars and marks give way to the boxes drawn over it.
void useDepth(QChart& chart, QAbstractBarSeries& series, bool on)
{
    for (QBarSet* set : series.barSets()) {
        // Put aside before the set turns transparent: afterwards color() would return the
        // transparent colour and the boxes would have none to show.
        set->setProperty("depthColour", set->color());
        if (on) {
            set->setColor(Qt::transparent);
            set->setBorderColor(Qt::transparent);
        }
    }
    // Recorded before the labels are switched off; the other way round, depthBars would read false
    // and the boxes would lose their marks.
    series.setProperty("depthLabels", series.isLabelsVisible());
    if (on)
        series.setLabelsVisible(false);
    SetDepthRoom(chart, on, false); // no title: the series' name is in the legend
}

// The statistics' chart view: the depth over the chart when asked.
class TStatChartView : public QChartView {
public:
    TStatChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {}
    // A plain flag that triggers no repaint, so whoever changes it must update the viewport, as
    // showSeries does.
    bool View3D = false;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override
    {
        // The base class goes first, so that the boxes end up on top. The painter works in scene
        // coordinates here.
        QChartView::drawForeground(painter, rect);
        if (View3D)
            DrawDepthBars(*painter, chart()->mapToScene(chart()->plotArea()).boundingRect(), depthBars(*chart()));
    }
};

} // namespace

TfmStat::TfmStat(QString databaseName, QWidget* parent) : QDialog(parent), db_(std::move(databaseName))
{
    setObjectName("fmStat");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The option is looked up each time ReadFilter runs, so a change in the settings counts from
    // the next Compute.
    UserFilter = []() -> std::optional<int> {
        if (AppSettings().flag("cbUserFilter"))
            return CurrentUserKey();
        return std::nullopt;
    };

    auto* outer = new QVBoxLayout(this);
    auto* counters = new QHBoxLayout;
    NbPat = new QLabel(this);
    NbExa = new QLabel(this);
    NbMes = new QLabel(this);
    for (QLabel* l : {NbPat, NbExa, NbMes})
        counters->addWidget(l);
    counters->addStretch();
    outer->addLayout(counters);
    lVide = new QLabel(this);
    lVide->setObjectName("lVide");
    lVide->setAlignment(Qt::AlignCenter);
    lVide->setWordWrap(true);
    lVide->hide();
    outer->addWidget(lVide);

    chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    // The view takes ownership of the chart, which is why the chart is created without a parent.
    ch = new TStatChartView(chart, this);
    ch->setObjectName("ch");
    ch->setRenderHint(QPainter::Antialiasing);
    ch->setFrameShape(QFrame::NoFrame);
    outer->addWidget(ch, 1);

    model = new QStandardItemModel(0, 2, this);
    dbg = new QTableView(this);
    dbg->setObjectName("dbg");
    dbg->setModel(model);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg->verticalHeader()->hide();
    dbg->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Hidden to match rbGraph, which starts checked; rbGraphClick then swaps the chart and the
    // list.
    dbg->hide();
    outer->addWidget(dbg, 1);

    auto* bottom = new QHBoxLayout;
    panGraph = new QWidget(this);
    panGraph->setObjectName("panGraph");
    auto* graph = new QHBoxLayout(panGraph);
    cb3D = new QCheckBox("3D", panGraph);
    cb3D->setObjectName("cb3D");
    cbPercent = new QCheckBox("Pourcentages", panGraph);
    cbPercent->setChecked(true);
    cbLib = new QCheckBox("Libellés", panGraph);
    cbLib->setChecked(true);
    cbColor = new QCheckBox("Colorier", panGraph);
    rbAll = new QRadioButton("Total", panGraph);
    rbAll->setChecked(true);
    rbMale = new QRadioButton("Hommes", panGraph);
    rbFemale = new QRadioButton("Femmes", panGraph);
    for (QWidget* w : std::initializer_list<QWidget*>{cb3D, cbLib, cbPercent, cbColor, rbAll, rbMale, rbFemale})
        graph->addWidget(w);
    bottom->addWidget(panGraph);
    // Radio buttons exclude each other within one parent. A separate widget for these two keeps
    // the choice of view independent of the choice of sex in panGraph.
    auto* views = new QWidget(this);
    auto* viewsLayout = new QHBoxLayout(views);
    rbGraph = new QRadioButton("Graphique", views);
    rbGraph->setChecked(true);
    rbList = new QRadioButton("Liste", views);
    viewsLayout->addWidget(rbGraph);
    viewsLayout->addWidget(rbList);
    bottom->addWidget(views);
    bottom->addStretch();
    cbDate = new QCheckBox("Filtrer les patients", this);
    meDateDeb = new QLineEdit(this);
    meDateFin = new QLineEdit(this);
    const int year = QDate::currentDate().year();
    for (QLineEdit* e : {meDateDeb, meDateFin}) {
        // The mask limits typing to digits; whether they form a date is decided in ReadFilter.
        e->setInputMask("99/99/0000;_");
        e->setFixedWidth(fontMetrics().horizontalAdvance("00/00/00000") + 12);
    }
    // The range starts as the whole current year, from 1 January to 31 December, and has no effect
    // until cbDate is checked.
    meDateDeb->setText(QDate(year, 1, 1).toString("dd/MM/yyyy"));
    meDateFin->setText(QDate(year, 12, 31).toString("dd/MM/yyyy"));
    B_ValidFiltre = new QPushButton("Valider", this);
    B_ValidFiltre->setEnabled(false);
    btPrint = new QPushButton("Imprimer", this);
    for (QWidget* w : std::initializer_list<QWidget*>{cbDate, meDateDeb, meDateFin, B_ValidFiltre, btPrint})
        bottom->addWidget(w);
    outer->addLayout(bottom);

    // The signals are connected after the starting states are set, so building the window triggers
    // no redraw.
    for (QRadioButton* rb : {rbAll, rbMale, rbFemale})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice fires toggled twice, once for the button going off and once for
            // the one going on. Answering the second alone redraws once.
            if (on)
                rbAllClick();
        });
    for (QRadioButton* rb : {rbGraph, rbList})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbGraphClick();
        });
    connect(cbPercent, &QCheckBox::toggled, this, [this] { showSeries(); });
    connect(cbLib, &QCheckBox::toggled, this, [this] {
        // Hiding the box does not uncheck it: fillChart still follows it, so the axis can stay in
        // percent while the labels are off.
        cbPercent->setVisible(cbLib->isChecked());
        showSeries();
    });
    connect(cbColor, &QCheckBox::toggled, this, [this] { showSeries(); });
    connect(cb3D, &QCheckBox::toggled, this, [this] { showSeries(); });
    // Unlike toggled, clicked answers the user alone: a setChecked from code neither enables
    // B_ValidFiltre nor computes anything.
    connect(cbDate, &QCheckBox::clicked, this, [this] { cbDateClick(); });
    connect(B_ValidFiltre, &QPushButton::clicked, this, [this] { B_ValidFiltreClick(); });
    connect(btPrint, &QPushButton::clicked, this, [this] { btPrintClick(); });
    ApplyFormStyle(this);
}

// Prepares the title, buttons and column header but reads no data: the rows of the earlier kind
// stay in place until Compute runs.
void TfmStat::SetKind(TStatKind kind)
{
    kind_ = kind;
    setWindowTitle(StatKindName(kind));
    const bool bySex = kind != TStatKind::Correspondants;
    for (QRadioButton* rb : {rbAll, rbMale, rbFemale})
        rb->setVisible(bySex);
    // Correspondents are loaded for all patients together, so a choice of men or women left from
    // another kind would show an empty series with no visible button to leave it.
    if (!bySex)
        rbAll->setChecked(true);
    model->setHorizontalHeaderLabels({StatKindName(kind), "Nombre"});
}

int TfmStat::ShowModal(TStatKind kind)
{
    SetKind(kind);
    // Runs before the window appears, so that it opens already filled.
    computeWithCursor();
    showMaximized();
    return exec();
}

TStatSex TfmStat::ChosenSex() const
{
    return rbMale->isChecked() ? TStatSex::Male : rbFemale->isChecked() ? TStatSex::Female : TStatSex::All;
}

// The reference points into rows_, which the next Compute clears and fills again, so it must not
// be kept across one.
const std::vector<TStatRow>& TfmStat::Rows() const { return rows_[sexIndex(ChosenSex())]; }

bool TfmStat::ReadFilter(TStatFilter* filter) const
{
    *filter = {};
    // An empty function counts as no user, since calling it would throw. The user is set before
    // the dates are looked at, so this filter also holds with cbDate off.
    filter->User = UserFilter ? UserFilter() : std::nullopt;
    if (!cbDate->isChecked())
        return true;
    const QDate from = readDate(meDateDeb->text()), to = readDate(meDateFin->text());
    if (!from.isValid() || !to.isValid())
        return false;
    filter->From = from;
    filter->To = to;
    return true;
}

// A date that does not read returns before anything changes, so the earlier figures stay on
// screen. When a series fails, the remaining ones are not read and stay empty, while those already
// read are kept.
bool TfmStat::Compute()
{
    TStatFilter filter;
    if (!ReadFilter(&filter))
        return false;
    // Remembers the filter behind the stored rows. The user may edit the date fields afterwards,
    // so showSeries asks this copy, not the fields, whether the figures are filtered.
    lastFilter_ = filter;
    TStatistics stats(db_);
    const std::optional<TStatCounters> counters = stats.Counters(filter);
    // Cleared before reading, so that a failure halfway cannot leave rows of an earlier kind or
    // filter among the new ones.
    for (auto& rows : rows_)
        rows.clear();
    if (counters)
        counters_ = *counters;
    NbPat->setText(QString("Nombre de patients : %1").arg(counters_.NbPat));
    NbExa->setText(QString("Nombre d'examens : %1").arg(counters_.NbExa));
    NbMes->setText(QString("Nombre de mesures : %1").arg(counters_.NbMes));
    // The three series are read together so that switching between them shows the same moment.
    bool ok = bool(counters);
    for (TStatSex sex : {TStatSex::All, TStatSex::Male, TStatSex::Female}) {
        if (!ok)
            break;
        if (kind_ == TStatKind::Correspondants && sex != TStatSex::All)
            continue;
        const auto rows = stats.Series(kind_, sex, filter);
        if (!rows)
            ok = false;
        else
            rows_[sexIndex(sex)] = *rows;
    }
    if (!ok)
        ui::messageBox(stats.LastError(), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
    // Redrawn after a failure too, so that the chart and the table match the rows now stored.
    showSeries();
    return ok;
}

bool TfmStat::computeWithCursor()
{
    WaitCursor wait;
    return Compute();
}

void TfmStat::rbAllClick()
{
    WaitCursor wait;
    showSeries();
}

void TfmStat::showSeries()
{
    // This also deletes the series objects, so the series member must not be used until fillChart
    // has returned the new one.
    chart->removeAllSeries();
    // Takes back the room left for depth by the last drawing; fillChart reserves it again if cb3D
    // is still checked.
    SetDepthRoom(*chart, false, false);
    // removeAxis hands the axis back to the caller, hence the delete. Without this loop each
    // redraw would add another pair of axes.
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis), delete axis;
    series = fillChart(chart);
    // The cast holds because the constructor makes ch a TStatChartView, a type known in this file
    // alone.
    static_cast<TStatChartView*>(ch)->View3D = cb3D->isChecked() && !Rows().empty();
    ch->viewport()->update();
    // Removing the rows keeps the header labels from SetKind, which clearing the model would drop.
    model->removeRows(0, model->rowCount());
    // An empty chart says why it is empty.
    const bool filtered = lastFilter_.From.has_value() || lastFilter_.User.has_value();
    lVide->setText(Rows().empty() ? EmptyStatText(kind_, ChosenSex(), filtered, counters_.NbPat) : QString());
    lVide->setVisible(Rows().empty());
    // Nothing to measure: no scale of zeros beside the message.
    for (QAbstractAxis* axis : chart->axes())
        axis->setVisible(!Rows().empty());
    for (const TStatRow& r : Rows()) {
        auto* count = new QStandardItem(QString::number(r.Cpt));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->appendRow({new QStandardItem(r.Item), count});
    }
}

// Works from Rows and the check boxes and changes no member, so BuildReport can fill a second
// chart with it. The local series hides the member of that name, which showSeries assigns from the
// result. The target must come without axes and owns the new series and axes afterwards.
QAbstractBarSeries* TfmStat::fillChart(QChart* target) const
{
    const std::vector<TStatRow>& rows = Rows();
    QAbstractBarSeries* series = nullptr;

    double total = 0;
    for (const TStatRow& r : rows)
        total += r.Cpt;
    // A total of 0 falls back to plain counts, which avoids dividing by it. Percentages are
    // rounded to one decimal: 1 patient out of 3 gives 333.3, rounded to 333, then 33.3.
    const bool percent = cbPercent->isChecked() && total > 0;
    // Percentages are the counts scaled by the series' total: the bars keep their shape and the
    // marks read as percentages.
    const auto value = [&](int count) { return percent ? std::nearbyint(count * 1000.0 / total) / 10.0 : double(count); };
    QStringList categories;
    for (const TStatRow& r : rows)
        categories << r.Item;
    const QString name = kSeriesNames[sexIndex(ChosenSex())];
    if (cbColor->isChecked()) {
        // One set per bar, each of its own colour, stacked so that each keeps its category's place.
        auto* each = new QStackedBarSeries;
        for (std::size_t n = 0; n < rows.size(); ++n) {
            auto* set = new QBarSet(rows[n].Item);
            // With three rows the sets are (a, 0, 0), (0, b, 0) and (0, 0, c), so each category
            // stacks one visible bar on zeros.
            for (std::size_t m = 0; m < rows.size(); ++m)
                *set << (m == n ? value(rows[n].Cpt) : 0.0);
            each->append(set);
        }
        series = each;
    } else {
        auto* one = new QBarSeries;
        auto* set = new QBarSet(name);
        for (const TStatRow& r : rows)
            *set << value(r.Cpt);
        if (ChosenSex() == TStatSex::Female)
            set->setColor(Qt::blue);
        one->append(set);
        // Above the bars, on the chart's background: the theme's white would not show.
        set->setLabelColor(Qt::black);
        series = one;
    }
    series->setName(name);
    series->setLabelsVisible(cbLib->isChecked());
    // Qt puts the number in place of @value; depthBars makes the same replacement itself for the
    // boxes.
    series->setLabelsFormat(percent ? "@value %" : "@value");
    // Stacked bars cannot have their labels above them.
    series->setLabelsPosition(cbColor->isChecked() ? QAbstractBarSeries::LabelsInsideEnd
                                                   : QAbstractBarSeries::LabelsOutsideEnd);
    // The series has to be in the chart before an axis can be attached to it.
    target->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    target->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    double top = 0;
    for (const TStatRow& r : rows)
        top = std::max(top, value(r.Cpt));
    // Leaves 15 percent above the tallest bar for its label: a top of 40 gives 46, which
    // applyNiceNumbers then rounds to a tidy scale. Without any value the range is 0 to 1 rather
    // than empty.
    y->setRange(0, top > 0 ? top * 1.15 : 1);
    y->setLabelFormat(percent ? "%.0f %%" : "%.0f");
    y->applyNiceNumbers();
    target->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // Comes after addSeries, because the chart's theme colours the sets when they are added and
    // useDepth has to record those colours.
    if (cb3D->isChecked())
        useDepth(*target, *series, true);
    return series;
}

void TfmStat::rbGraphClick()
{
    // The sex buttons sit in panGraph and vanish with it, so the list keeps to the sex last chosen
    // beside the chart.
    const bool graph = rbGraph->isChecked();
    ch->setVisible(graph);
    panGraph->setVisible(graph);
    dbg->setVisible(!graph);
}

void TfmStat::cbDateClick()
{
    // Checking the box just enables the button, and the figures wait for it. Unchecking computes
    // at once, as there are no dates left to confirm.
    B_ValidFiltre->setEnabled(cbDate->isChecked());
    if (!cbDate->isChecked())
        computeWithCursor();
}

void TfmStat::B_ValidFiltreClick()
{
    // Read here for the sake of the warning: Compute reads the filter again, but returns false
    // without a message when a date is wrong.
    TStatFilter filter;
    if (!ReadFilter(&filter)) {
        ui::messageBox("Format incorrect pour les dates ... Corrigez S.V.P. !", QCoreApplication::applicationName(),
                       ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    computeWithCursor();
}

std::optional<Report> TfmStat::BuildReport()
{
    // The report follows the view on screen and takes the figures of the last Compute.
    const bool graph = rbGraph->isChecked();
    std::optional<Report> report = MakeReport(graph ? "ppStat" : "ppStatList");
    if (!report)
        return report;
    if (graph) {
        StatFacts f;
        f.header = CurrentStatHeader();
        f.title = windowTitle();
        f.nbPat = counters_.NbPat;
        f.nbExa = counters_.NbExa;
        f.nbMes = counters_.NbMes;
        // The chart is drawn at the picture's size (twice over, for the printer) off the window.
        const QSize size = StatPictureSize();
        // The chart keeps its size in logical units and the image has two pixels per unit: 600 by
        // 400 becomes 1200 by 800.
        QImage picture(size * 2, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        // A chart of its own at the picture's size, drawn off the window.
        QGraphicsScene scene;
        auto* print = new QChart;
        // The scene now owns the chart and deletes it at the end of this branch.
        scene.addItem(print);
        print->legend()->setAlignment(Qt::AlignBottom);
        // The chart is rendered once, so its bars must stand at full height at once.
        print->setAnimationOptions(QChart::NoAnimation);
        fillChart(print);
        print->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
        // The chart lays its axes and marks out from posted events: they run before it is drawn.
        for (int pass = 0; pass < 2; ++pass)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        {
            // The inner block ends the painter before the image is handed to the report.
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            scene.render(&painter, QRectF(picture.rect()), QRectF(QPointF(0, 0), QSizeF(size)));
            if (cb3D->isChecked()) {
                // No TStatChartView paints the boxes here, so they are drawn by hand. They come in
                // the chart's units, and the factor 2 brings them to the image's pixels, as the
                // render above did for the chart.
                painter.scale(2, 2);
                DrawDepthBars(painter, print->mapToScene(print->plotArea()).boundingRect(), depthBars(*print));
            }
        }
        f.chart = picture;
        FillStat(*report, f);
    } else {
        StatListFacts f;
        f.header = CurrentStatHeader();
        f.title = windowTitle();
        f.kindName = StatKindName(kind_);
        for (const TStatRow& r : Rows())
            f.rows.emplace_back(r.Item, r.Cpt);
        FillStatList(*report, f);
    }
    return report;
}

void TfmStat::btPrintClick()
{
    // BuildReport is passed as a function, so the report is built when PrintBuiltReport calls it,
    // not before.
    PrintBuiltReport(btPrint, [this] { return BuildReport(); }, ShowReport, this);
}

} // namespace norv::app
