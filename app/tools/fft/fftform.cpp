/*
 * Builds and runs the frame shared by the spectrum dialogs: a title row and four columns of grids,
 * for which a derived class supplies the numbers through AfficheInfos and clearGrids. Showing the
 * window, a filter click and a type or window choice all lead to Refresh, which asks for the four
 * columns again. Choices go out through the optional Host callbacks first, so the refill comes
 * after the host has acted. ClipboardText and FftFactsOf read the filled grids back as text.
 */
#include "app/tools/fft/fftform.h"

#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/reports/reportformat.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace norv::app {

namespace {

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

QFrame* colourSquare(const QString& name)
{
    // No parent yet: the square is owned once the layout it is put in belongs to a widget.
    auto* f = new QFrame;
    f->setObjectName(name);
    f->setFixedSize(12, 12);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    return f;
}

void paintSquare(QFrame* f, const QColor& colour)
{
    // The Window role is visible because colourSquare turned on autoFillBackground.
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
}

std::vector<QStringList> gridCells(const TStringGrid* g)
{
    std::vector<QStringList> rows;
    if (!g)
        return rows;
    for (int row = 0; row < g->rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c)
            cells << g->Cell(c, row);
        rows.push_back(cells);
    }
    return rows;
}

} // namespace

// The grids are made empty here: AfficheInfos and clearGrids are pure virtual and cannot be called
// until the derived object exists, so derived constructors write the captions afterwards. Widgets
// made without a parent get one when their layout joins the dialog.
TFftForm::TFftForm(const QString& name, const QString& caption, const QString& gridPrefix, int gridColumns,
                   int gridRows, QWidget* parent)
    : QDialog(parent), gridRows_(gridRows)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    P_Titre = new QWidget;
    P_Titre->setObjectName("P_Titre");
    P_Titre->setProperty("Tag", 50);
    P_Titre->setFixedHeight(66);
    auto* title = new QHBoxLayout(P_Titre);
    B_Print = toolButton(P_Titre, "B_Print", "Imprimer", "Imprimer");
    title->addWidget(B_Print);
    connect(B_Print, &QToolButton::clicked, this, &TFftForm::printAsked);
    for (int n = 1; n <= 4; ++n) {
        QToolButton* b = toolButton(P_Titre, QString("B_Calcul_%1").arg(n), QString::number(n) + "    ", QString());
        b->setProperty("Tag", n);
        b->setCheckable(true);
        // The buttons only show which slots are coupled captures: a click leaves them up.
        connect(b, &QToolButton::clicked, b, [b] { b->setChecked(false); });
        auto* patch = colourSquare(QString("P_Calcul_%1").arg(n));
        // The patch lies inside the button, pushed to its right end by the stretch, beside the
        // number.
        auto* box = new QHBoxLayout(b);
        box->setContentsMargins(4, 0, 4, 0);
        box->addStretch();
        box->addWidget(patch);
        b->setMinimumWidth(48);
        B_Calcul[std::size_t(n)] = b;
        P_Calcul[std::size_t(n)] = patch;
        title->addWidget(b);
    }
    title->addStretch();
    auto* panel18 = new QWidget;
    panel18->setObjectName("Panel18");
    auto* right = new QHBoxLayout(panel18);
    cbType = new QComboBox;
    cbType->setObjectName("cbType");
    cbType->addItems({"Module", "Puissance", "Partie réelle", "Partie imaginaire"});
    cbType->setCurrentIndex(1);
    cbFenetre = new QComboBox;
    cbFenetre->setObjectName("cbFenetre");
    cbFenetre->addItems({"Naturel", "Triangle", "Blackman", "Cloche", "Sinus", "Cosinus", "Parzen", "Hamming", "Hanning"});
    cbFenetre->setCurrentIndex(7);
    B_Filtre1 = toolButton(panel18, "B_Filtre1", "PB", "Filtre Passe Bas < 0.4 Hz");
    B_Filtre2 = toolButton(panel18, "B_Filtre2", "PH", "Filtre Passe Haut > 0.4 Hz");
    for (QToolButton* b : {B_Filtre1, B_Filtre2}) {
        b->setCheckable(true);
        // The tag is the kind B_FiltreClick hands to Host.filter, in the same numbering FormShow
        // expects from Host.filterKind: 1 for PB, 2 for PH.
        b->setProperty("Tag", b == B_Filtre1 ? 1 : 2);
        connect(b, &QToolButton::clicked, this, [this, b] { B_FiltreClick(b); });
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cbType, cbFenetre, B_Filtre1, B_Filtre2})
        right->addWidget(w);
    title->addWidget(panel18);
    // The activated signal comes only from a user's choice, so FormShow can set the indexes
    // without calling the host back.
    connect(cbType, &QComboBox::activated, this, &TFftForm::cbTypeChange);
    connect(cbFenetre, &QComboBox::activated, this, &TFftForm::cbTypeChange);
    layout->addWidget(P_Titre);

    columns_ = new QGridLayout;
    layout->addLayout(columns_);
    for (int n = 1; n <= 4; ++n) {
        auto* panel = new QWidget;
        auto* v = new QVBoxLayout(panel);
        auto* head = new QHBoxLayout;
        QFrame* shape = colourSquare(QString("Shape%1").arg(n));
        shape->hide();
        auto* stimu = new QLabel;
        stimu->setObjectName(QString("lStimu_%1").arg(n));
        stimu->setWordWrap(true);
        stimu->setAutoFillBackground(true);
        stimu->setStyleSheet("background: white");
        stimu->setMinimumHeight(34);
        head->addWidget(shape);
        head->addWidget(stimu, 1);
        v->addLayout(head);
        const auto grid = [&](const char* axis) {
            v->addWidget(new QLabel(QString("FFT ") + axis));
            auto* g = new TStringGrid(gridPrefix + axis + "_" + QString::number(n), gridColumns, gridRows);
            g->setFixedHeight(gridRows * 17 + 4);
            v->addWidget(g);
            return g;
        };
        gridX_[std::size_t(n)] = grid("X");
        gridX_[std::size_t(n)]->SetColour(QColor(0xCA, 0xE0, 0xF7)); // 16244682
        gridY_[std::size_t(n)] = grid("Y");
        lStimu_[std::size_t(n)] = stimu;
        shape_[std::size_t(n)] = shape;
        panel_[std::size_t(n)] = panel;
        // Column 1 top left, 2 top right, 3 bottom left, 4 bottom right.
        columns_->addWidget(panel, (n - 1) / 2, (n - 1) % 2);
    }
    ApplyFormStyle(this);
}

bool TFftForm::coupledLoaded(int slot) const
{
    // The null and range tests come first, since the later ones index Slots.
    return Mesures && slot >= 1 && slot <= 4 && Mesures->Slots[std::size_t(slot)].TypeMes == 'C'
           && Mesures->Slots[std::size_t(slot)].Handle > 0;
}

void TFftForm::ClearColumn(int column)
{
    if (column < 1 || column > 4)
        return;
    clearGrids(column);
    lStimu_[std::size_t(column)]->clear();
    shape_[std::size_t(column)]->hide();
}

QString TFftForm::StimuText(int slot) const
{
    // Callers must have an attached Mesures and a slot from 1 to 4. Duration is in milliseconds:
    // 51200 becomes 51.2 seconds.
    const TMesures& m = *Mesures;
    const auto s = std::size_t(slot);
    return m.Slots[s].PatName + " - " + m.Slots[s].ExamDate + " - " + m.Slots[s].MesTime + " - "
           + FloatText(float(m.Slots[s].Duration / 1000.0)) + "s - " + QString::number(m.Slots[s].Frequency) + "Hz" + "\n"
           + m.Slots[s].CondText;
}

QString TFftForm::ReferenceText() const
{
    // CurSlot is clamped to 1 to 4 before indexing, so 0 reads slot 1.
    if (!Mesures || Mesures->Slots[std::size_t(std::clamp(int(Mesures->CurSlot), 1, 4))].TypeMes != 'C')
        return {};
    QString t = Msg(64914) + (Host.referentialText ? Host.referentialText() : QString());
    // The first checked button ends the search; B_FiltreClick and FormShow leave at most one down.
    for (const QToolButton* b : {B_Filtre1, B_Filtre2})
        if (b->isChecked())
            return t + " - " + Msg(64922) + " : " + b->text();
    return t;
}

void TFftForm::markColumn(int slot, int column)
{
    lStimu_[std::size_t(column)]->setText(StimuText(slot));
    QFrame* shape = shape_[std::size_t(column)];
    shape->show();
    if (Host.slotColour)
        paintSquare(shape, Host.slotColour(slot));
}

void TFftForm::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFftForm::FormShow()
{
    const int filter = Host.filterKind ? Host.filterKind() : 0;
    B_Filtre1->setChecked(filter == 1);
    B_Filtre2->setChecked(filter == 2);
    // Without a filter callback the two buttons are disabled; the boxes below keep their current
    // index when the host offers none.
    for (QToolButton* b : {B_Filtre1, B_Filtre2})
        b->setEnabled(bool(Host.filter));
    if (Host.type)
        cbType->setCurrentIndex(Host.type());
    if (Host.window)
        cbFenetre->setCurrentIndex(Host.window());
    // Must precede the visibility test, because Refresh decides which B_Calcul buttons are shown.
    // isVisibleTo reads that choice without depending on the dialog being on screen.
    Refresh();
    // The lower row of columns shows only when slot 3 or 4 holds a coupled capture.
    const bool lower = B_Calcul[3]->isVisibleTo(this) || B_Calcul[4]->isVisibleTo(this);
    panel_[3]->setVisible(lower);
    panel_[4]->setVisible(lower);
    // Sized after the lower row is shown or hidden, because the centring needs the final width: a
    // window 800 wide in an area of 1920 starts 560 from its left edge.
    adjustSize();
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top());
    }
}

void TFftForm::Refresh()
{
    for (int n = 1; n <= 4; ++n) {
        const bool coupled = coupledLoaded(n);
        QToolButton* b = B_Calcul[std::size_t(n)];
        b->setVisible(coupled);
        if (coupled) {
            b->setToolTip(StimuText(n));
            if (Host.slotColour)
                paintSquare(P_Calcul[std::size_t(n)], Host.slotColour(n));
        }
        // Called for all four slots, coupled or not, so that the derived class can clear a column
        // whose slot no longer has anything to show.
        AfficheInfos(n, n);
    }
}

void TFftForm::B_FiltreClick(QToolButton* button)
{
    if (!Host.filter)
        return;
    // The button has already toggled when the click arrives, so isChecked is the new state.
    // Pressing one filter releases the other; releasing the one that was down sends 0.
    QToolButton* other = button == B_Filtre1 ? B_Filtre2 : B_Filtre1;
    if (button->isChecked())
        other->setChecked(false);
    Host.filter(button->isChecked() ? button->property("Tag").toInt() : 0);
    Refresh();
}

void TFftForm::cbTypeChange()
{
    // Both indexes are sent whichever box changed, and before Refresh, whose refill may depend on
    // them.
    if (Host.typeChange)
        Host.typeChange(cbType->currentIndex(), cbFenetre->currentIndex());
    Refresh();
}

void TFftForm::keyPressEvent(QKeyEvent* event)
{
    // Ctrl with C counts even when Shift is held too, and the event stops here. Other keys reach
    // QDialog, which closes on Escape.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        QApplication::clipboard()->setText(ClipboardText());
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TFftForm::ClipboardText() const
{
    const QChar tab('\t'), lf('\n');
    QString t = QString(tab) + " Type : " + cbType->currentText() + " Fenêtre : " + cbFenetre->currentText() + lf + lf;
    // The number of tabs between the two headings. Counting fields from 0, FFT X stands in field
    // 2; with 7 columns FFT Y lands in field 8, above the first Y value, and with 3 columns in
    // field 5, above the second.
    const int gap = gridX_[1]->columnCount() == 7 ? 6 : 3;
    for (int n = 1; n <= 4; ++n) {
        const TStringGrid* x = gridX_[std::size_t(n)];
        const TStringGrid* y = gridY_[std::size_t(n)];
        t += QString::number(n) + tab + lStimu_[std::size_t(n)]->text() + lf + tab + tab + "FFT X"
             + QString(gap, tab) + "FFT Y" + lf;
        for (int r = 0; r < gridRows_; ++r) {
            for (int c = 0; c < x->columnCount(); ++c)
                t += x->Cell(c, r) + tab;
            // One blank field parts X from Y. Y starts at column 1 because the row captions were
            // already written from X.
            t += tab;
            for (int c = 1; c < y->columnCount(); ++c)
                t += y->Cell(c, r) + tab;
            t += lf;
        }
        t += QString(lf) + lf;
    }
    return t;
}

FftFacts FftFactsOf(TFftForm& form, const HeaderFacts& header)
{
    FftFacts f;
    f.header = header;
    for (int i = 1; i <= 4; ++i) {
        // Refills the window itself, so the cells read next follow the data at the time of the
        // report, not at the time the window was shown.
        form.AfficheInfos(i, i);
        FftColumnFacts& c = f.columns[std::size_t(i)];
        c.x = gridCells(form.GridX(i));
        c.y = gridCells(form.GridY(i));
        const TMesures* m = form.Mesures;
        c.loaded = m && m->IsLoaded(i);
        // An empty slot has nothing to identify.
        if (c.loaded) {
            const auto s = std::size_t(i);
            c.stimu = FftStimuText(m->Slots[s].PatName, m->Slots[s].ExamDate, m->Slots[s].Duration, m->Slots[s].Frequency, m->Slots[s].CondText);
        }
    }
    f.type = form.cbType->currentText();
    f.window = form.cbFenetre->currentText();
    f.reference = form.ReferenceText();
    return f;
}

} // namespace norv::app
