// The page "Couleurs" of the settings dialog: one coloured shape per colour, screen and print.
#include "app/core/define.h"
#include "app/core/settings.h"
#include "app/dialogs/options.h"
#include "app/dialogs/optionsbind.h"
#include "app/dialogs/optionscolours.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace norv::app {

namespace {

// The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255. toWindows packs the bytes in
// the same order, so a colour survives the round trip.
QColor fromWindows(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
unsigned toWindows(const QColor& c) { return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16; }

// A button whose background is the stored colour of the setting `name`. It keeps no colour of its
// own: painting and the colour dialog both read the store at the time they run.
QPushButton* shape(QWidget* owner, const QString& name, const QString& hint)
{
    auto* b = new QPushButton;
    b->setObjectName(name);
    b->setFixedSize(28, 18);
    b->setToolTip(hint);
    auto paint = [b, name] {
        b->setStyleSheet(QString("background-color: %1; border: 1px solid gray;")
                             .arg(fromWindows(AppSettings().colour(name)).name()));
    };
    paint();
    // This is what repaints the button after a choice or a reset; the click handler does not
    // paint.
    options::Follow(b, name, paint);
    // The scale samples are shown only.
    const int code = colours::Code(name);
    // Codes 1 to 20 get no click handler, which matches Choose refusing them. Code 0, the
    // background, stays selectable.
    if (code >= 1 && code <= 20)
        return b;
    QObject::connect(b, &QPushButton::clicked, owner, [owner, name] {
        const QColor chosen = QColorDialog::getColor(fromWindows(AppSettings().colour(name)), owner);
        // The dialog returns an invalid colour when the user cancels, and the setting is then left
        // alone.
        if (chosen.isValid())
            colours::Choose(name, toWindows(chosen));
    });
    return b;
}

const QString kScreen = "Couleurs pour l'affichage à l'écran";
const QString kPrint = "Couleurs pour l'impression";

} // namespace

// Builds the panels first, then hides those the compact edition does not show, and gives the
// library its colours last. The object names of panels and shapes matter, since panels are looked
// up by them and shapes use them as setting names.
QWidget* TfmOptions::buildColours()
{
    auto* page = new QWidget;
    page->setObjectName("TabSheet2");
    auto* layout = new QGridLayout(page);
    auto panel = [&](const char* name, const QString& caption, int row, int column) {
        auto* box = new QGroupBox(caption);
        box->setObjectName(name);
        layout->addWidget(box, row, column);
        return new QGridLayout(box);
    };
    auto pairRow = [&](QGridLayout* g, const QString& label, const QString& screen, const QString& print) {
        // The row is read once, before anything is added, so that the label and its buttons share
        // it. An empty grid already counts one row, so the first pair lands in row 1 and the next
        // in row 2.
        const int r = g->rowCount();
        g->addWidget(new QLabel(label), r, 0);
        g->addWidget(shape(this, screen, kScreen), r, 1);
        if (!print.isEmpty())
            g->addWidget(shape(this, print, kPrint), r, 2);
    };
    QGridLayout* dessin = panel("P_Dessin", "Dessin", 0, 0);
    pairRow(dessin, "Fond", "Shape0", "si0");
    pairRow(dessin, "Axes", "Shape21", "si21");
    pairRow(dessin, "Textes", "Shape22", "si22");
    pairRow(dessin, "Position.", "Shape36", "si36");
    QGridLayout* iso = panel("P_Iso", "Isopressions", 1, 0);
    pairRow(iso, "Contour", "Shape23", "si23");
    // Zones 1 to 3 use shapes 24 to 26; the first print name needs its capital, as in printShape.
    for (int n = 1; n <= 3; ++n)
        pairRow(iso, QString("Zone %1").arg(n), QString("Shape%1").arg(23 + n), n == 1 ? "Si24" : QString("si%1").arg(23 + n));
    QGridLayout* dyn = panel("P_Dyn", "Dynamique", 2, 0);
    pairRow(dyn, "GaitLine", "Shape31", "si31");
    pairRow(dyn, "MaxLine", "Shape32", "si32");
    pairRow(dyn, "", "Shape33", "si33");
    QGridLayout* graph = panel("P_Graph", "CG / graphes", 0, 1);
    for (int n = 1; n <= 4; ++n)
        pairRow(graph, QString("Série %1").arg(n), QString("shLigne%1").arg(n), QString("siLigne%1").arg(n));
    QGridLayout* tools = panel("P_Ellipse", "Ellipses / CG des pieds", 1, 1);
    for (int n = 1; n <= 4; ++n)
        pairRow(tools, QString("Série %1").arg(n), QString("shOutil%1").arg(n), QString("siOutil%1").arg(n));
    QGridLayout* zones = panel("P_AnaZone", "Analyse par zones", 2, 1);
    // Zones have no print colour: the empty name makes pairRow leave the third column free.
    for (int n = 1; n <= 7; ++n)
        pairRow(zones, QString::number(n), QString("Zone%1").arg(n), {});
    QGridLayout* scale = panel("P_Pressions", "Pressions plantaires", 3, 0);
    // The twenty samples lie side by side in row 0, columns 0 to 19, with no tooltip.
    for (int n = 1; n <= 20; ++n)
        scale->addWidget(shape(this, QString("Shape%1").arg(n), {}), 0, n - 1);
    // The panels are built and then hidden, so their shapes still exist and follow their settings.
    if (EditionState == kVariantCompact)
        for (const char* hidden : {"P_Ellipse", "P_AnaZone"})
            page->findChild<QWidget*>(hidden)->hide();

    auto* checks = new QFormLayout;
    layout->addLayout(checks, 3, 1);
    options::Check(checks, "Sample", "Légende des couleurs");
    options::Check(checks, "DynGlo", "Image globale");
    options::Check(checks, "BordIso", "Afficher les contours");
    options::Check(checks, "TextIso", "Afficher les chiffres");
    auto* reset = new QPushButton("Ré&initialiser");
    reset->setObjectName("B_Reset");
    reset->setToolTip("Initialise les couleurs par défaut");
    checks->addRow(reset);
    // The result can be dropped: each setting that the reset changes repaints its own shape.
    connect(reset, &QPushButton::clicked, this, [] { colours::Reset(); });

    // With no settings file the library keeps the colours it already has, the same condition Reset
    // uses before writing settings.
    if (QFileInfo::exists(SettingsPath()))
        colours::GiveLoaded();
    return page;
}

} // namespace norv::app
