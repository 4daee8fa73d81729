/*
 * Lets the user compose a report page by dragging thumbnails onto the cells of a small drawn
 * sheet, then renders, prints or attaches it. A drag carries the element's number as text; the
 * cell under it asks CanDrop and Drop, which pass to Prints, the holder of the placements, and
 * Prints reports back through Moved, where the thumbnail widgets follow. Prints exists only from
 * FormShow on, which also gives Print the callbacks into this window. The print mode and the type
 * of the current measurement decide which palettes show. Before printing, chooseMeasures settles
 * First and Second.
 */
#include "app/pages/rapport/pizza.h"

#include "app/core/define.h"
#include "app/core/graphsource.h"
#include "app/core/mesures.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/adddocument.h"
#include "app/reports/choixmes.h"
#include "app/reports/composerpicture.h"
#include "app/reports/pizzareport.h"
#include "app/reports/print.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/tools/fft/infosfft.h"
#include "app/tools/fft/picsfft.h"
#include "app/widgets/filedial.h"
#include "app/widgets/stringgrid.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDrag>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {

// A row with boxes is 17 pixels taller than a plain one: the 16 of the check box and the pixel
// above it.
constexpr int kStride = 75, kRowPlain = 55, kRowBoxed = 72, kColumns = 4;

void message(const QString& text, ui::Icon icon = ui::Icon::Information)
{
    ui::messageBox(text, QApplication::applicationName(), ui::Buttons::Ok, icon);
}

// A thumbnail drawn from its hint, for the elements without a picture of their own.
QPixmap hintPicture(const QString& hint, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF1, 0xE8));
    QPainter p(&image);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // An outline drawn with a one-pixel pen covers one pixel more than the size given, hence the
    // minus one that keeps the right and bottom edges inside the image.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    QFont f = p.font();
    // A thumbnail 140 wide gets the 8.5 point text, one 70 wide the 7 point text.
    f.setPointSizeF(size.width() > 100 ? 8.5 : 7);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(2, 2), size - QSize(4, 4)), Qt::AlignCenter | Qt::TextWordWrap, hint);
    return QPixmap::fromImage(image);
}

} // namespace

QString LimitNoteLines(const QString& text, int lines)
{
    // A final line break counts as opening a line: "a\n" splits into two. With a limit of 2,
    // "a\nb\nc" comes back as "a\nb".
    QStringList all = text.split('\n');
    if (all.size() <= lines)
        return text;
    all = all.mid(0, lines);
    return all.join('\n');
}

// Thumbnails.

TComposerThumb::TComposerThumb(int tag, QWidget* parent) : QLabel(parent), Tag(tag)
{
    setObjectName(tag <= 6 ? QStringLiteral("imgPhoto%1").arg(tag) : QStringLiteral("Im%1").arg(tag));
    setFrameShape(QFrame::NoFrame);
    // The tooltip is also the text setThumbPicture draws when the element has no picture file.
    setToolTip(QString::fromUtf8(ComposerElement(tag).hint));
    // A placed thumbnail covers its cell, so it must take drags itself and hand them on through
    // forward.
    setAcceptDrops(true);
}

bool TComposerThumb::forward(QDropEvent* event)
{
    // Only the sheet has cells as direct children; over a palette the search finds none and the
    // drag is refused.
    QWidget* page = parentWidget();
    if (!page)
        return false;
    // The position goes from thumbnail to parent to cell. A point (10, 5) in a thumbnail at (23,
    // 110) is (33, 115) on the parent, and is then counted from the cell's own corner.
    const QPoint at = mapToParent(event->position().toPoint());
    // Straight to the cell: the application would send a drag's move or drop to the drag's target only.
    for (TComposerCell* cell : page->findChildren<TComposerCell*>(Qt::FindDirectChildrenOnly)) {
        if (!cell->geometry().contains(at))
            continue;
        const QPointF local = cell->mapFromParent(QPointF(at));
        if (event->type() == QEvent::Drop) {
            QDropEvent drop(local, event->possibleActions(), event->mimeData(), event->buttons(), event->modifiers());
            // The copy starts refused, so the result is true only when the cell itself accepts it.
            drop.ignore();
            // The event method is protected in the widget classes but public in QObject; the call
            // is virtual, so the cell's own handling still runs.
            static_cast<QObject*>(cell)->event(&drop);
            return drop.isAccepted();
        }
        QDragMoveEvent move(local.toPoint(), event->possibleActions(), event->mimeData(), event->buttons(), event->modifiers());
        move.ignore();
        static_cast<QObject*>(cell)->event(&move);
        return move.isAccepted();
    }
    return false;
}

void TComposerThumb::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken whatever lies beneath, or the moves over the thumbnail would not come.
    if (event->mimeData() && event->mimeData()->hasFormat(kComposerMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TComposerThumb::dragMoveEvent(QDragMoveEvent* event)
{
    // The cell is asked again on each move, as the pointer may pass to another cell under the same
    // thumbnail.
    if (forward(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TComposerThumb::dropEvent(QDropEvent* event)
{
    if (forward(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TComposerThumb::mousePressEvent(QMouseEvent* event)
{
    // A right press is only reported and never starts a drag.
    if (event->button() == Qt::RightButton) {
        if (RightPressed)
            RightPressed(*this);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    auto* data = new QMimeData;
    // The number travels as decimal text, "23" for element 23, and idOf reads it back. The drag
    // takes ownership of the mime data.
    data->setData(kComposerMime, QByteArray::number(Tag));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!pixmap().isNull())
        drag->setPixmap(pixmap().scaled(70, 50, Qt::KeepAspectRatio));
    // The call returns only when the drag has ended; the placement has been made by then in the
    // cell's drop handler.
    drag->exec(Qt::MoveAction);
}

// Cells.

TComposerCell::TComposerCell(int tag, QWidget* parent) : QLabel(parent), Tag(tag)
{
    setObjectName(QStringLiteral("cadre%1").arg(tag));
    setAcceptDrops(true);
}

int TComposerCell::idOf(const QMimeData* data) const
{
    if (!data || !data->hasFormat(kComposerMime))
        return -1;
    // Text that is not a number gives -1 like a foreign format. The callers ask for an id above 0,
    // so a 0 is refused as well.
    bool ok = false;
    const int id = data->data(kComposerMime).toInt(&ok);
    return ok ? id : -1;
}

void TComposerCell::dragEnterEvent(QDragEnterEvent* event)
{
    const int id = idOf(event->mimeData());
    // A cell whose Accepts is not set takes nothing.
    if (id > 0 && Accepts && Accepts(Tag, id))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TComposerCell::dragMoveEvent(QDragMoveEvent* event)
{
    const int id = idOf(event->mimeData());
    if (id > 0 && Accepts && Accepts(Tag, id))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TComposerCell::dropEvent(QDropEvent* event)
{
    const int id = idOf(event->mimeData());
    // Tested again at the drop, because a drop forwarded by a thumbnail reaches this cell without
    // a drag enter of its own.
    if (id <= 0 || !Accepts || !Accepts(Tag, id)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (Dropped)
        Dropped(Tag, id);
}

void TComposerCell::contextMenuEvent(QContextMenuEvent* event)
{
    if (MenuAsked)
        MenuAsked(Tag, event->globalPos());
}

// The note.

TPersoNoteMemo::TPersoNoteMemo(QWidget* parent) : QPlainTextEdit(parent) { setObjectName("MemoNotePerso"); }

void TPersoNoteMemo::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter is swallowed once the note has 14 lines; at 13 it still opens the fourteenth.
    if (enter && document()->blockCount() > 13)
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void TPersoNoteMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The pasted text joins the note, and the whole is cut at the note's last line.
    QTextCursor c = textCursor();
    // What lies on either side of the selection is kept, so the paste replaces the selected text.
    // With no selection both parts meet at the cursor.
    const QString before = toPlainText().left(c.selectionStart());
    const QString after = toPlainText().mid(c.selectionEnd());
    QString pasted = source->text();
    // The pairs go first: replacing single '\r' first would turn each "\r\n" into two line breaks.
    pasted.replace(QLatin1String("\r\n"), "\n").replace('\r', '\n');
    const QString whole = LimitNoteLines(before + pasted + after);
    // Replacing the whole text also clears the undo history and resets the cursor, which is why
    // the cursor is set again below.
    setPlainText(whole);
    c = textCursor();
    // The cursor goes after the pasted text, or to the end if the cut fell before that. With 10
    // characters before, 20 pasted and 25 kept, it lands at 25.
    c.setPosition(int(std::min<qsizetype>(before.size() + pasted.size(), whole.size())));
    setTextCursor(c);
}

// The window.

TfmPizza::TfmPizza(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmPizza");
    auto* row = new QHBoxLayout(this);
    // Comes before the layout below, which needs P_Feuille to exist.
    buildPage();
    auto* left = new QVBoxLayout;
    left->addWidget(P_Feuille);
    lGlisse = new QLabel("Faites glisser les éléments sur les cases du rapport.", this);
    lGlisse->setObjectName("lGlisse");
    lGlisse->setWordWrap(true);
    left->addWidget(lGlisse);
    left->addStretch();
    row->addLayout(left);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* host = new QWidget;
    buildPalettes(host);
    scroll->setWidget(host);
    row->addWidget(scroll, 1);

    PopImRapport = new QMenu(this);
    PopImRapport->setObjectName("PopImRapport");
    // The lambda reads popupId_ at the click, so thumbRight has to set it before it opens the
    // menu. popupSlot_ works the same way for the cell menu.
    PopEffaceClip = PopImRapport->addAction("Supprimer", this, [this] { PopEffaceClipClick(popupId_); });
    PopEditeClip = PopImRapport->addAction("Editer la note perso", this, [this] { PopEditeClipClick(); });
    PopCadreRapport = new QMenu(this);
    PopCadreRapport->setObjectName("PopCadreRapport");
    PopCadreRapport->addAction("Charger une image", this, [this] { PopImageClipClick(popupSlot_); });

    // Dialogs and output go through these function members, so they can be replaced without
    // touching the methods that call them.
    RunDialog = [](TFileDial& d) { return d.Execute(); };
    Choose = [](TfmChoixMes& chooser, const std::array<ChoixMesEntry, 5>& entries) { return chooser.Choose(entries); };
    Deliver = [this](Report& r) {
        if (Print)
            Print->Deliver(r, window());
    };
    PrintDirect = [](Report& r) {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(r, printer);
        // Qualified because the window's own PrintReport, which takes no argument, would hide the
        // free function.
        norv::app::PrintReport(r, printer);
    };
    Print = F_Print;
    ApplyFormStyle(this);
}

TfmPizza::~TfmPizza()
{
    // Both callbacks hold this window's address, and Print can go on living after it; left in
    // place they would call into a destroyed window.
    if (Print) {
        Print->RenderComposer = nullptr;
        Print->ComposerFacts = nullptr;
    }
}

void TfmPizza::buildPage()
{
    P_Feuille = new QWidget(this);
    P_Feuille->setObjectName("P_Feuille");
    P_Feuille->setFixedSize(330, 440);
    auto* shPage = new QFrame(P_Feuille);
    shPage->setObjectName("shPage");
    shPage->setGeometry(10, 10, 308, 420);
    shPage->setFrameShape(QFrame::Box);
    shPage->setAutoFillBackground(true);
    QPalette white = shPage->palette();
    white.setColor(QPalette::Window, Qt::white);
    shPage->setPalette(white);
    imgCab = new QLabel("En-tête du cabinet", P_Feuille);
    imgCab->setObjectName("imgCab");
    imgCab->setGeometry(23, 20, 281, 40);
    imgPat = new QLabel("Fiche patient", P_Feuille);
    imgPat->setObjectName("imgPat");
    imgPat->setGeometry(23, 65, 281, 40);
    for (QLabel* l : {imgCab, imgPat}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
    }
    for (int s = 0; s < kComposerSlots; ++s) {
        const QRect cell(TPrints::SlotPos[std::size_t(s)], QSize(140, 100));
        // The frame only draws the outline. The cell made after it on the same rectangle lies on
        // top and receives the drags.
        sh[std::size_t(s)] = new QFrame(P_Feuille);
        sh[std::size_t(s)]->setObjectName(QStringLiteral("sh%1").arg(s));
        sh[std::size_t(s)]->setFrameShape(QFrame::Box);
        sh[std::size_t(s)]->setGeometry(cell);
        auto* c = new TComposerCell(s, P_Feuille);
        c->setGeometry(cell);
        // The lambdas reach Prints at the time of the event, so the cells can be built before
        // FormShow creates it.
        c->Accepts = [this](int slot, int id) { return CanDrop(slot, id); };
        c->Dropped = [this](int slot, int id) { Drop(slot, id); };
        c->MenuAsked = [this](int slot, QPoint global) {
            // The menu only loads a picture, so it is offered on free cells alone.
            if (!Prints || Prints->Occupant(slot))
                return;
            popupSlot_ = slot;
            PopCadreRapport->popup(global);
        };
        cadre[std::size_t(s)] = c;
    }
    cbStrech = new QCheckBox("Ajuster les photos", P_Feuille);
    cbStrech->setObjectName("cbStrech");
    cbStrech->setGeometry(23, 418, 200, 18);

    // Created after the cells, so it lies over them when shown.
    panPerso = new QWidget(P_Feuille);
    panPerso->setObjectName("panPerso");
    panPerso->setGeometry(20, 110, 290, 260);
    panPerso->setAutoFillBackground(true);
    auto* note = new QVBoxLayout(panPerso);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel("Tapez votre note personnelle ici !", panPerso), 1);
    btCloseNote = new QToolButton(panPerso);
    btCloseNote->setObjectName("btCloseNote");
    btCloseNote->setText("X");
    connect(btCloseNote, &QToolButton::clicked, this, [this] { btCloseNoteClick(); });
    head->addWidget(btCloseNote);
    note->addLayout(head);
    MemoNotePerso = new TPersoNoteMemo(panPerso);
    note->addWidget(MemoNotePerso);
    panPerso->hide();
}

void TfmPizza::buildPalettes(QWidget* host)
{
    auto* col = new QVBoxLayout(host);
    auto panel = [&](const char* name, const QString& title, QWidget* parent = nullptr) {
        auto* w = new QWidget(parent);
        w->setObjectName(name);
        if (!title.isEmpty()) {
            auto* t = new QLabel(title, w);
            t->setGeometry(4, 0, 300, 16);
            QFont f = t->font();
            f.setBold(true);
            t->setFont(f);
        }
        return w;
    };
    // Lays ids out in rows of four from `top`; a wide thumbnail takes two columns. Returns the height.
    auto lay = [&](QWidget* w, std::initializer_list<int> ids, int top, bool boxes) {
        int c = 0, r = 0, rowHeight = boxes ? kRowBoxed : kRowPlain, bottom = top;
        for (int id : ids) {
            const QSize size = ThumbnailSize(id);
            // A thumbnail wider than 70 takes two columns. When three of the four are filled, 3 +
            // 2 exceeds 4 and it opens the next row.
            const int span = size.width() > 70 ? 2 : 1;
            if (c + span > kColumns) {
                c = 0;
                ++r;
            }
            const QPoint at(5 + c * kStride, top + r * rowHeight);
            auto* t = new TComposerThumb(id, w);
            t->setGeometry(QRect(at, size));
            t->setScaledContents(true);
            t->RightPressed = [this](TComposerThumb& thumb) { thumbRight(thumb); };
            Im[std::size_t(id)] = t;
            // Needs the thumbnail already entered in Im and given its geometry: the picture is
            // found by id and drawn to the widget's size.
            setThumbPicture(id);
            if (boxes && id >= 7 && id <= 18) {
                auto* b = new QCheckBox(w);
                b->setObjectName(QStringLiteral("cbIm%1").arg(id));
                b->setGeometry(at.x() + 25, at.y() + size.height() + 1, 20, 16);
                b->setToolTip("Cocher pour pleine largeur");
                // Before FormShow there is no Prints to tell; a box ticked earlier is read there
                // when Prints is made.
                connect(b, &QCheckBox::toggled, this, [this, id](bool on) {
                    if (Prints)
                        Prints->FullWidth[std::size_t(id)] = on;
                });
                cbIm[std::size_t(id)] = b;
            }
            // Thumbnails of one row may differ in height, so the lowest bottom edge so far is
            // kept.
            bottom = std::max(bottom, at.y() + (boxes ? kRowBoxed : size.height() + 5));
            c += span;
        }
        w->setMinimumSize(5 + kColumns * kStride, bottom);
        return bottom;
    };

    P_Pizza1 = panel("P_Pizza1", "Empreintes");
    const int prints = lay(P_Pizza1, {7, 8, 9, 10}, 18, true);
    lCoche = new QLabel("Cocher pour pleine largeur", P_Pizza1);
    lCoche->setObjectName("lCoche");
    lCoche->setGeometry(5, prints, 300, 16);
    // The photos wait hidden in the first palette until one is loaded, and come back there.
    P_Pizza1->setMinimumHeight(prints + 20 + 2 * kRowPlain);
    // Ids 1 to 4 fill the first row and 5 and 6 the second: id 5 gives column 4 % 4 = 0 and row 4
    // / 4 = 1. No picture is set, since LoadPhoto brings it.
    for (int id = 1; id <= 6; ++id) {
        auto* t = new TComposerThumb(id, P_Pizza1);
        t->setGeometry(QRect(QPoint(5 + (id - 1) % 4 * kStride, prints + 20 + (id - 1) / 4 * kRowPlain),
                             ThumbnailSize(id)));
        t->setScaledContents(true);
        t->RightPressed = [this](TComposerThumb& thumb) { thumbRight(thumb); };
        t->hide();
        Im[std::size_t(id)] = t;
    }
    P_Pied_Dyn = panel("P_Pied_Dyn", "Pied droit");
    lay(P_Pied_Dyn, {11, 12, 13, 14, 15, 16}, 18, true);
    P_Pied_Dyn2 = panel("P_Pied_Dyn2", "Pied gauche");
    lay(P_Pied_Dyn2, {17, 18}, 18, true);
    P_Res_Unitaire = panel("P_Res_Unitaire", "Notes");
    const int notes = lay(P_Res_Unitaire, {19, 20, 21}, 18, false);
    auto* res = new QLabel("Résultats", P_Res_Unitaire);
    res->setGeometry(4, notes, 200, 16);
    const int results = lay(P_Res_Unitaire, {22}, notes + 18, false);
    // Lies over the results palette at x = 75, just right of thumbnail 22, which starts at 5 and
    // is cut to 70 wide by LoadThumbnails whenever this panel shows.
    P_Res_Dyn = panel("P_Res_Dyn", {}, P_Res_Unitaire);
    P_Res_Dyn->setGeometry(75, notes + 18, 80, 55);
    lay(P_Res_Dyn, {25}, 0, false);
    P_Res_Unitaire->setMinimumHeight(results);
    P_2_Res = panel("P_2_Res", "Résultats 2 mesures");
    lay(P_2_Res, {26}, 18, false);
    P_Pizza2 = panel("P_Pizza2", "Note personnelle");
    auto* hint = new QLabel("Faites glisser sur le rapport puis cliquez avec le bouton droit pour éditer", P_Pizza2);
    hint->setWordWrap(true);
    hint->setGeometry(4, 16, 300, 34);
    lay(P_Pizza2, {23, 24}, 54, false);
    lGraphes = new QLabel("Graphes", host);
    lGraphes->setObjectName("lGraphes");
    P_Graph_Dyn = panel("P_Graph_Dyn", {});
    lay(P_Graph_Dyn, {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 65, 66, 67}, 0, false);
    P_Graph_Post = panel("P_Graph_Post", {});
    lay(P_Graph_Post, {59, 60, 61, 62}, 0, false);
    P_Graph_Dravo = panel("P_Graph_Dravo", {});
    const int dravo = lay(P_Graph_Dravo, {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}, 0, false);
    // A child of the graph palette, so it disappears with it. The palette's minimum height is then
    // raised by 55, as its own layout does not count this panel.
    P_Res_Dravo = panel("P_Res_Dravo", {}, P_Graph_Dravo);
    P_Res_Dravo->setGeometry(0, dravo, 5 + kColumns * kStride, 55);
    lay(P_Res_Dravo, {63, 64}, 0, false);
    P_Graph_Dravo->setMinimumHeight(dravo + 55);

    // P_Res_Dyn and P_Res_Dravo are left out of the column because they sit inside other palettes
    // at fixed places.
    for (QWidget* w : {P_Pizza1, P_Pied_Dyn, P_Pied_Dyn2, P_Res_Unitaire, P_2_Res, P_Pizza2,
                       static_cast<QWidget*>(lGraphes), P_Graph_Dyn, P_Graph_Post, P_Graph_Dravo})
        col->addWidget(w);
    col->addStretch();
    // These depend on the measurement or the mode, and stay hidden until LoadThumbnails or SetMode
    // shows them.
    for (QWidget* w : {P_Pied_Dyn, P_Pied_Dyn2, P_Graph_Dyn, P_Res_Dyn, P_Graph_Post, P_Graph_Dravo, P_2_Res})
        w->hide();
}

void TfmPizza::setThumbPicture(int id)
{
    TComposerThumb* t = Im[std::size_t(id)];
    if (!t || id <= 6)
        return;
    static const char* files[4] = {"normal", "iso", "contour", "3d"};
    if (id >= 7 && id <= 10) {
        // Element 8 reads "isog.jpg" for a 'D' measurement and "iso.jpg" otherwise. A file that
        // does not load falls through to the drawn hint.
        const QString file = AppDir + "pepites/" + files[id - 7] + (Kind() == 'D' ? "g" : "") + ".jpg";
        const QImage image(file);
        if (!image.isNull()) {
            t->setPixmap(QPixmap::fromImage(image));
            return;
        }
    }
    t->setPixmap(hintPicture(t->toolTip(), t->size()));
}

QWidget* TfmPizza::homePanel(int id) const
{
    switch (ComposerElement(id).panel) {
    case TComposerPanel::Form:
    case TComposerPanel::Pizza1: return P_Pizza1;
    case TComposerPanel::Pizza2: return P_Pizza2;
    case TComposerPanel::PiedDyn: return P_Pied_Dyn;
    case TComposerPanel::PiedDyn2: return P_Pied_Dyn2;
    case TComposerPanel::ResUnitaire: return P_Res_Unitaire;
    case TComposerPanel::ResDyn: return P_Res_Dyn;
    case TComposerPanel::Res2: return P_2_Res;
    case TComposerPanel::GraphDravo: return P_Graph_Dravo;
    case TComposerPanel::GraphDyn: return P_Graph_Dyn;
    case TComposerPanel::GraphPost: return P_Graph_Post;
    case TComposerPanel::ResDravo: return P_Res_Dravo;
    }
    // Reached only for a value outside the panels listed above.
    return P_Pizza1;
}

void TfmPizza::FormShow()
{
    // The set-up runs once; later shows keep the report as the user left it.
    if (Prints)
        return;
    if (!Print) // the report module may come after the window
        Print = F_Print;
    std::array<QPoint, kComposerElements> park;
    std::array<QSize, kComposerElements> sizes;
    // Ids count from 1 and the arrays from 0. The places are taken while every thumbnail still
    // rests in its palette, since they are where it returns to.
    for (int id = 1; id <= kComposerElements; ++id) {
        park[std::size_t(id - 1)] = Im[std::size_t(id)]->pos();
        sizes[std::size_t(id - 1)] = Im[std::size_t(id)]->size();
    }
    Prints = std::make_unique<TPrints>(park, sizes);
    Prints->SettingsFile = AppDir + IniName;
    Prints->Width22 = Im[22]->width();
    for (int id = 7; id <= 18; ++id)
        Prints->FullWidth[std::size_t(id)] = cbIm[std::size_t(id)]->isChecked();
    // Set before SetMode below, whose ApplyMode may already change the placements.
    Prints->Moved = [this](const TclPrint& e) { moved(e); };
    if (Print) {
        Print->RenderComposer = [this](int v) { renderComposer(v); };
        Print->ComposerFacts = [this](PizzaFacts& f) { AddFacts(f); };
    }
    const int mode = Print ? Print->ReportMode : 0;
    // A mode outside 0 to 3 checks the first button; a button not provided is skipped.
    if (B_Mode[std::size_t(mode >= 0 && mode <= 3 ? mode : 0)])
        B_Mode[std::size_t(mode >= 0 && mode <= 3 ? mode : 0)]->setChecked(true);
    SetMode(mode);
}

void TfmPizza::moved(const TclPrint& e)
{
    TComposerThumb* t = Im[std::size_t(e.Kind)];
    if (!t)
        return;
    QWidget* parent = e.OnPage() ? P_Feuille : homePanel(e.Kind);
    // Changing the parent hides a widget, so each branch below has to show it again where it is
    // wanted.
    if (t->parentWidget() != parent)
        t->setParent(parent);
    t->setGeometry(QRect(e.Pos, e.Size));
    if (e.OnPage()) {
        // Raised above the cell and its frame, which would otherwise cover it.
        t->raise();
        // The hint is drawn to the widget's size, so it is drawn again after the resize. A photo
        // keeps the picture LoadPhoto gave it.
        if (e.Kind > 6)
            setThumbPicture(e.Kind);
        t->show();
    } else if (e.Kind > 6) {
        // Only the palette elements come back into view; a photo taken off the page stays hidden
        // until it is loaded again.
        setThumbPicture(e.Kind);
        t->show();
    }
    syncBoxes();
}

void TfmPizza::syncBoxes()
{
    if (!Prints)
        return;
    for (int id = 7; id <= 18; ++id)
        cbIm[std::size_t(id)]->setEnabled(Prints->FullWidthEnabled[std::size_t(id)]);
}

char TfmPizza::Kind() const
{
    // Returns 0 when no measurement is current or its slot is not loaded, so comparisons with a
    // type letter simply fail.
    if (!Mesures || Mesures->CurSlot < 1 || Mesures->CurSlot > 4)
        return 0;
    const auto& s = Mesures->Slots[std::size_t(Mesures->CurSlot)];
    return s.Handle > 0 ? s.TypeMes : 0;
}

PrintSlots TfmPizza::loaded() const { return Mesures ? SlotsOf(*Mesures) : PrintSlots{}; }

void TfmPizza::LoadThumbnails()
{
    const char k = Kind();
    lGraphes->setVisible(k != 'S');
    for (QWidget* w : {P_Pied_Dyn, P_Pied_Dyn2, P_Graph_Dyn, P_Res_Dyn})
        w->setVisible(k == 'D');
    P_Graph_Post->setVisible(k == 'P');
    P_Graph_Dravo->setVisible(k == 'C');
    // The picture files differ with the measurement type, so those at rest are redrawn; one on the
    // page keeps what it shows.
    for (int id = 7; id <= 10; ++id)
        if (!Prints || !Prints->GetElement(id)->OnPage())
            setThumbPicture(id);
    // Beside the right foot's results, 22 holds the left foot's.
    TComposerThumb* r22 = Im[22];
    const bool inPalette = !Prints || !Prints->GetElement(22)->OnPage();
    if (inPalette) {
        // Half as wide for 'D', to leave room for P_Res_Dyn beside it.
        r22->resize(k == 'D' ? 70 : 140, 50);
        r22->setToolTip(k == 'D' ? QStringLiteral("Résultats PG") : QStringLiteral("Résultats"));
        setThumbPicture(22);
        if (Prints) {
            // Prints took the sizes in FormShow and must learn the new one, or the element would
            // come back to the palette at its old width.
            Prints->Width22 = r22->width();
            Prints->GetElement(22)->Size = r22->size();
        }
    }
    // The two-measurement results replace the single ones only for 'C' in mode 2. In mode 3, and
    // in mode 2 with another type, neither is shown.
    const bool twoRes = k == 'C' && Mode == 2;
    P_2_Res->setVisible(twoRes);
    P_Res_Unitaire->setVisible(!twoRes && Mode <= 1);
    P_Res_Dravo->setVisible(!twoRes && Mode <= 1);
}

void TfmPizza::SetMode(int mode)
{
    Mode = mode;
    // A true result means placed elements had to change to fit the mode, and the user is told.
    if (Prints && Prints->ApplyMode(mode))
        message("Le modèle du rapport a été modifié car il était incompatible avec le mode impression choisi.");
    // Kept in Print as well, from where FormShow takes the starting mode.
    if (Print)
        Print->ReportMode = std::int16_t(mode);
    P_Res_Unitaire->setVisible(mode <= 1);
    // Asks for the hidden flag and not for visibility, since a widget whose window is not yet
    // shown counts as not visible even when it is meant to appear.
    P_Res_Dravo->setVisible(!P_Graph_Dravo->isHidden() && !P_Res_Unitaire->isHidden());
    P_2_Res->setVisible(mode == 2 && Kind() == 'C');
}

bool TfmPizza::CanDrop(int slot, int id) { return Prints && Prints->CanPlace(slot, id); }

void TfmPizza::Drop(int slot, int id)
{
    if (!Prints)
        return;
    // The thumbnail is not moved here; the change comes back through the Moved callback.
    Prints->Place(slot, id);
}

void TfmPizza::thumbRight(TComposerThumb& t)
{
    const bool placed = Prints && Prints->GetElement(t.Tag) && Prints->GetElement(t.Tag)->OnPage();
    // Off the page there is nothing to remove, so no menu opens; for 23 and 24 the press toggles
    // the note panel instead.
    if (!placed) {
        if (t.Tag == 23 || t.Tag == 24)
            panPerso->setVisible(panPerso->isHidden());
        return;
    }
    // Set before the popup, which returns at once; the chosen action reads it later.
    popupId_ = t.Tag;
    PopEditeClip->setVisible(t.Tag == 23 || t.Tag == 24);
    PopImRapport->popup(QCursor::pos());
}

void TfmPizza::PopEffaceClipClick(int id)
{
    if (!Prints || id < 1 || id > kComposerElements)
        return;
    Prints->UnplaceElement(id);
    if (id <= 6)
        Im[std::size_t(id)]->hide();
}

bool TfmPizza::LoadPhoto(int slot, const QString& fileName)
{
    if (!Prints || Prints->Occupant(slot))
        return false;
    TComposerThumb* photo = nullptr;
    // Takes the lowest-numbered photo not on the page; the loop stops as soon as one is found.
    for (int id = 1; id <= 6 && !photo; ++id)
        if (!Prints->GetElement(id)->OnPage())
            photo = Im[std::size_t(id)];
    if (!photo) {
        message("Six photos au plus peuvent être placées sur le rapport.");
        return false;
    }
    QImageReader reader(fileName);
    // Turns the picture as its stored orientation says, so a photo taken upright does not come out
    // lying down.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        message(QStringLiteral("L'image « %1 » n'a pas pu être lue.").arg(fileName), ui::Icon::Warning);
        return false;
    }
    // The image is kept at full size here for PagePainter::Photo; the pixmap set below is only the
    // small copy for the screen.
    photo->setProperty("photo", image);
    // Kept in proportion inside the cell's shape unless the photos are to fill it.
    QImage shown = image.scaled(140, 100, cbStrech->isChecked() ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
    // A photo of another shape is centred on a white cell. A square one scales to 100 x 100 and
    // starts at x = (140 - 100) / 2 = 20, y = 0.
    if (shown.size() != QSize(140, 100)) {
        QImage cell(140, 100, QImage::Format_RGB32);
        cell.fill(Qt::white);
        QPainter p(&cell);
        p.drawImage((140 - shown.width()) / 2, (100 - shown.height()) / 2, shown);
        shown = cell;
    }
    photo->setScaledContents(true);
    photo->setPixmap(QPixmap::fromImage(shown));
    // Placed last, so the thumbnail already has its picture when Moved brings it onto the page.
    Prints->Place(slot, photo->Tag);
    return true;
}

void TfmPizza::PopImageClipClick(int slot)
{
    TFileDial d(TFileDial::Mode::Open, "Ouvrir une image");
    d.Filter = "Tout (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp;|JPEG Image File (*.jpg)|*.jpg|JPEG Image File "
               "(*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp";
    d.InitialDir = MyDocsDir;
    const QString file = RunDialog(d);
    if (!file.isEmpty())
        LoadPhoto(slot, file);
}

void TfmPizza::PopEditeClipClick() { panPerso->show(); }

void TfmPizza::btCloseNoteClick() { panPerso->hide(); }

void TfmPizza::ClearReport()
{
    if (!Prints)
        return;
    Prints->UnplaceAll();
    // With nothing left on the page, no placement holds a full-width box any more.
    for (int id = 7; id <= 18; ++id)
        cbIm[std::size_t(id)]->setEnabled(true);
    for (int id = 1; id <= 6; ++id)
        Im[std::size_t(id)]->hide();
}

namespace {
// The template dialog's extension and filter for the kind and mode; false when the kind has none.
bool templateDialog(TFileDial& d, char kind, int mode, bool save)
{
    // The dialog may be the one shared through F_Data, so a name left from an earlier use is
    // cleared.
    d.FileName.clear();
    d.InitialDir = DocsDir;
    // These two modes have their own templates whatever the measurement type; mode 2 filters on
    // "*.CouRpt2".
    if (mode == 2 || mode == 3) {
        d.Filter = QStringLiteral("Modèle de rapport Couplage (*.CouRpt%1)|*.CouRpt%1").arg(mode);
        d.DefaultExt = (save ? QStringLiteral("CouRpt%1") : QStringLiteral("rpt%1")).arg(mode);
        return true;
    }
    const QString ext = TemplateExtension(kind, mode);
    // No extension means no template for this type and mode, and the caller stops before any
    // dialog opens.
    if (ext.isEmpty())
        return false;
    const char* name = kind == 'S' ? "Statique" : kind == 'D' ? "Dynamique" : kind == 'P' ? "Posturo" : "Couplage";
    d.DefaultExt = ext;
    d.Filter = QStringLiteral("Modèle de rapport %1 (*.%2)|*.%2").arg(QLatin1String(name), ext);
    return true;
}
} // namespace

void TfmPizza::SaveTemplate()
{
    if (!Prints)
        return;
    TFileDial local(TFileDial::Mode::Save, "Enregistrer sous");
    // The data module's dialog is used when there is one; the local one stands in otherwise.
    TFileDial& d = F_Data ? F_Data->SaveDial : local;
    if (!templateDialog(d, Kind(), Mode, true))
        return;
    const QString file = RunDialog(d);
    if (file.isEmpty())
        return;
    QString why;
    if (!Prints->SaveTemplate(file, Mode, &why))
        message(why, ui::Icon::Warning);
}

void TfmPizza::LoadTemplate()
{
    if (!Prints)
        return;
    TFileDial local(TFileDial::Mode::Open, "Ouvrir");
    TFileDial& d = F_Data ? F_Data->OpenDial : local;
    if (!templateDialog(d, Kind(), Mode, false))
        return;
    // A template that does not suit the mode brings the dialog back; cancelling it leaves the
    // report as it was.
    for (;;) {
        const QString file = RunDialog(d);
        if (file.isEmpty())
            return;
        if (Prints->TemplateRefused(file, Mode)) {
            message("Le mode impression et le modèle de rapport choisi sont incompatibles.");
            continue;
        }
        // Goes in as the current mode and may come back changed; the comparison below then
        // switches the window to it.
        int mode = Mode;
        const TTemplateLoad r = Prints->LoadTemplate(file, &mode);
        for (int id = 7; id <= 18; ++id) {
            // The boxes copy Prints here, so their signals are held back to keep the toggled
            // handler from writing to Prints in turn.
            const QSignalBlocker quiet(cbIm[std::size_t(id)]);
            cbIm[std::size_t(id)]->setChecked(Prints->FullWidth[std::size_t(id)]);
        }
        syncBoxes();
        // A failed load shows its error; one that succeeded in part lists the elements left out.
        if (!r.ok)
            message(r.error, ui::Icon::Warning);
        else if (!r.skipped.isEmpty())
            message("Certains éléments du modèle n'ont pas été placés :\n" + r.skipped.join('\n'), ui::Icon::Warning);
        if (mode != Mode)
            SetMode(mode);
        return;
    }
}

namespace {

// What the composer's rendering asks of the other views.
class PagePainter : public TComposerPainter {
public:
    PagePainter(TfmPizza& form, const PrintSlots& loaded, int onlySlots)
        : form_(form), loaded_(loaded), only_(onlySlots)
    {
    }
    QImage Photo(int id) override
    {
        // The full-size image stored by LoadPhoto, or a null image when none was loaded.
        return form_.Im[std::size_t(id)]->property("photo").value<QImage>();
    }
    std::pair<QImage, QImage> Charts(const TChartElement& c, int measureSlot, QSize size) override
    {
        if (!form_.Graphs)
            return {};
        return form_.Graphs->ComposerCharts(c.chart, c.quantity, measureSlot, only_, size);
    }
    QImage Footprint(int id, int measureSlot) override
    {
        if (!form_.Print || !form_.Print->Library)
            return {};
        // A copy, so choosing another slot for one footprint does not affect the next.
        PrintSlots at = loaded_;
        // When every measurement is asked for, the footprint is that of the current slot.
        int slot = measureSlot == kEveryMeasure ? at.curSlot : measureSlot;
        // The second dynamic measurement holds slots 3 and 4.
        if (at.current().type == 'D' && slot == 2)
            slot = 3;
        at.curSlot = slot;
        return FootprintElementPicture(id, at, *form_.Print->Library, QSize(512, 512));
    }
    QImage View3D(int, int) override
    {
        return form_.Print && form_.Print->Picture3D ? form_.Print->Picture3D(QSize(512, 512)) : QImage();
    }

private:
    TfmPizza& form_;
    PrintSlots loaded_;
    int only_;
};

} // namespace

void TfmPizza::renderComposer(int measureSlot)
{
    if (!Prints || !Print)
        return;
    int only = 0;
    if (Mode == 2)
        only = (First ? 1 << First : 0) | (Second ? 1 << Second : 0);
    // One bit for each chosen slot: First 1 and Second 3 give 2 | 8 = 10. A choice of 0 adds no
    // bit, and outside mode 2 the mask stays 0.
    PagePainter painter(*this, loaded(), only);
    Prints->RenderAll(measureSlot, painter, {Print->ComposerKind, Print->ComposerBitmap});
}

void TfmPizza::AddFacts(PizzaFacts& f) const
{
    if (Prints)
        f.fullWidth = Prints->FullWidth;
    f.stretchPhotos = cbStrech->isChecked();
    f.note = MemoNotePerso->toPlainText();
    f.first = First;
    f.second = Second;
    if (Graphs) {
        const auto [type, window] = Graphs->SpectrumChoice();
        f.fftType = type;
        f.fftWindow = window;
        if (Kind() == 'C')
            f.reference = Graphs->ReferenceText();
    }
    // The lambda below is stored in the facts and captures only this pointer, so it does not
    // depend on the window.
    TMesures* mesures = Mesures;
    f.fft = [mesures](int v) {
        PizzaFft g;
        // Copies a grid's text row by row, so the result no longer depends on the widget; a
        // missing grid gives an empty list.
        auto rows = [](const TStringGrid* grid) {
            QList<QStringList> out;
            if (!grid)
                return out;
            for (int r = 0; r < grid->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->columnCount(); ++c)
                    cells << grid->Cell(c, r);
                out << cells;
            }
            return out;
        };
        if (v < 1 || v > 4)
            return g;
        // The tool window serves as the calculator. It needs its measurements attached first, then
        // AfficheInfos run for this one slot, before its grids are read.
        if (fmInfosFFT) {
            if (!fmInfosFFT->Mesures)
                fmInfosFFT->Attach(mesures);
            fmInfosFFT->AfficheInfos(v, v);
            g.bandsX = rows(fmInfosFFT->GridX(v));
            g.bandsY = rows(fmInfosFFT->GridY(v));
        }
        if (fmPicsFFT) {
            if (!fmPicsFFT->Mesures)
                fmPicsFFT->Attach(mesures);
            fmPicsFFT->AfficheInfos(v, v);
            g.peaksX = rows(fmPicsFFT->GridX(v));
            g.peaksY = rows(fmPicsFFT->GridY(v));
        }
        return g;
    };
}

void TfmPizza::PrintReport()
{
    if (!Print)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The buttons stay disabled while the job runs, so a second press cannot start another.
    for (QToolButton* b : {B_Rapport_Print, B_Rapport_PrintDown})
        if (b)
            b->setEnabled(false);
    // Its destructor gives back the buttons and the cursor on each way out, including the early
    // returns below.
    struct Restore {
        TfmPizza& f;
        ~Restore()
        {
            for (QToolButton* b : {f.B_Rapport_Print, f.B_Rapport_PrintDown})
                if (b)
                    b->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } restore{*this};

    const PrintSlots have = loaded();
    // Cancelling the choice prints nothing.
    if (!chooseMeasures(have))
        return;
    for (int measure : ComposerPrintJobs(Mode, have)) {
        std::optional<Report> report = MakeReport("ppPizza");
        // Without a report the remaining jobs are dropped too.
        if (!report)
            return;
        Print->FillPizza(*report, measure);
        // Mode 1 goes straight to the printer; the others go through Deliver.
        if (Mode == 1)
            PrintDirect(*report);
        else
            Deliver(*report);
    }
}

bool TfmPizza::chooseMeasures(const PrintSlots& have)
{
    if (Mode == 2) {
        int count = 0;
        for (int n = 1; n <= 4; ++n)
            count += have.used(n) ? 1 : 0;
        // The user is asked only when more than two are loaded, as otherwise there is nothing to
        // choose.
        if (count > 2) {
            std::array<ChoixMesEntry, 5> entries;
            for (int n = 1; n <= 4; ++n) {
                if (!have.used(n) || !Mesures)
                    continue;
                const auto& s = Mesures->Slots[std::size_t(n)];
                // The slot's colour, as the coupling view shows it.
                const unsigned c = AppSettings().colour(QStringLiteral("shLigne%1").arg(n));
                // Entries are indexed by slot, so index 0 stays unused. The stored colour has red
                // in its low byte: 0x0000FF gives red 255, green 0, blue 0.
                entries[std::size_t(n)] = {true, ChoixMesCaption(s.PatName, s.ExamDate, s.MesTime, s.Duration,
                                                                 s.Frequency, s.CondText),
                                           QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF))};
            }
            TfmChoixMes local;
            TfmChoixMes& chooser = fmChoixMes ? *fmChoixMes : local;
            // Cancelling leaves First and Second as they were.
            if (!Choose(chooser, entries))
                return false;
            First = chooser.First;
            Second = chooser.Second;
        } else {
            // The loaded ones, wherever they are; with one loaded the second choice is reset.
            First = Second = 0;
            // The first loaded slot fills First and the next one Second: with slots 2 and 4 loaded
            // they become 2 and 4.
            for (int n = 1; n <= 4; ++n)
                if (have.used(n))
                    (First ? Second : First) = std::uint8_t(n);
            // With nothing loaded First still names slot 1, so it is never 0 after this branch.
            if (!First)
                First = 1;
        }
    } else {
        // Only mode 2 prints two chosen measurements: the others never keep an old choice.
        First = 1;
        Second = 0;
    }
    return true;
}

bool TfmPizza::CanAttachReport() const
{
    const PrintSlots have = loaded();
    // Needs the current slot to be loaded, even if other slots hold measurements.
    return Print && have.used(have.curSlot) && Print->CanAttach(ChooseAttachment(2, 0, false));
}

void TfmPizza::AttachReport()
{
    const PrintSlots have = loaded();
    if (!CanAttachReport() || !chooseMeasures(have))
        return;
    const std::optional<Report> report = Print->AttachmentReport(ChooseAttachment(2, 0, false), have);
    QString stamp = QDateTime::currentDateTime().toString(ShortDateFormat + " hh:mm:ss");
    // Slashes and colons cannot stand in a file name on Windows, so they are taken out with the
    // spaces: the time 14:07:09 becomes 140709. The seconds keep successive names apart.
    const QString name = ChooseAttachment(2, 0, false).prefix + stamp.remove('/').remove(':').remove(' ') + ".pdf";
    // Each step runs only if the one before succeeded, so no document is registered for a PDF that
    // was not written.
    const bool registered = report && WritePdf(*report, AttachedDir + name) && AddDocument(name) == 1;
    ui::messageBox(registered ? Msg(65033) : Msg(65032), QCoreApplication::applicationName(), ui::Buttons::Ok,
                   registered ? ui::Icon::Information : ui::Icon::Error);
}

} // namespace norv::app
