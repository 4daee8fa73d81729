#include "app/tools/maxima/detectmax.h"

#include "app/core/capture.h"
#include "app/core/debugtrace.h"
#include "app/core/define.h"
#include "app/core/displayswitches.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/dialogs/toolprint.h"
#include "app/exchange/workbook.h"
#include "app/reports/print.h"
#include "app/widgets/chartpicture.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/radiogroup.h"
#include "app/widgets/tagbutton.h"
#include "platform/ini/inifile.h"

#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <cmath>

namespace norv::app {

namespace {

constexpr int kTitleHeight = 44;
const char* const kOptionKeys[4] = {"", "sensor", "axe", "maxzone"};

QChartView* zoneChart(QWidget* parent, const char* name, std::array<QLineSeries*, kMax9ZoneCount>& series,
                      const QStringList& names, TMax9ChartAxes& axes)
{
    auto* view = new QChartView(parent);
    view->setObjectName(name);
    view->setMouseTracking(true);
    QChart* c = view->chart();
    c->legend()->setAlignment(Qt::AlignRight);
    auto* x = new QValueAxis;
    x->setLabelFormat("%d");
    auto* y = new QValueAxis;
    y->setLabelFormat("%.2f");
    auto* log = new QLogValueAxis;
    log->setLabelFormat("%.2g");
    log->setBase(10);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    for (int z = 0; z < kMax9ZoneCount; ++z) {
        auto* s = new QLineSeries;
        s->setName(names.value(z));
        s->setColor(Max9ZoneColor(z));
        c->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
        series[std::size_t(z)] = s;
    }
    // A legend entry shows or hides its curve, as the legend's check boxes did.
    for (QLegendMarker* m : c->legend()->markers())
        QObject::connect(m, &QLegendMarker::clicked, view, [m] {
            QAbstractSeries* s = m->series();
            s->setVisible(!s->isVisible());
            m->setVisible(true);
            QFont f = m->font();
            f.setStrikeOut(!s->isVisible());
            m->setFont(f);
        });
    axes = {x, y, log};
    log->setParent(view);
    return view;
}

using TZoneCurves = std::array<QList<QPointF>, kMax9ZoneCount>;

TZoneCurves pointsOf(const std::array<QLineSeries*, kMax9ZoneCount>& series)
{
    TZoneCurves points;
    for (int z = 0; z < kMax9ZoneCount; ++z)
        points[std::size_t(z)] = series[std::size_t(z)]->points();
    return points;
}

// The range of the curves of a chart's visible series: (min, max); none without points.
std::optional<std::pair<double, double>> autoRange(const std::array<QLineSeries*, kMax9ZoneCount>& series,
                                                   const TZoneCurves& curves, bool positiveOnly)
{
    std::optional<std::pair<double, double>> r;
    for (int z = 0; z < kMax9ZoneCount; ++z) {
        if (!series[std::size_t(z)]->isVisible())
            continue;
        for (const QPointF& p : curves[std::size_t(z)]) {
            if (positiveOnly && p.y() <= 0)
                continue;
            if (!r)
                r = std::pair{p.y(), p.y()};
            r->first = std::min(r->first, p.y());
            r->second = std::max(r->second, p.y());
        }
    }
    return r;
}

void drawTriangle(QPainter& p, int index, QPoint at)
{
    const int x = at.x(), y = at.y();
    QPolygon t;
    if (index == 0)
        t << QPoint(x - 8, y) << QPoint(x + 8, y) << QPoint(x, y - 10);
    else if (index == 1)
        t << QPoint(x, y - 8) << QPoint(x, y + 8) << QPoint(x + 10, y);
    else
        t << QPoint(x, y - 8) << QPoint(x, y + 8) << QPoint(x - 10, y);
    p.drawPolygon(t);
}

QStringList fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

} // namespace

TfmDetectMax::TfmDetectMax(TMesures& mesures, QWidget* parent) : QDialog(parent), mesures_(mesures)
{
    setObjectName("fmDetectMax");
    resize(1100, 800);
    ZoneNames = Max9ZoneNames();

    P_Titre = new QWidget(this);
    P_Titre->setObjectName("P_Titre");
    auto* row = new QHBoxLayout(P_Titre);
    row->setContentsMargins(4, 2, 4, 2);
    B_Print = TagButton(P_Titre, row, "B_Print", "Imprimer", 0);
    SpeedButton1 = TagButton(P_Titre, row, "SpeedButton1", "Normal", 1);
    SpeedButton2 = TagButton(P_Titre, row, "SpeedButton2", "Isopression", 2);
    B_Time = TagButton(P_Titre, row, "B_Time", "Durée de contact", 6);
    B_Impulse = TagButton(P_Titre, row, "B_Impulse", "Durée x Pression", 5);
    rgType = new TRadioGroup(QString(), {"Forces", "Surfaces", "Durée x Pression"}, P_Titre);
    rgType->setObjectName("rgType");
    // The choices side by side, so that the title panel keeps one row.
    delete rgType->layout();
    auto* choices = new QHBoxLayout(rgType);
    choices->setContentsMargins(6, 0, 6, 0);
    for (QRadioButton* b : rgType->findChildren<QRadioButton*>())
        choices->addWidget(b);
    row->addWidget(rgType);
    const auto box = [&](const char* name, const QString& text, int tag) {
        auto* b = new QCheckBox(text, P_Titre);
        b->setObjectName(name);
        b->setProperty("Tag", tag);
        row->addWidget(b);
        return b;
    };
    cbCapteur = box("cbCapteur", "Capteurs", 1);
    cbAxe = box("cbAxe", "Axes ", 2);
    cbMax = box("cbMax", "Max / Zone", 3);
    cbLog = box("cbLog", "Echelle log", 0);
    cbLog->setEnabled(false);
    btExcel = TagButton(P_Titre, row, "btExcel", "Exporter les séries dans Excel", 0);
    row->addStretch();

    for (QToolButton* b : {SpeedButton1, SpeedButton2, B_Time, B_Impulse})
        connect(b, &QToolButton::clicked, this, [this, b] { manageButton(b->property("Tag").toInt()); });
    connect(B_Print, &QToolButton::clicked, this, [this] { B_PrintClick(); });
    connect(btExcel, &QToolButton::clicked, this, [this] { btExcelClick(); });
    connect(rgType, &TRadioGroup::clicked, this, [this](int index) { rgTypeClick(index); });
    connect(cbLog, &QCheckBox::clicked, this, [this] { cbLogClick(); });

    // The option boxes are the library's settings.
    const IniFile settings(LibrarySettingsPath());
    for (QCheckBox* b : {cbCapteur, cbAxe, cbMax}) {
        const int tag = b->property("Tag").toInt();
        b->setChecked(settings.readInteger("Max9", kOptionKeys[tag], 0) == 1);
        connect(b, &QCheckBox::clicked, this, [this, tag] { manageCBclick(tag); });
    }

    const auto footBox = [this](const char* name, int tag) {
        auto* b = new TPaintBox(this);
        b->setObjectName(name);
        b->setProperty("Tag", tag);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        b->OnPaint = [this](TPaintBox* sender, QPainter& painter) { paintFoot(sender, painter); };
        return b;
    };
    pbLeft = footBox("pbLeft", 0);
    pbRight = footBox("pbRight", 1);
    leftCh = zoneChart(this, "leftCh", series_[0], ZoneNames, axes_[0]);
    rightCh = zoneChart(this, "rightCh", series_[1], ZoneNames, axes_[1]);
    rightCh->setProperty("Tag", 1);
    for (QChartView* v : {leftCh, rightCh})
        v->viewport()->installEventFilter(this);
    for (int z = 0; z < kMax9ZoneCount; ++z) {
        lVal[std::size_t(z)] = new QLabel(this);
        lVal[std::size_t(z)]->setObjectName(QStringLiteral("lVal%1").arg(z));
        rVal[std::size_t(z)] = new QLabel(this);
        rVal[std::size_t(z)]->setObjectName(QStringLiteral("rVal%1").arg(z));
    }

    tmRead = new QTimer(this);
    tmRead->setObjectName("tmRead");
    tmRead->setInterval(35);
    tmRead->setSingleShot(true);
    connect(tmRead, &QTimer::timeout, this, [this] { tmReadTimer(); });
    tmUpdate = new QTimer(this);
    tmUpdate->setObjectName("tmUpdate");
    tmUpdate->setInterval(50);
    tmUpdate->setSingleShot(true);
    connect(tmUpdate, &QTimer::timeout, this, [this] { tmUpdateTimer(); });

    rgType->SetItemIndex(CurveKind);
    ApplyFormStyle(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TfmDetectMax::~TfmDetectMax() { restoreSlots(); }

int TfmDetectMax::recording() const { return mesures_.Slots[1].Handle; }
int TfmDetectMax::columns() const { return std::max(1, int(mesures_.Slots[1].PlateRows)); }
QString TfmDetectMax::ResultsPath() const { return folder_.filePath(QStringLiteral("tmpResult.ini")); }
double TfmDetectMax::PointScale() const { return MobilePointScale(pbLeft->width(), columns()); }
QLineSeries* TfmDetectMax::Series(int foot, int zone) const
{
    return series_[std::size_t(foot == 2 ? 1 : 0)][std::size_t(std::clamp(zone, 0, kMax9ZoneCount - 1))];
}

void TfmDetectMax::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfmDetectMax::FormShow()
{
    setWindowTitle(QCoreApplication::applicationName() + " - " + (Host.title ? Host.title(mesures_.CurSlot) : QString()));
    layOut();
    Library().Config(kSwitchCoPTracePlate, 0);
    savedSlot_ = mesures_.CurSlot;
    savedViewMode_ = {mesures_.Slots[1].ViewMode, mesures_.Slots[2].ViewMode};
    mesures_.Slots[1].ViewMode = mesures_.Slots[2].ViewMode = 0;
    mesures_.CurSlot = 1;
    StartCalculation();
}

void TfmDetectMax::StartCalculation()
{
    ReadTag = 2;
    tmRead->start();
}

void TfmDetectMax::CalculateNow()
{
    ReadTag = 2;
    while (ReadTag >= 0)
        tmReadTimer();
}

void TfmDetectMax::tmReadTimer()
{
    tmRead->stop();
    switch (ReadTag) {
    case 2:
        calculate(2);
        ReadTag = 1;
        tmRead->start();
        break;
    case 1: {
        calculate(1);
        // The results file holds thousands of sections: one read gives the curves and the points.
        const IniFile results(ResultsPath());
        readZoneSeries(results);
        readMobilePoints(results);
        ReadTag = 0;
        tmRead->start();
        break;
    }
    case 0:
        PointsLoaded = true;
        ReadTag = -1;
        pbLeft->update();
        pbRight->update();
        break;
    default: break;
    }
}

void TfmDetectMax::calculate(int foot)
{
    TPaintBox* box = foot == 2 ? pbRight : pbLeft;
    QImage picture(box->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture.fill(Qt::black);
    ++Calculations;
    if (recording() > 0)
        Library().CalcMax9(recording(), CalcMode, foot, picture, ResultsPath());
    zones_[std::size_t(foot - 1)] = picture;
    box->update();
}

void TfmDetectMax::paintFoot(TPaintBox* box, QPainter& painter)
{
    const int foot = box == pbRight ? 2 : 1;
    painter.fillRect(box->rect(), Qt::black);
    if (mesures_.Slots[1].ViewMode != 0) {
        const std::uint8_t current = mesures_.CurSlot;
        mesures_.CurSlot = std::uint8_t(foot);
        if (Host.drawSlot)
            Host.drawSlot(painter, box->rect(), foot);
        else
            DrawSlot(painter, box->rect(), mesures_, foot);
        mesures_.CurSlot = current;
    } else {
        // The zones drawn at the last calculation: never one per paint.
        painter.drawImage(QPoint(0, 0), zones_[std::size_t(foot - 1)]);
    }
    if (!PointsLoaded)
        return;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0, 255, 255));
    const TMobilePoints& m = MobilePoints[std::size_t(foot - 1)];
    for (int i = 0; i < 3; ++i)
        if (m.p[std::size_t(i)])
            drawTriangle(painter, i, *m.p[std::size_t(i)]);
}

void TfmDetectMax::manageButton(int tag)
{
    if (tag == 2) {
        StartCalculation();
        return;
    }
    mesures_.Slots[1].ViewMode = mesures_.Slots[2].ViewMode = std::uint8_t(tag);
    pbLeft->update();
    pbRight->update();
}

void TfmDetectMax::manageCBclick(int tag)
{
    const QCheckBox* b = tag == 1 ? cbCapteur : tag == 2 ? cbAxe : cbMax;
    IniFile settings(LibrarySettingsPath());
    settings.writeInteger("Max9", kOptionKeys[std::clamp(tag, 1, 3)], b->isChecked() ? 1 : 0);
    StartCalculation();
}

void TfmDetectMax::rgTypeClick(int index)
{
    CurveKind = std::clamp(index, 0, 2);
    cbLog->setEnabled(CurveKind == kMax9Impulses);
    if (CurveKind != kMax9Impulses) {
        cbLog->setChecked(false);
        setLog(false);
    }
    ReadZoneSeries();
}

void TfmDetectMax::cbLogClick() { setLog(cbLog->isChecked()); }

void TfmDetectMax::setLog(bool on)
{
    for (int f = 0; f < 2; ++f) {
        QChartView* view = f == 0 ? leftCh : rightCh;
        const TMax9ChartAxes& a = axes_[std::size_t(f)];
        QChart* c = view->chart();
        QAbstractAxis* from = on ? static_cast<QAbstractAxis*>(a.linear) : a.log;
        QAbstractAxis* to = on ? static_cast<QAbstractAxis*>(a.log) : a.linear;
        if (c->axes(Qt::Vertical).contains(to))
            continue;
        for (QLineSeries* s : series_[std::size_t(f)])
            s->detachAxis(from);
        c->removeAxis(from);
        from->setParent(view);
        c->addAxis(to, Qt::AlignLeft);
        for (QLineSeries* s : series_[std::size_t(f)])
            s->attachAxis(to);
    }
    tmUpdateTimer();
}

void TfmDetectMax::ReadZoneSeries() { readZoneSeries(IniFile(ResultsPath())); }

void TfmDetectMax::readZoneSeries(const IniFile& results)
{
    static const char* const items[3] = {"Forces", "Surfaces", "Durée x Pression"};
    const QString axisTitle = CurveKind == kMax9Forces ? UnitPressure : CurveKind == kMax9Surfaces ? UnitArea : QString();
    const int n = std::max(0, int(mesures_.Slots[1].NbImages));
    std::array<TZoneCurves, 2> curves;
    for (int foot = 1; foot <= 2; ++foot) {
        QChartView* view = foot == 1 ? leftCh : rightCh;
        view->chart()->setTitle(QString::fromUtf8(items[CurveKind]) + " - " + Msg(foot == 1 ? 64870 : 64871));
        const TMax9ChartAxes& a = axes_[std::size_t(foot - 1)];
        a.linear->setTitleText(axisTitle);
        a.log->setTitleText(axisTitle);
        curves[std::size_t(foot - 1)] = app::ReadZoneSeries(results, CurveKind, foot, n);
    }
    // The axes are set while the curves are out of the charts, the shared range at once so that
    // nothing shows the axes' defaults meanwhile: a curve in a chart is laid out again, all its
    // points, at every change of range.
    for (auto& feet : series_)
        for (QLineSeries* s : feet)
            s->clear();
    for (const TMax9ChartAxes& a : axes_)
        a.bottom->setRange(0, std::max(1, n - 1));
    tmUpdate->stop();
    fitValueAxes(curves[0], curves[1]);
    for (std::size_t f = 0; f < 2; ++f)
        for (std::size_t z = 0; z < std::size_t(kMax9ZoneCount); ++z)
            series_[f][z]->replace(curves[f][z]);
}

void TfmDetectMax::tmUpdateTimer()
{
    tmUpdate->stop();
    fitValueAxes(pointsOf(series_[0]), pointsOf(series_[1]));
}

void TfmDetectMax::fitValueAxes(const std::array<QList<QPointF>, kMax9ZoneCount>& left,
                                const std::array<QList<QPointF>, kMax9ZoneCount>& right)
{
    const bool log = cbLog->isChecked();
    const auto l = autoRange(series_[0], left, log), r = autoRange(series_[1], right, log);
    // Both charts take the range of the one that reaches higher.
    std::optional<std::pair<double, double>> range = l;
    if (r && (!l || r->second > l->second))
        range = r;
    double lo = range ? range->first : 0, hi = range ? range->second : 1;
    if (log) {
        lo = lo > 0 ? lo : 0.01;
        hi = std::max(hi, lo * 10);
    } else {
        lo = std::min(lo, 0.0);
        if (hi <= lo)
            hi = lo + 1;
    }
    for (const TMax9ChartAxes& a : axes_) {
        if (log)
            a.log->setRange(lo, hi);
        else
            a.linear->setRange(lo, hi);
    }
}

void TfmDetectMax::ChartHover(int foot, double x)
{
    const int b = int(std::lround(x));
    if (b <= 0)
        return;
    auto& labels = foot == 2 ? rVal : lVal;
    for (int z = 0; z < kMax9ZoneCount; ++z) {
        QString text = QStringLiteral("0");
        // The point of that image: images whose value the library did not give have none.
        for (const QPointF& p : Series(foot, z)->points())
            if (int(std::lround(p.x())) == b) {
                text = QString::asprintf("%3.1f", p.y());
                break;
            }
        labels[std::size_t(z)]->setText(text);
    }
}

void TfmDetectMax::ReadMobilePoints() { readMobilePoints(IniFile(ResultsPath())); }

void TfmDetectMax::readMobilePoints(const IniFile& results)
{
    const double scale = PointScale();
    MobilePoints[0] = app::ReadMobilePoints(results, 1, scale);
    MobilePoints[1] = app::ReadMobilePoints(results, 2, scale);
}

void TfmDetectMax::SaveMobilePoints()
{
    IniFile results(ResultsPath());
    if (!app::SaveMobilePoints(results, MobilePoints, PointScale()))
        DebugTrace("err saveMobilPoint");
}

void TfmDetectMax::PBMouseDown(int foot, QPoint)
{
    if (HoverPoint != -1 && PointsLoaded)
        Dragging[std::size_t(foot - 1)] = true;
}

void TfmDetectMax::PBMouseMove(int foot, QPoint at, bool leftHeld)
{
    TPaintBox* box = foot == 2 ? pbRight : pbLeft;
    TMobilePoints& m = MobilePoints[std::size_t(foot - 1)];
    if (Dragging[std::size_t(foot - 1)]) {
        if (leftHeld && HoverPoint >= 0 && m.p[std::size_t(HoverPoint)]) {
            m.p[std::size_t(HoverPoint)] = DraggedPoint(HoverPoint, *m.p[std::size_t(HoverPoint)], at);
            box->update();
        }
        return;
    }
    HoverPoint = PointsLoaded ? app::HoverPoint(m, at) : -1;
    box->setCursor(HoverPoint >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfmDetectMax::PBMouseUp(int foot, QPoint at)
{
    bool& dragging = Dragging[std::size_t(foot - 1)];
    if (!dragging)
        return;
    dragging = false;
    TMobilePoints& m = MobilePoints[std::size_t(foot - 1)];
    if (HoverPoint >= 0 && m.p[std::size_t(HoverPoint)])
        m.p[std::size_t(HoverPoint)] = DraggedPoint(HoverPoint, *m.p[std::size_t(HoverPoint)], at);
    HoverPoint = -1;
    (foot == 2 ? pbRight : pbLeft)->setCursor(Qt::ArrowCursor);
    SaveMobilePoints();
    StartCalculation();
    (foot == 2 ? pbRight : pbLeft)->update();
}

TenZoneFacts TfmDetectMax::Facts(const HeaderFacts& header)
{
    TenZoneFacts f;
    f.header = header;
    f.left = PaintBoxPicture(pbLeft);
    f.right = PaintBoxPicture(pbRight);
    // At the report's proportions, whatever the window's.
    f.chartLeft = ChartOnWhite(*leftCh->chart(), QSize(850, 640));
    f.chartRight = ChartOnWhite(*rightCh->chart(), QSize(850, 640));
    return f;
}

void TfmDetectMax::B_PrintClick()
{
    PrintFromButton(
        B_Print, "pp10Zone",
        [this](Report& report) { FillTenZone(report, Facts(F_Print ? F_Print->CurrentHeader() : HeaderFacts{})); },
        this);
}

TMax9BookFacts TfmDetectMax::BookFacts()
{
    const TMesures::TSlot& s = mesures_.Slots[1];
    TMax9BookFacts f;
    f.examDate = s.ExamDate;
    f.mesTime = s.MesTime;
    f.frequency = s.Frequency;
    f.perFoot = std::max(0, int(s.NbImages));
    if (f.perFoot > 0)
        f.timeStep = double(s.Duration) / f.perFoot;
    f.zoneNames = ZoneNames;
    const int plate = Library().GetConfiguration(51);
    f.columns = plate > 0 ? std::max(1, plate & 0xFFFF) : 1;
    // The centres first: they make the recording the library's loaded one for what follows.
    for (int foot = 1; foot <= 2; ++foot) {
        std::vector<QPointF>& cop = foot == 1 ? f.copLeft : f.copRight;
        for (int i = 0; i < f.perFoot; ++i) {
            float x = 0, y = 0;
            if (s.Handle <= 0 || Library().GetCgCoord(s.Handle, i + 1, foot, x, y) < 0)
                x = y = 0;
            cop.emplace_back(x, y);
            if (i % 20 == 19)
                QCoreApplication::processEvents();
        }
    }
    for (int foot = 1; foot <= 2; ++foot) {
        TMax9Rect r;
        if (s.Handle > 0 && Library().GetMesureRect(foot, r.top, r.left, r.height, r.width) > 0)
            (foot == 1 ? f.leftRect : f.rightRect) = r;
    }
    if (f.perFoot > 0 && s.Handle > 0)
        for (int foot = 1; foot <= 2; ++foot) {
            const QString file = folder_.filePath(QStringLiteral("tmp000.txt"));
            QFile::remove(file);
            if (Library().ExportMatrix(file, foot, 3) > 0 && QFile::exists(file))
                (foot == 1 ? f.matrixLeft : f.matrixRight) = fileLines(file);
            QFile::remove(file);
        }
    return f;
}

bool TfmDetectMax::WriteWorkbook(TWorkbook& book, const std::function<bool(const QString&)>& step)
{
    const QStringList names = Max9SheetNames();
    const QStringList steps = Max9StepTitles();
    const auto next = [&](int k) { return !step || step(steps[k]); };
    const TMax9BookFacts facts = BookFacts();
    const IniFile results(ResultsPath());
    if (!next(0))
        return false;
    mesures_.CurSlot = 1;
    TXLExport patient(mesures_, Library(), {});
    patient.WritePatientSheet(book.AddSheet(names[0]));
    if (!next(1))
        return false;
    WriteMax9CopSheet(book.AddSheet(names[1]), facts);
    for (int kind = 0; kind < 3; ++kind) {
        if (!next(2 + kind))
            return false;
        WriteMax9ZoneSheet(book.AddSheet(names[2 + kind]), kind, facts, results);
    }
    if (!next(5))
        return false;
    WriteMax9MatrixSheet(book.AddSheet(names[5]), facts);
    book.AddSheet(names[6]);
    return true;
}

TXLResult TfmDetectMax::btExcelClick()
{
    TXLResult result = TXLResult::NothingToDo;
    TfmXLExp::RunWhenAvailable([&] {
        TXLSession session(false, this);
        if (!session.Choose(QStringLiteral("Analyse 10 zones.xlsx"))) {
            result = session.Error().isEmpty() ? TXLResult::Cancelled : TXLResult::Failed;
            return;
        }
        session.SetSteps(6);
        if (!WriteWorkbook(*session.Book(), [&](const QString& s) { return session.Step(s); })) {
            result = TXLResult::Cancelled;
            return;
        }
        result = session.Finish();
    });
    return result;
}

void TfmDetectMax::restoreSlots()
{
    if (restored_ || !shown_)
        return;
    restored_ = true;
    tmRead->stop();
    tmUpdate->stop();
    mesures_.Slots[1].ViewMode = savedViewMode_[0] ? savedViewMode_[0] : 1;
    mesures_.Slots[2].ViewMode = savedViewMode_[1] ? savedViewMode_[1] : 1;
    mesures_.CurSlot = savedSlot_;
}

void TfmDetectMax::closeEvent(QCloseEvent* event)
{
    restoreSlots();
    QDialog::closeEvent(event);
}

void TfmDetectMax::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QSize was = pbLeft->size();
    layOut();
    // The zones and the points follow the boxes' new size.
    if (shown_ && pbLeft->size() != was)
        StartCalculation();
}

void TfmDetectMax::layOut()
{
    P_Titre->setGeometry(0, 0, width(), kTitleHeight);
    const int a = std::max(60, (height() - kTitleHeight - 150) / 2);
    pbLeft->setGeometry(60, kTitleHeight + 50, a, a);
    pbRight->setGeometry(60, kTitleHeight + a + 100, a, a);
    const int margin = 10;
    const int left = a + 120 - margin;
    // The value labels keep their room on a window narrower than the chart's share of it.
    const int chartWidth = std::max(200, std::min(int(std::lround(width() * 0.65)), width() - left - 80));
    leftCh->setGeometry(left, pbLeft->y(), chartWidth, a + margin);
    rightCh->setGeometry(left, pbRight->y(), chartWidth, a);
    for (int f = 0; f < 2; ++f) {
        QChartView* c = f == 0 ? leftCh : rightCh;
        auto& labels = f == 0 ? lVal : rVal;
        for (int z = 0; z < kMax9ZoneCount; ++z) {
            labels[std::size_t(z)]->setGeometry(c->geometry().right() + 5, c->y() + (c->height() / 10 - 1) * z + 15,
                                                70, 18);
            labels[std::size_t(z)]->setStyleSheet(QStringLiteral("color: %1").arg(Max9ZoneColor(z).name()));
        }
    }
}

bool TfmDetectMax::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    const auto* m = static_cast<QMouseEvent*>(event);
    const QPoint at = m->position().toPoint();
    if (watched == pbLeft || watched == pbRight) {
        const int foot = watched == pbRight ? 2 : 1;
        if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton)
            PBMouseDown(foot, at);
        else if (t == QEvent::MouseMove)
            PBMouseMove(foot, at, m->buttons() & Qt::LeftButton);
        else if (t == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton)
            PBMouseUp(foot, at);
    } else if (t == QEvent::MouseMove && (watched == leftCh->viewport() || watched == rightCh->viewport())) {
        const int foot = watched == rightCh->viewport() ? 2 : 1;
        QChartView* view = foot == 2 ? rightCh : leftCh;
        const QPointF scene = view->mapToScene(at);
        const QPointF value = view->chart()->mapToValue(view->chart()->mapFromScene(scene), Series(foot, 5));
        ChartHover(foot, value.x());
        view->update();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace norv::app
