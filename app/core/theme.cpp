/*
 * Gives forms their look by walking their child widgets and setting fonts, colours and frames by
 * widget class. InitTheme turns BrandId and EditionState into ThemeFontName, ThemeFontSize and
 * ThemeColor, which the styling functions read, so it has to run before ApplyFormStyle.
 * ApplyCharset is a separate pass that adds a second font family for the script EffectiveCharset
 * picks. Both passes cover only the children that exist when they run.
 */
#include "app/core/theme.h"

#include "app/core/define.h"
#include "app/core/formtexts.h"
#include "platform/ui/interfacefont.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QValueAxis>

namespace norv::app {

namespace {
// A widget without the property gives an invalid QVariant, which reads as 0, so 0 means untagged.
int tagOf(const QWidget* w) { return w->property("Tag").toInt(); }

void setFontName(QWidget* w)
{
    QFont f = w->font();
    f.setFamily(ui::interfaceFamily(ThemeFontName));
    w->setFont(f);
}

void setFontNameSize(QWidget* w, int size)
{
    QFont f = w->font();
    f.setFamily(ui::interfaceFamily(ThemeFontName));
    f.setPointSize(size);
    w->setFont(f);
}

// Other tags give an invalid colour, which tells styleOne to leave the palette alone.
QColor panelColor(int tag)
{
    const bool brand12 = BrandId == kBrandTwoZones;
    switch (tag) {
    case 50: return brand12 ? QColor(47, 82, 122) : QColor(77, 77, 77);
    case 60: return brand12 ? QColor(242, 242, 242) : QColor(230, 230, 230);
    case 70: return brand12 ? QColor(213, 213, 213) : QColor(51, 51, 51);
    case 80: return brand12 ? QColor(213, 213, 213) : QColor(153, 153, 153);
    default: return {};
    }
}

void styleChart(QChartView* view)
{
    QChart* chart = view->chart();
    if (!chart)
        return;
    // Bottom and top share the horizontal query, so the alignment test below keeps each axis to
    // its own side. Axes on the right are not restyled.
    for (Qt::Alignment side : {Qt::AlignLeft, Qt::AlignBottom, Qt::AlignTop})
        for (QAbstractAxis* axis : chart->axes(side == Qt::AlignLeft ? Qt::Vertical : Qt::Horizontal))
            if (axis->alignment() == side) {
                QFont f = axis->labelsFont();
                f.setFamily(ui::interfaceFamily(ThemeFontName));
                axis->setLabelsFont(f);
            }
    QFont title = chart->titleFont();
    title.setFamily(ui::interfaceFamily(ThemeFontName));
    title.setPointSize(ThemeFontSize);
    chart->setTitleFont(title);
    chart->setTitleBrush(ThemeColor);
}

// The first match wins, so the order of the tests matters. Labels, text edits, chart views, lists,
// tables and trees all derive from QFrame, so the panel branch has to come last or it would take
// them. QTableWidget is likewise a QTableView and is caught earlier, without the header step. A
// combo box matches no branch.
void styleOne(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (const int tag = tagOf(label)) {
            // Integer division: tag 25 with a theme size of 10 gives 2 + 10 = 12 points. A tag
            // from 1 to 9 adds nothing to the size but still brings the theme colour.
            setFontNameSize(label, tag / 10 + ThemeFontSize);
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, ThemeColor);
            label->setPalette(p);
        } else {
            setFontNameSize(label, ThemeFontSize);
        }
    } else if (qobject_cast<QGroupBox*>(w) || qobject_cast<QListView*>(w) || qobject_cast<QCheckBox*>(w)
               || qobject_cast<QRadioButton*>(w) || qobject_cast<QTableWidget*>(w) || qobject_cast<QPushButton*>(w)) {
        setFontNameSize(w, ThemeFontSize);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        setFontNameSize(edit, ThemeFontSize);
        edit->setFrame(false);
    } else if (auto* memo = qobject_cast<QTextEdit*>(w)) {
        setFontNameSize(memo, ThemeFontSize);
        memo->setFrameShape(QFrame::NoFrame);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        setFontNameSize(plain, ThemeFontSize);
        plain->setFrameShape(QFrame::NoFrame);
    } else if (qobject_cast<QTabWidget*>(w) || qobject_cast<QToolButton*>(w)) {
        setFontName(w);
    } else if (auto* chart = qobject_cast<QChartView*>(w)) {
        styleChart(chart);
    } else if (auto* grid = qobject_cast<QTableView*>(w)) {
        setFontNameSize(grid, ThemeFontSize);
        for (QHeaderView* h : {grid->horizontalHeader(), grid->verticalHeader()})
            setFontNameSize(h, ThemeFontSize);
    } else if (auto* tree = qobject_cast<QTreeView*>(w)) {
        // Trees end up at 8 points, or 7 with the two-zone brand.
        setFontNameSize(tree, ThemeFontSize - 2);
    } else if (auto* panel = qobject_cast<QFrame*>(w)) {
        const QColor c = panelColor(tagOf(panel));
        if (c.isValid()) {
            QPalette p = panel->palette();
            p.setColor(QPalette::Window, c);
            panel->setPalette(p);
            // A child widget does not paint its Window colour by itself; without this the panel
            // would keep showing its parent's background.
            panel->setAutoFillBackground(true);
        }
        panel->setFrameShape(QFrame::NoFrame);
        setFontName(panel);
    }
}
} // namespace

void InitTheme()
{
    ThemeFontName = BrandId == kBrandTwoZones ? "Verdana" : "Arial";
    ThemeFontSize = BrandId == kBrandTwoZones ? 9 : 10;
    switch (EditionState) {
    case kVariantStandard: ThemeColor = QColor(255, 74, 81); break;
    case kVariantPosturo: ThemeColor = QColor(63, 169, 243); break;
    case kVariantWalkway:
    case kVariantCompact: ThemeColor = QColor(255, 147, 30); break;
    case kVariantShortWalkway: ThemeColor = QColor(0, 153, 255); break;
    default: ThemeColor = QColor(0, 0, 0); break;
    }
}

void ApplyFormStyle(QWidget* form)
{
    if (!form)
        return;
    setFontName(form);
    for (QWidget* w : form->findChildren<QWidget*>())
        styleOne(w);
    ApplyFormTexts(form);
}

int EffectiveCharset()
{
    // A forced value wins over the language: Charset 161 with language 17 gives 161. A forced 0 is
    // returned as it is, and ApplyCharset then changes nothing.
    if (Charset >= 0)
        return Charset;
    switch (Language) {
    case 17: return 128;
    case 8: return 161;
    case 2052: return 134;
    default: return -1;
    }
}

void ApplyCharset(QWidget* form)
{
    QFontDatabase::WritingSystem system;
    switch (EffectiveCharset()) {
    case 128: system = QFontDatabase::Japanese; break;
    case 161: system = QFontDatabase::Greek; break;
    case 134: system = QFontDatabase::SimplifiedChinese; break;
    default: return;
    }
    // With no installed font for the script, the form keeps the fonts it has.
    const QStringList families = QFontDatabase::families(system);
    if (!form || families.isEmpty())
        return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // QFrame brings in labels, lists, tables and trees as well, since they derive from it.
        const bool listed = qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
                            || qobject_cast<QFrame*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QComboBox*>(w)
                            || qobject_cast<QAbstractButton*>(w);
        if (!listed)
            continue;
        QFont f = w->font();
        // The script's family goes second, so Qt turns to it for glyphs the current font lacks and
        // other text keeps its look. The test stops a repeated pass from adding it again.
        if (!f.families().contains(families.first()))
            f.setFamilies(QStringList{f.family(), families.first()});
        w->setFont(f);
        if (auto* grid = qobject_cast<QTableView*>(w))
            grid->horizontalHeader()->setFont(f);
    }
}

} // namespace norv::app
