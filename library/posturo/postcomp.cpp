/*
 * Reduces two recordings to columns of statistics, formats them as texts keyed by edit name, and
 * shows them in a modal dialog. ShowPostComp loads each recording through Column, builds the
 * window and passes both columns to DisplayData. That method takes its texts from ComparisonTexts
 * and puts each into the edit registered under the same name. The row table ties the two sides
 * together: the constructor builds the grid from it and ComparisonTexts fills its keys from it. A
 * row's edits are its name plus "1" or "2", while its unit label is registered under the bare
 * name.
 */
#include "postcomp.h"

#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/hostmessages.h"
#include "library/engine/draw/palette.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/recordingaccess.h"
#include "library/engine/storage/storage.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace norv::posturo {

namespace {

// asprintf formats in the C locale, so the decimal separator is a point whatever the user's
// language.
QString Number(double v) { return QString::asprintf("%3.2f", v); }

QString Ratio(double a, double b) { return b == 0 ? QStringLiteral("#") : Number(a / b); }

// The first value as a percentage of the second: 150 against 200 gives "75.00".
QString Percent(double a, double b) { return b == 0 ? QStringLiteral("#") : Number(a / b * 100); }

// Rows: caption, edit name, the statistic it shows (index into the 24 values, or -1 for a ratio
// computed apart) and the unit of its label.
enum class Unit { Length, Area, Speed, PerLength };
struct Row {
    const char* caption;
    const char* edit;
    int value;
    Unit unit;
};
// Table order is the order of the rows on screen. The names are also spelled out in
// ComparisonTexts and in the constructor's Romberg map, so a renamed row has to change there too.
// A row with value -1 stays blank unless ComparisonTexts sets its text explicitly.
constexpr Row kRows[] = {
    {"X Moyen", "edXAvg", 11, Unit::Length},
    {"Y Moyen", "edYAvg", 12, Unit::Length},
    {"X0", "edX0", 13, Unit::Length},
    {"Y0", "edY0", 14, Unit::Length},
    {"Longueur", "edLong", 0, Unit::Length},
    {"Long./Durée", "edLengthTime", -1, Unit::Speed},
    {"Surface", "EdSurf", 1, Unit::Area},
    {"Long./Surface", "edLS", -1, Unit::PerLength},
    {"Vit. Lat.", "edLatVitMoy", 3, Unit::Speed},
    {"Vit. Ant.", "edAntVitMoy", 7, Unit::Speed},
    {"Var. Lat.", "edLatType", 5, Unit::Length},
    {"Var. Ant.", "edAntType", 9, Unit::Length},
    {"Vit. Moy. Quad.", "edVMoy", 2, Unit::Speed},
    {"Surface rect.", "edRectArea", 15, Unit::Area},
    {"Surface env.", "edEnvArea", 17, Unit::Area},
    {"Long./Surf. env.", "edLES", -1, Unit::PerLength},
    {"Surface RMS", "edRMSArea", 16, Unit::Area},
};

// Reads the global unit texts at the time of the call, so a change of units shows up only after
// SetLabels runs again.
QString UnitLabel(Unit u)
{
    const lib::UnitLabels& t = lib::gUnitLabels;
    switch (u) {
    case Unit::Length: return t.postLength;
    case Unit::Area: return t.postArea;
    case Unit::Speed: return t.postSpeed;
    // A length divided by an area leaves one over a length.
    case Unit::PerLength: return QStringLiteral("1/") + t.postLength;
    }
    return {};
}

} // namespace

// Needs no window, so the texts can be had without building the dialog.
QMap<QString, QString> ComparisonTexts(const CompColumn& c1, const CompColumn& c2)
{
    QMap<QString, QString> t;
    const CompColumn* columns[2] = {&c1, &c2};
    for (int k = 0; k < 2; ++k) {
        const auto& v = columns[k]->stats.values;
        const QString n = QString::number(k + 1);
        // Rows with a direct statistic are copied here; the computed ones follow below from the
        // length v[0].
        for (const Row& r : kRows)
            if (r.value >= 0)
                t[QString::fromLatin1(r.edit) + n] = Number(v[std::size_t(r.value)]);
        t["edLengthTime" + n] = Ratio(v[0], columns[k]->seconds);
        t["edLS" + n] = Ratio(v[0], v[1]);
        t["edLES" + n] = Ratio(v[0], v[17]);
    }
    const auto& a = c1.stats.values;
    const auto& b = c2.stats.values;
    // The first column is always the numerator: lengths 300 and 400 give "75.00". Swapping the
    // arguments of DisplayData therefore inverts these ratios.
    t["edRLength"] = Percent(a[0], b[0]);
    t["edREnvArea"] = Percent(a[17], b[17]);
    t["edRRectArea"] = Percent(a[15], b[15]);
    t["edRRMSArea"] = Percent(a[16], b[16]);
    t["edRSurf"] = Percent(a[1], b[1]);
    // Compares two quotients. Both divisors are tested before dividing, and Percent still catches
    // a second quotient of 0. Lengths 300 and 400 over 30 s and 20 s are 10 and 20, which gives
    // "50.00".
    const auto both = [](double l1, double d1, double l2, double d2) {
        return d1 != 0 && d2 != 0 ? Percent(l1 / d1, l2 / d2) : QStringLiteral("#");
    };
    t["edRLSE"] = both(a[0], a[17], b[0], b[17]);
    // The frequencies are tested as well as the durations, because a caller may fill a column with
    // a duration but no frequency.
    t["edRLT"] = c1.frequency != 0 && c2.frequency != 0 ? both(a[0], c1.seconds, b[0], c2.seconds)
                                                        : QStringLiteral("#");
    t["edRLS"] = both(a[0], a[1], b[0], b[1]);
    return t;
}

TfmPostComp::TfmPostComp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Comparaison des données posturologiques"));
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Fermés"), this);
    Label2 = new QLabel(QStringLiteral("Ouverts"), this);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Romberg"), this), 0, 3);
    // Without a loaded palette the edits fall back to white.
    const QColor back = engine::gPalette ? QColor(engine::gPalette->Rgb(engine::kColEditBack)) : QColor(Qt::white);
    // Creates a read-only edit and registers it in edits_, the map through which DisplayData and
    // Text find it. The dialog owns the widget as its parent; the map only points to it.
    const auto edit = [&](const QString& name, int row, int column) {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setObjectName(name);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, back);
        e->setPalette(p);
        grid->addWidget(e, row, column);
        edits_[name] = e;
    };
    // Row name to the name of its ratio edit. Rows missing here, such as the mean positions, leave
    // the fourth column empty.
    const QMap<QString, QString> romberg = {{"edLong", "edRLength"},       {"edLengthTime", "edRLT"},
                                            {"EdSurf", "edRSurf"},         {"edLS", "edRLS"},
                                            {"edEnvArea", "edREnvArea"},   {"edRectArea", "edRRectArea"},
                                            {"edRMSArea", "edRRMSArea"},   {"edLES", "edRLSE"}};
    int row = 1;
    for (const Row& r : kRows) {
        const QString name = QString::fromLatin1(r.edit);
        grid->addWidget(new QLabel(QString::fromUtf8(r.caption), this), row, 0);
        edit(name + "1", row, 1);
        edit(name + "2", row, 2);
        if (romberg.contains(name))
            edit(romberg[name], row, 3);
        auto* unit = new QLabel(this);
        grid->addWidget(unit, row, 4);
        units_[name] = unit;
        ++row;
    }
    // Must follow the loop, since it fills the labels registered in units_.
    SetLabels();
    btnPrint = new QToolButton(this);
    btnPrint->setText(QStringLiteral("Imprimer"));
    btnPrint->setToolTip(QStringLiteral("Imprimer"));
    // After the loop, row is the first line below the table.
    grid->addWidget(btnPrint, row, 3);
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });
}

void TfmPostComp::DisplayData(const CompColumn& c1, const CompColumn& c2)
{
    const QMap<QString, QString> texts = ComparisonTexts(c1, c2);
    // value() gives nullptr for an unknown name without inserting it, so a text with no edit is
    // skipped. An edit with no text keeps what it showed before.
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (QLineEdit* e = edits_.value(it.key()))
            e->setText(it.value());
}

// Takes the full edit name, such as "edLong1" or "edRLength"; an unknown name gives an empty
// string.
QString TfmPostComp::Text(const QString& edit) const
{
    const QLineEdit* e = edits_.value(edit);
    return e ? e->text() : QString();
}

void TfmPostComp::SetLabels()
{
    for (const Row& r : kRows)
        if (QLabel* l = units_.value(QString::fromLatin1(r.edit)))
            l->setText(UnitLabel(r.unit));
}

// Takes the bare row name, "edLong" and not "edLong1", because units_ holds one label per row.
QString TfmPostComp::UnitText(const QString& edit) const
{
    const QLabel* l = units_.value(edit);
    return l ? l->text() : QString();
}

void TfmPostComp::btnPrintClick()
{
    btnPrint->setEnabled(false);
    lib::SendHost(lib::kMsgComparePrint, 8, 0);
    btnPrint->setEnabled(true);
}

namespace {

// The recording's column, or nothing when it is not a posturology recording that loads.
std::optional<CompColumn> Column(engine::TAcqui& own, std::int32_t id)
{
    // The kind is checked before loading, so a recording of another kind is turned away without
    // being read.
    if (!lib::gMain || engine::RowKind(lib::gMain->TAcq, id) != engine::kAcqPosturo)
        return std::nullopt;
    if (engine::LoadRecording(own, id) < 0)
        return std::nullopt;
    CompColumn c;
    c.stats = CalcTraceStatistics(TracePoints(own), own.MsPerImage, TraceAreaScale());
    c.frequency = own.Frequence;
    // Duration from the image count: 1200 images at 40 Hz last 30 s. A frequency of 0 gives 0 s,
    // which ComparisonTexts shows as "#".
    c.seconds = own.Frequence != 0 ? double(own.NbImages) / own.Frequence : 0;
    return c;
}

} // namespace

int ShowPostComp(const QString& title1, const QString& title2, std::int32_t id1, std::int32_t id2)
{
    engine::TAcqui own1, own2;
    const std::optional<CompColumn> c1 = Column(own1, id1);
    // The second recording is not loaded when the first one fails.
    const std::optional<CompColumn> c2 = c1 ? Column(own2, id2) : std::nullopt;
    if (!c1 || !c2)
        return -1;
    // Widgets need a QApplication; with none, or with a plain QCoreApplication, creating the
    // dialog would abort the process.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return -1;
    TfmPostComp window;
    window.Label1->setText(title1);
    window.Label2->setText(title2);
    window.DisplayData(*c1, *c2);
    // Runs a nested event loop until the dialog closes. Its result is ignored: closing it in any
    // way returns 1.
    window.exec();
    return 1;
}

} // namespace norv::posturo
