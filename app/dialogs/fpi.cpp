/*
 * Edits and stores a patient's foot posture scores: a grid of six criteria and a total row, with
 * two columns, one per foot, for each assessment. The constructor builds one empty set, then
 * LoadAssessments fills it and adds a set per further record. An edit goes through cellEdited to
 * updateTotal, which sums the column and colours it by ScoreColour. Closing ends in done, which
 * asks about saving if Modified is set and runs SaveAssessments. The pScore, eDate and eNotes
 * lists and the column pairs share one order and must grow together.
 */
#include "app/dialogs/fpi.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/fpimanual.h"
#include "app/reports/cab.h"
#include "app/reports/print.h"
#include "app/reports/reportset.h"
#include "app/widgets/ourpictures.h"
#include "app/widgets/waitcursor.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace norv::app {

namespace {

constexpr int kCriteria = 6;
constexpr int kTotalRow = kCriteria; // rows 0..5 the criteria, 6 the totals
// The fields in header_ are placed by hand from these two widths to stand above their grid
// columns, so both the grid and the header must keep using them.
constexpr int kFirstWidth = 200;
constexpr int kColumnWidth = 120;
constexpr int kRowHeight = 48;
constexpr int kHelpWidth = 26; // the "?" panel beside a criterion's name

// A score is a whole number from -2 to +2; a lone "-" may stand while it is typed.
class ScoreDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        // The pattern must match the whole text: "-2" and "1" pass, "3" and "12" cannot be typed.
        // Empty text passes too, so a score can be erased. The edit owns the validator.
        if (edit)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-2]?"), edit));
        return edit;
    }
    // A criterion's name leaves room for its "?" panel at the cell's right.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem room(option);
        if (index.column() == 0 && index.row() < kCriteria) {
            // The whole cell is filled first, because the base class then paints only the narrowed
            // rectangle and the strip under the "?" would lack the cell's colour.
            if (const QVariant face = index.data(Qt::BackgroundRole); face.canConvert<QBrush>())
                painter->fillRect(option.rect, face.value<QBrush>());
            room.rect.setRight(room.rect.right() - kHelpWidth);
        }
        QStyledItemDelegate::paint(painter, room, index);
    }
};

// A calendar under the edit, which writes the day chosen in the short-date format.
void addDatePicker(QLineEdit* edit)
{
    QAction* pick = edit->addAction(OurIcon("calendar"), QLineEdit::TrailingPosition);
    pick->setObjectName("popCalendar");
    pick->setToolTip(QStringLiteral("Choisir la date dans le calendrier"));
    QObject::connect(pick, &QAction::triggered, edit, [edit] {
        auto* calendar = new QCalendarWidget(edit);
        calendar->setObjectName("calDate");
        calendar->setWindowFlags(Qt::Popup);
        // Each opening makes a new calendar, so a closed one must delete itself or they would pile
        // up under the edit until the window goes.
        calendar->setAttribute(Qt::WA_DeleteOnClose);
        calendar->setLocale(QLocale(QLocale::French, QLocale::France)); // the interface's language
        const QDate typed = ReadUserDate(edit->text(), ShortDateFormat);
        // The calendar opens on the day already typed, or on today when the text is empty or not a
        // date.
        calendar->setSelectedDate(typed.isValid() ? typed : QDate::currentDate());
        QObject::connect(calendar, &QCalendarWidget::clicked, edit, [edit, calendar](QDate day) {
            edit->setText(day.toString(ShortDateFormat));
            calendar->close();
        });
        calendar->move(edit->mapToGlobal(QPoint(0, edit->height())));
        calendar->show();
    });
}

// Makes a cell the user can neither edit nor select, since ItemIsEnabled is its only flag. The
// table takes ownership once setItem receives it.
QTableWidgetItem* fixed(const QString& text)
{
    auto* item = new QTableWidgetItem(' ' + text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QApplication::palette().button());
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

const QString kIllustrationHint = QStringLiteral("Cliquer pour voir l'illustration du critère");

// A cell without an item reads as empty. Trimming also removes the leading space that fixed puts
// before its text.
QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

// Maps a total to its reference band: 10 and above or -5 and below is red, 6 to 9 or -4 to -1
// orange, 0 to 5 green. So 9 is orange and 10 red. Text that is not a whole number, an empty total
// included, gives white.
QColor TfmFPI::ScoreColour(const QString& total)
{
    bool ok = false;
    const int t = total.trimmed().toInt(&ok);
    if (!ok)
        return Qt::white;
    if (t >= 10 || t <= -5)
        return Qt::red;
    if ((t >= 6 && t <= 9) || (t >= -4 && t <= -1))
        return QColor(255, 147, 30);
    return QColor(0, 128, 0);
}

TfmFPI::TfmFPI(db::Table& assessments, int patientKey, QWidget* parent)
    : QDialog(parent), table_(assessments), patientKey_(patientKey)
{
    setObjectName("fmFPI");
    setWindowTitle("Foot Posture Index");
    auto* column = new QVBoxLayout(this);
    auto* title = new QWidget(this);
    title->setObjectName("P_Titre");
    auto* buttons = new QHBoxLayout(title);
    B_New = new QPushButton("Nouveau", title);
    B_New->setObjectName("B_New");
    B_Print = new QPushButton("Imprimer", title);
    B_Print->setObjectName("B_Print");
    B_Aide = new QPushButton("Manuel", title);
    B_Aide->setObjectName("B_Aide");
    btExcel = new QPushButton("Exporter les séries dans Excel", title);
    btExcel->setObjectName("btExcel");
    btExcel->setEnabled(false); // until the opener gives the export
    connect(btExcel, &QPushButton::clicked, this, [this] {
        if (ExportSpreadsheet)
            ExportSpreadsheet(*this);
    });
    B_Del = new QPushButton("Supprimer", title);
    B_Del->setObjectName("B_Del");
    B_Del->hide();
    for (QPushButton* b : {B_New, B_Print, B_Aide, btExcel, B_Del})
        buttons->addWidget(b);
    buttons->addStretch();
    column->addWidget(title);

    header_ = new QWidget(this);
    header_->setObjectName("P_Scores");
    // The height holds three rows of fields, at 4, 34 and 64; the last, 26 high, ends at 90.
    header_->setFixedHeight(96);
    auto* lDate = new QLabel("Date", header_);
    lDate->setGeometry(kFirstWidth + 8, 34, kColumnWidth - 10, 24);
    auto* lNotes = new QLabel("Notes", header_);
    lNotes->setGeometry(kFirstWidth + 8, 64, kColumnWidth - 10, 24);
    auto* rear = new QLabel("Arrière-pied : 1 à 3     Avant-pied : 4 à 6", header_);
    rear->setGeometry(4, 34, kFirstWidth - 8, 54);
    rear->setWordWrap(true);
    column->addWidget(header_);

    sgRes = new QTableWidget(kCriteria + 1, 2, this);
    sgRes->setObjectName("sgRes");
    sgRes->verticalHeader()->hide();
    sgRes->verticalHeader()->setDefaultSectionSize(kRowHeight);
    sgRes->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    sgRes->setItemDelegate(new ScoreDelegate(sgRes));
    sgRes->setWordWrap(true);
    sgRes->setHorizontalHeaderLabels({' ' + Msg(64738), ' ' + Msg(64745)});
    sgRes->setColumnWidth(0, kFirstWidth);
    const int factors[kCriteria] = {64739, 64740, 64741, 64742, 64743, 64744};
    const QString plans[kCriteria] = {Msg(64746), Msg(64747) + " / " + Msg(64746), Msg(64747),
                                      Msg(64746), Msg(64748),                     Msg(64746)};
    for (int n = 0; n < kCriteria; ++n) {
        QTableWidgetItem* name = fixed(Msg(factors[n]));
        name->setToolTip(kIllustrationHint);
        sgRes->setItem(n, 0, name);
        sgRes->setItem(n, 1, fixed(plans[n]));
        // The "?" panel of the criterion, laid over its name's cell, shows its illustration too.
        auto* cell = new QWidget(sgRes);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 3, 0);
        row->addStretch();
        auto* help = new QToolButton(cell);
        help->setObjectName(QString("Panel%1").arg(n + 1));
        help->setText("?");
        help->setToolTip(kIllustrationHint);
        help->setFixedSize(kHelpWidth - 4, kHelpWidth - 4);
        row->addWidget(help);
        // n is captured by value, so each button keeps its own criterion; illustrations count from
        // 1, rows from 0.
        connect(help, &QToolButton::clicked, this, [this, n] { ShowIllustration(n + 1); });
        sgRes->setCellWidget(n, 0, cell);
    }
    sgRes->setItem(kTotalRow, 0, fixed(Msg(64930)));
    sgRes->setItem(kTotalRow, 1, fixed(QString()));
    column->addWidget(sgRes, 1);
    auto* legend = new QLabel("Valeurs de références :   Normal = 0 à +5   |   En pronation = +6 à +9.   |   "
                              "Hautement en pronation >= 10   |   En supination = -1 à -4.   |   "
                              "Hautement en supination =< -5",
                              this);
    legend->setObjectName("lLegende");
    legend->setWordWrap(true);
    column->addWidget(legend);

    P_Img = new QWidget(this);
    P_Img->setObjectName("P_Img");
    P_Img->setAutoFillBackground(true);
    auto* imgColumn = new QVBoxLayout(P_Img);
    auto* bar = new QHBoxLayout;
    lTitre = new QLabel(P_Img);
    lTitre->setObjectName("lTitre");
    auto* close = new QPushButton("X", P_Img);
    close->setObjectName("B_Close");
    close->setFixedWidth(28);
    bar->addWidget(lTitre, 1);
    bar->addWidget(close);
    imgColumn->addLayout(bar);
    ImFPI = new QLabel(P_Img);
    ImFPI->setObjectName("ImFPI");
    imgColumn->addWidget(ImFPI);
    // A QLabel has no click signal, so the window watches the picture's events and hides the panel
    // in eventFilter.
    ImFPI->installEventFilter(this);
    P_Img->hide();

    ApplyFormStyle(this);
    connect(B_New, &QPushButton::clicked, this, [this] { AddAssessmentColumn(true); });
    connect(B_Print, &QPushButton::clicked, this, [this] { B_PrintClick(); });
    connect(B_Aide, &QPushButton::clicked, this, [this] { B_AideClick(); });
    connect(close, &QPushButton::clicked, P_Img, &QWidget::hide);
    connect(sgRes, &QTableWidget::cellChanged, this, &TfmFPI::cellEdited);
    connect(sgRes, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0 && row < kCriteria)
            ShowIllustration(row + 1);
    });

    AddAssessmentColumn(false); // the first set belongs to the window
    ColumnsAdded = 0;
    LoadAssessments();
    ColumnsAdded = 0;
    // Filling the window is not an edit: without this reset, closing an untouched window could ask
    // about saving.
    Modified = false;
    // Today is proposed when the first set has no date, be it a new set or a loaded record without
    // one.
    if (eDate[0]->text().isEmpty())
        eDate[0]->setText(QDate::currentDate().toString(ShortDateFormat));
    // Column 0 has its own width in place of the default one, hence the kColumnWidth taken off.
    // With one set there are 4 columns: 200 + 480 - 120 + 40 = 600.
    resize(kFirstWidth + kColumnWidth * sgRes->columnCount() - kColumnWidth + 40, 560);
}

int TfmFPI::Assessments() const { return eDate.size(); }

// Appends one empty set: two grid columns plus a title, a date and a notes field above them. With
// today true the date starts as the current day; loading passes false and writes the record's date
// itself.
void TfmFPI::AddAssessmentColumn(bool today)
{
    const int first = sgRes->columnCount();
    // Putting items into the grid would otherwise raise cellChanged, and cellEdited would count
    // the new empty cells as edits.
    const QSignalBlocker block(sgRes);
    sgRes->setColumnCount(first + 2);
    // Sets are numbered from 1 in titles and object names: 2 existing columns give 1, 4 give 2.
    // The lists count from 0, so set k sits at index k - 1.
    const int k = first / 2;
    sgRes->setHorizontalHeaderItem(first, new QTableWidgetItem(' ' + Msg(64749)));
    sgRes->setHorizontalHeaderItem(first + 1, new QTableWidgetItem(' ' + Msg(64750)));
    for (int c = first; c <= first + 1; ++c) {
        for (int row = 0; row < kCriteria; ++row)
            sgRes->setItem(row, c, new QTableWidgetItem);
        auto* total = new QTableWidgetItem;
        total->setFlags(Qt::ItemIsEnabled);
        total->setBackground(ScoreColour({}));
        sgRes->setItem(kTotalRow, c, total);
    }
    // The left edge of the new pair plus a margin of 2. For the first set, 200 + 120 * 1 + 2 =
    // 322, just inside column 2, which starts at 320; the next set starts at 562.
    const int left = kFirstWidth + kColumnWidth * (first - 1) + 2;
    auto* score = new QLabel(Msg(64816) + ' ' + QString::number(k), header_);
    score->setObjectName(QString("pScore%1").arg(k));
    score->setAlignment(Qt::AlignCenter);
    score->setStyleSheet("background: yellow; font-weight: bold");
    score->setGeometry(left, 4, 2 * kColumnWidth - 4, 26);
    auto* date = new QLineEdit(header_);
    date->setObjectName(QString("eDate%1").arg(k));
    date->setGeometry(left, 34, 2 * kColumnWidth - 4, 26);
    if (today)
        date->setText(QDate::currentDate().toString(ShortDateFormat));
    addDatePicker(date);
    auto* notes = new QLineEdit(header_);
    notes->setObjectName(QString("eNotes%1").arg(k));
    notes->setGeometry(left, 64, 2 * kColumnWidth - 4, 26);
    // Widgets added to a parent already on screen stay hidden until shown explicitly, as happens
    // when "Nouveau" adds a set.
    for (QWidget* w : std::initializer_list<QWidget*>{score, date, notes})
        w->show();
    pScore << score;
    eDate << date;
    eNotes << notes;
    header_->setMinimumWidth(left + 2 * kColumnWidth);
    // An open window grows by the width of the new pair; before it is shown, the constructor's
    // final resize sets the width from the column count.
    if (isVisible())
        resize(width() + 2 * kColumnWidth, height());
    ++ColumnsAdded;
}

void TfmFPI::cellEdited(int row, int column)
{
    // The total row and the two description columns hold no scores.
    if (row >= kCriteria || column < 2)
        return;
    // A minus sign still alone leaves the previous total standing, yet the change counts as an
    // edit.
    if (cellText(sgRes, row, column) != "-")
        updateTotal(column);
    Modified = true;
}

// Sums the whole numbers of one column and leaves out the rest: 2, 1, empty, "-", -1 and 0 give 2.
// The sum is recomputed in full each time, so it does not depend on what the cell held before.
void TfmFPI::updateTotal(int column)
{
    bool any = false;
    int total = 0;
    for (int row = 0; row < kCriteria; ++row) {
        const QString text = cellText(sgRes, row, column);
        bool ok = false;
        const int value = text.toInt(&ok);
        if (text.isEmpty() || !ok)
            continue; // nothing, or a sign still alone
        total += value;
        any = true;
    }
    // Writing the total must not raise cellChanged from inside the handling of that same signal.
    const QSignalBlocker block(sgRes);
    QTableWidgetItem* cell = sgRes->item(kTotalRow, column);
    // A column without scores shows nothing, while one scored all zeros shows 0. SaveAssessments
    // relies on this difference to pass over sets without scores.
    cell->setText(any ? QString::number(total) : QString());
    cell->setBackground(ScoreColour(cell->text()));
}

// Reads the table from its first record, one record per set. It expects the window to hold exactly
// one set, which the first record fills; from then on RowsLoaded is both the count so far and the
// index into eDate and eNotes.
void TfmFPI::LoadAssessments()
{
    RowsLoaded = 0;
    if (!table_.isOpen())
        return;
    // AddAssessmentColumn and updateTotal block the same signals inside this block. A
    // QSignalBlocker restores the state it found, so the grid stays silent until the loop ends.
    const QSignalBlocker block(sgRes);
    for (bool more = table_.first(); more; more = table_.next()) {
        if (RowsLoaded > 0)
            AddAssessmentColumn(false);
        const int left = sgRes->columnCount() - 2;
        for (int n = 1; n <= kCriteria; ++n)
            for (int side = 0; side < 2; ++side) {
                const QString field = QString(side ? "ParamD_%1" : "ParamG_%1").arg(n);
                // A null score stays a blank cell instead of becoming 0, which would enter the
                // total as a real score. A stored 2.0 is written as "2", a form toInt accepts.
                const QString text = table_.isNull(field) ? QString() : QString::number(table_.asFloat(field));
                sgRes->item(n - 1, left + side)->setText(text);
            }
        updateTotal(left);
        updateTotal(left + 1);
        const QDate date = table_.value("DATE_FPI").toDate();
        eDate[RowsLoaded]->setText(date.isValid() ? date.toString(ShortDateFormat) : QString());
        eNotes[RowsLoaded]->setText(table_.asString("NOTE"));
        ++RowsLoaded;
    }
}

bool TfmFPI::SaveAssessments()
{
    if (!table_.isOpen())
        return false;
    // Every date is read before anything is written, so a wrong one leaves the table as it was.
    QList<QDate> dates;
    for (int k = 0; k < Assessments(); ++k) {
        const QString text = eDate[k]->text().trimmed();
        dates << ReadUserDate(text, ShortDateFormat);
        // An empty date is allowed and stored as null; only text that cannot be read as a date
        // stops the save.
        if (!text.isEmpty() && !dates.last().isValid()) {
            // The typed text and the sample date go into one arg call, which replaces both marks
            // in a single pass. With separate calls, a "%3" typed by the user would itself be
            // replaced.
            ui::messageBox(QStringLiteral("La date du score %1 (« %2 ») n'est pas une date : écrivez-la comme %3 ou "
                                          "choisissez-la dans le calendrier.")
                               .arg(k + 1)
                               .arg(text, QDate::currentDate().toString(ShortDateFormat)),
                           windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
            eDate[k]->setFocus();
            eDate[k]->selectAll();
            return false;
        }
    }
    // False for an empty table, in which case each set written is appended.
    bool atRow = table_.first();
    bool saved = true;
    for (int k = 0; k < Assessments(); ++k) {
        const int left = 2 + 2 * k;
        if (cellText(sgRes, kTotalRow, left).isEmpty() && cellText(sgRes, kTotalRow, left + 1).isEmpty())
            continue;
        // Existing records are overwritten in table order while atRow holds; after the last one,
        // new records are appended.
        if (!(atRow ? table_.edit() : table_.append()))
            return false;
        table_.setValue("FK_PAT", patientKey_);
        const QDate& date = dates[k];
        table_.setValue("DATE_FPI", date.isValid() ? QVariant(date) : QVariant());
        table_.setValue("NOTE", eNotes[k]->text());
        for (int n = 1; n <= kCriteria; ++n)
            for (int side = 0; side < 2; ++side) {
                const QString text = cellText(sgRes, n - 1, left + side);
                bool ok = false;
                const int value = text.toInt(&ok);
                // An empty cell or a lone "-" is stored as null, which loads back as a blank cell.
                table_.setValue(QString(side ? "ParamD_%1" : "ParamG_%1").arg(n), ok ? QVariant(value) : QVariant());
            }
        if (!table_.post()) {
            saved = false;
            // Drops the values pending for this record and ends the loop. Sets posted earlier in
            // the loop are not undone here.
            table_.cancel();
            break;
        }
        // Once the records run out atRow stays false, and the short circuit keeps next() from
        // being called after an append.
        atRow = atRow && table_.next();
    }
    if (!saved)
        ui::messageBox(Msg(65032) + table_.lastError(), windowTitle(), ui::Buttons::Ok, ui::Icon::Error);
    return saved;
}

void TfmFPI::ShowIllustration(int n)
{
    // A picture beside the program is the practice's own; ours stands in for a missing one.
    const QImage picture = PictureFileOrOurs(AppDir + QString("pepites/FPI_%1.bmp").arg(n), QString("fpi_%1").arg(n),
                                             QSize(320, 320));
    if (picture.isNull())
        return;
    // The panel's title is the criterion's name, read from the grid row that matches n.
    lTitre->setText(cellText(sgRes, n - 1, 0));
    ImFPI->setPixmap(QPixmap::fromImage(picture));
    P_Img->setGeometry(8, 8, picture.width() + 20, picture.height() + lTitre->sizeHint().height() + 40);
    // The panel has no place in the layout; it lies over the other widgets and must be raised to
    // be seen above the grid.
    P_Img->raise();
    P_Img->show();
}

void TfmFPI::B_AideClick()
{
    const QString manual = DocsDir + "FPI-manual.pdf";
    // Without the practice's own manual, ours is written there once.
    if (!QFileInfo::exists(manual) && !WriteFpiManual(manual)) {
        ui::messageBox(Msg(64786), windowTitle(), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
}

void TfmFPI::FillFPI(Report& report)
{
    report.setImage("ppFPILogo", fmCab ? fmCab->Logo() : QImage());
    report.setVisible("ppFPISystemVariable", AppSettings().flag("PrintDate"));
    report.setText("ppFPISystemVariable", QDate::currentDate().toString(ShortDateFormat));
    // The window below its buttons, as it shows.
    const int top = header_->y();
    // Takes the strip from the top of the score header down to the window's bottom edge. The
    // picture holds what is on screen, so columns scrolled out of view are not in it.
    report.setImage("ppFPI_Img", grab(QRect(0, top, width() - 5, height() - top)).toImage());
}

void TfmFPI::B_PrintClick()
{
    std::optional<Report> report = MakeReport("ppFPI");
    if (!report)
        return;
    {
        WaitCursor wait;
        B_Print->setEnabled(false);
        FillFPI(*report);
    }
    // Without a print window the finished report is dropped, and the button is enabled again all
    // the same.
    if (F_Print)
        F_Print->Deliver(std::move(*report));
    B_Print->setEnabled(true);
}

// Returns the grid as rows of text: the header, the six criteria and the total, eight rows in all,
// each with two cells plus two per set. Texts keep their leading space, and the dates and notes
// above the grid are not included.
QList<QStringList> TfmFPI::GridTexts() const
{
    // The header row is the table's own header here, but the first row of the grid shown.
    QStringList header;
    for (int c = 0; c < sgRes->columnCount(); ++c) {
        const QTableWidgetItem* item = sgRes->horizontalHeaderItem(c);
        header << (item ? item->text() : QString());
    }
    QList<QStringList> rows{header};
    for (int r = 0; r < sgRes->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < sgRes->columnCount(); ++c) {
            const QTableWidgetItem* item = sgRes->item(r, c);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    return rows;
}

int TfmFPI::ShowModal()
{
    // The constructor leaves the button off, so its state is settled here, when the window is
    // about to be shown.
    btExcel->setEnabled(bool(ExportSpreadsheet));
    if (ui::hasScreen())
        return exec();
    // Without a screen, Driver stands in for the user and works on the window directly.
    if (Driver)
        Driver(*this);
    // Driver may have closed the window itself; otherwise it is closed here as a cancel, which
    // still goes through the question about saving.
    if (!closing_)
        done(QDialog::Rejected);
    return result();
}

bool TfmFPI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImFPI && event->type() == QEvent::MouseButtonPress)
        P_Img->hide();
    // The press is only observed and goes on to its normal handling.
    return QDialog::eventFilter(watched, event);
}

// Any way of closing that ends in QDialog's accept, reject or done passes here. Answering Cancel
// to the question closes the window without saving; answering Ok closes it only if the save
// succeeds.
void TfmFPI::done(int result)
{
    // The question and the save may show message boxes, so a second request to close can arrive
    // while the first is still being handled; it is ignored.
    if (closing_)
        return;
    closing_ = true;
    // A failed save keeps the window and its scores open.
    if (Modified && Confirmed(Msg(65037)) && !SaveAssessments()) {
        // Cleared so that the user can correct the scores or dates and close again.
        closing_ = false;
        return;
    }
    QDialog::done(result);
}

} // namespace norv::app
