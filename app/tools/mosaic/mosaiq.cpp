/*
 * Lays out the images of one recording as pages of a square grid, which the library draws in one
 * call, and turns mouse gestures on that grid into gait events, kept images, ranges or a jump to
 * an image. TMosaicBox passes its paint and left-button events to TfmMosaiq, which holds the page,
 * the press point and the selections they share. Prepare must succeed first, because it sets the
 * recording, the page and the saved library switches the other methods rely on. Gait events live
 * in the library and are read back after each change, while kept images and ranges live only in
 * the window.
 */
#include "app/tools/mosaic/mosaiq.h"

#include "app/core/displayswitches.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/newmesure.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/options.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/mosaicreport.h"
#include "app/reports/print.h"
#include "app/widgets/waitcursor.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
QLabel* valueLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(48);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

// The "Tag" property is how the shared zoom and paging handler tells its buttons apart.
QToolButton* toolButton(const QString& name, const QString& caption, const QString& hint, int tag, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setProperty("Tag", tag);
    return b;
}

// The catalogue's "%s" and "%d" filled in their order.
QString formatted(QString text, const QString& s, int a, int b)
{
    // Each replace takes the first match, so the second "%d" is found once the first is gone: "%s
    // (%d-%d)" with "10:15:00", 4 and 9 gives "10:15:00 (4-9)". The text must hold one "%s" and
    // two "%d".
    text.replace(text.indexOf("%s"), 2, s);
    text.replace(text.indexOf("%d"), 2, QString::number(a));
    text.replace(text.indexOf("%d"), 2, QString::number(b));
    return text;
}
} // namespace

TMosaicBox::TMosaicBox(TfmMosaiq& form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName("pbMos");
    // Without tracking, Qt sends moves only while a button is held, which is all a range drag
    // needs.
    setMouseTracking(false);
}

void TMosaicBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    form_.Paint(painter, rect());
}

void TMosaicBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // A fresh press ends the memory of an earlier double-click, so its own release counts as a
    // click again.
    doubleClicked_ = false;
    form_.MouseDown(e->position().toPoint(), e->modifiers() & Qt::ControlModifier);
}

void TMosaicBox::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        form_.MouseMove(e->position().toPoint());
}

void TMosaicBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Read before MouseUp, which clears the flag; read afterwards, the end of a Ctrl-drag would
    // also count as a click and mark or keep an image.
    const bool dragging = form_.RangeDragging;
    form_.MouseUp(e->position().toPoint());
    // The release of a double-click's second press is no click of its own.
    if (!dragging && !doubleClicked_)
        form_.Click();
}

void TMosaicBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Qt sends press, release, double-click, release. The first release has already run Click by
    // now, so a double-click also does what a single click does.
    doubleClicked_ = true;
    // The second press arrives here and not in mousePressEvent, so the point DblClick works from
    // has to be stored by hand.
    form_.Down = e->position().toPoint();
    form_.DblClick();
}

TfmMosaiq::TfmMosaiq(TMesures& mesures, MosaicHost host, QWidget* parent)
    : QDialog(parent), mesures_(mesures), host_(std::move(host))
{
    setObjectName("fmMosaiq");
    auto* root = new QHBoxLayout(this);
    P_Left = new QWidget(this);
    P_Left->setObjectName("P_Left");
    P_Left->setFixedWidth(230);
    auto* left = new QVBoxLayout(P_Left);
    left->setContentsMargins(4, 4, 4, 4);

    auto* zoom = new QHBoxLayout;
    B_ZoomIn = toolButton("B_ZoomIn", "+", "Zoom +", 1, P_Left);
    B_ZoomOut = toolButton("B_ZoomOut", "-", "Zoom -", 2, P_Left);
    B_GoPrev = toolButton("B_GoPrev", "<", "Page précédente", 5, P_Left);
    B_GoNext = toolButton("B_GoNext", ">", "Page suivante", 6, P_Left);
    for (QToolButton* b : {B_ZoomIn, B_ZoomOut, B_GoPrev, B_GoNext}) {
        zoom->addWidget(b);
        // The button is captured by value and its tag read at click time, so one handler serves
        // the four buttons.
        connect(b, &QToolButton::clicked, this, [this, b] { B_Zoom(b->property("Tag").toInt()); });
    }
    left->addLayout(zoom);

    auto* feet = new QHBoxLayout;
    B_LeftFoot = toolButton("B_LeftFoot", "Pied gauche", "Pied gauche", 1, P_Left);
    B_RightFoot = toolButton("B_RightFoot", "Pied droit", "Pied droit", 2, P_Left);
    // The group is exclusive, so one foot stays checked at a time. FootClick hangs on clicked,
    // which setChecked does not emit, so Prepare can set the foot without running it.
    auto* footGroup = new QButtonGroup(this);
    for (QToolButton* b : {B_LeftFoot, B_RightFoot}) {
        b->setCheckable(true);
        footGroup->addButton(b);
        feet->addWidget(b);
        connect(b, &QToolButton::clicked, this, &TfmMosaiq::FootClick);
    }
    B_LeftFoot->setChecked(true);
    left->addLayout(feet);

    P_Select = new QGroupBox("Sélection", P_Left);
    P_Select->setObjectName("P_Select");
    auto* select = new QVBoxLayout(P_Select);
    rbPh = new QRadioButton("des phases", P_Select);
    rbPh->setObjectName("rbPh");
    rbImg = new QRadioButton("des images", P_Select);
    rbImg->setObjectName("rbImg");
    rbPh->setChecked(true);
    select->addWidget(rbPh);
    select->addWidget(rbImg);
    left->addWidget(P_Select);
    // Shows the panel that belongs to the chosen radio button. The phases panel also needs a
    // dynamic measurement, since the others have no gait events.
    const auto choice = [this] {
        P_Phases->setVisible(Kind() == 'D' && rbPh->isChecked());
        P_Images->setVisible(rbImg->isChecked());
    };
    // Connected after rbPh was checked above, because the handler uses P_Phases and P_Images,
    // which do not exist at that point. One connection is enough: the two buttons exclude each
    // other, so rbPh toggles whenever the choice changes.
    connect(rbPh, &QRadioButton::toggled, this, choice);

    P_Phases = new QGroupBox("Phases", P_Left);
    P_Phases->setObjectName("P_Phases");
    auto* phases = new QGridLayout(P_Phases);
    phases->addWidget(new QLabel("ms", P_Phases), 0, 1);
    phases->addWidget(new QLabel("%", P_Phases), 0, 2);
    for (int i = 0; i < 4; ++i) {
        phases->addWidget(new QLabel(QString("T%1").arg(i + 1), P_Phases), i + 1, 0);
        stT[std::size_t(i)] = valueLabel(QString("stT%1").arg(i + 1), P_Phases);
        stTPC[std::size_t(i)] = valueLabel(QString("stT%1PC").arg(i + 1), P_Phases);
        phases->addWidget(stT[std::size_t(i)], i + 1, 1);
        phases->addWidget(stTPC[std::size_t(i)], i + 1, 2);
    }
    // Rows 1 to 4 hold the events, so the phases start at row 5 and the reset button takes row 8.
    for (int i = 0; i < 3; ++i) {
        phases->addWidget(new QLabel(QString("Ph%1").arg(i + 1), P_Phases), i + 5, 0);
        stPH[std::size_t(i)] = valueLabel(QString("stPH%1").arg(i + 1), P_Phases);
        stPHPC[std::size_t(i)] = valueLabel(QString("stPH%1PC").arg(i + 1), P_Phases);
        phases->addWidget(stPH[std::size_t(i)], i + 5, 1);
        phases->addWidget(stPHPC[std::size_t(i)], i + 5, 2);
    }
    btRAZ = new QPushButton("RAZ Phases", P_Phases);
    btRAZ->setObjectName("btRAZ");
    phases->addWidget(btRAZ, 8, 0, 1, 3);
    connect(btRAZ, &QPushButton::clicked, this, &TfmMosaiq::RazClick);
    left->addWidget(P_Phases);

    P_Images = new QGroupBox("Images", P_Left);
    P_Images->setObjectName("P_Images");
    auto* images = new QGridLayout(P_Images);
    for (int i = 0; i < 9; ++i) {
        StaticText[std::size_t(i)] = valueLabel(QString("StaticText%1").arg(i + 1), P_Images);
        // Three boxes to a row: index 5 goes to row 1, column 2.
        images->addWidget(StaticText[std::size_t(i)], i / 3, i % 3);
    }
    B_Auto = new QPushButton("&Automatique", P_Images);
    B_Auto->setObjectName("B_Auto");
    B_Delete = new QPushButton("&Effacer", P_Images);
    B_Delete->setObjectName("B_Delete");
    B_Delete_All = new QPushButton("Effacer &tout", P_Images);
    B_Delete_All->setObjectName("B_Delete_All");
    images->addWidget(B_Auto, 3, 0, 1, 3);
    images->addWidget(B_Delete, 4, 0, 1, 3);
    images->addWidget(B_Delete_All, 5, 0, 1, 3);
    connect(B_Auto, &QPushButton::clicked, this, &TfmMosaiq::AutoClick);
    connect(B_Delete, &QPushButton::clicked, this, &TfmMosaiq::DeleteClick);
    connect(B_Delete_All, &QPushButton::clicked, this, &TfmMosaiq::DeleteAllClick);
    left->addWidget(P_Images);
    P_Images->hide();

    P_Seq = new QGroupBox("Séquences", P_Left);
    P_Seq->setObjectName("P_Seq");
    auto* seq = new QGridLayout(P_Seq);
    seq->addWidget(new QLabel("Images conservées :", P_Seq), 0, 0, 1, 2);
    labPG = new QLabel("PG", P_Seq);
    labPG->setObjectName("labPG");
    labPD = new QLabel("PD", P_Seq);
    labPD->setObjectName("labPD");
    stPG = valueLabel("stPG", P_Seq);
    stPD = valueLabel("stPD", P_Seq);
    seq->addWidget(labPG, 1, 0);
    seq->addWidget(stPG, 1, 1);
    seq->addWidget(labPD, 2, 0);
    seq->addWidget(stPD, 2, 1);
    btSequence = new QPushButton("Séquence intermédiaire", P_Seq);
    btSequence->setObjectName("btSequence");
    btSequence->setToolTip("Ctrl + glisser sur les images pour choisir la séquence");
    seq->addWidget(btSequence, 3, 0, 1, 2);
    connect(btSequence, &QPushButton::clicked, this, &TfmMosaiq::SequenceClick);
    left->addWidget(P_Seq);

    btPrint = new QPushButton("Imprimer", P_Left);
    btPrint->setObjectName("btPrint");
    connect(btPrint, &QPushButton::clicked, this, &TfmMosaiq::PrintClick);
    left->addWidget(btPrint);
    left->addStretch(1);
    root->addWidget(P_Left);

    pMos = new QWidget(this);
    pMos->setObjectName("pMos");
    // The box gets no layout inside pMos; resizeEvent places it, which is what keeps it square.
    pbMos = new TMosaicBox(*this, pMos);
    root->addWidget(pMos, 1);
    ApplyFormStyle(this);
    resize(1000, 720);
}

TfmMosaiq::~TfmMosaiq()
{
    // Puts the library's switches back however the window was closed. After a double-click they
    // have been restored once already and are restored again here.
    if (configSaved_)
        Library().RestoreConfig();
}

char TfmMosaiq::Kind() const { return mesures_.Slots[std::size_t(slot_)].TypeMes; }

// The kind is tested as well as the button, so a recording that is not dynamic reports foot 1
// whatever the hidden buttons say.
int TfmMosaiq::Foot() const { return Kind() == 'D' && B_RightFoot->isChecked() ? 2 : 1; }

// Refuses before touching widgets or library switches when the recording has fewer than
// kMosaicMinImages images; a slot without a handle counts as zero images. Otherwise it resets what
// an earlier opening may have left: page, kept images, ranges and texts.
bool TfmMosaiq::Prepare()
{
    // Slots are numbered 1 to 4, so a current slot of 0 is taken as 1.
    slot_ = std::clamp(int(mesures_.CurSlot), 1, 4);
    const int handle = mesures_.Slots[std::size_t(slot_)].Handle;
    const int count = handle > 0 ? Library().NbImg(handle) : 0;
    if (count < kMosaicMinImages)
        return false;
    RecordingHandle = handle;
    ImageCount = count;
    Page = OpenMosaicPage(count);
    B_ZoomIn->setEnabled(Page.zoomIn);
    B_ZoomOut->setEnabled(Page.zoomOut);
    const bool dynamic = Kind() == 'D';
    B_LeftFoot->setVisible(dynamic);
    B_RightFoot->setVisible(dynamic);
    (dynamic && host_.rightFootDown ? B_RightFoot : B_LeftFoot)->setChecked(true);
    P_Select->setVisible(dynamic);
    // This kind works with kept images only, as its selection box is hidden and Click marks events
    // for 'D' alone.
    if (Kind() == 'P')
        rbImg->setChecked(true);
    // Set directly too, because the toggled handler does not run when the radio button already had
    // the right state.
    P_Images->setVisible(rbImg->isChecked());
    DeleteAllClick();
    P_Phases->setVisible(dynamic && rbPh->isChecked());
    // Needs RecordingHandle, ImageCount and the checked foot, all set above.
    ShowPhases();
    P_Seq->setVisible(host_.sequenceTab);
    labPD->setVisible(dynamic);
    stPD->setVisible(dynamic);
    RangeDragging = false;
    LeftRange = RightRange = TMosaicRange{};
    stPG->clear();
    stPD->clear();
    btSequence->setEnabled(false);
    // Must come before ApplyGridSwitches, which either overwrites switches or restores the saved
    // ones. The flag then tells the destructor there is something to restore.
    Library().SaveConfig();
    configSaved_ = true;
    ApplyGridSwitches(false);
    return true;
}

// The 0 for a refused opening equals QDialog::Rejected, so a caller sees the same value as for a
// cancelled window; a double-click on an image accepts and gives 1.
int TfmMosaiq::ShowModal(const QString& caption)
{
    if (!Prepare()) {
        ui::messageBox(QStringLiteral("La mosaïque demande au moins %1 images par pied : cette mesure en a moins.")
                           .arg(kMosaicMinImages),
                       caption, ui::Buttons::Ok, ui::Icon::Information);
        return 0;
    }
    setWindowTitle(caption);
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

// Expects SaveConfig to have run. With up to 4 columns, or for printing, the user's saved switches
// apply; from 5 columns on, the three switches below replace them on screen.
void TfmMosaiq::ApplyGridSwitches(bool printing)
{
    LibraryApi& lib = Library();
    if (printing || Page.columns < 5) {
        lib.RestoreConfig();
        return;
    }
    // Small cells: the plain cells of the quick drawing.
    lib.Config(kSwitchQuality2, 0);
    lib.Config(kSwitchCellFullSize, 1);
    lib.Config(kSwitchCellRectangles, 1);
}

void TfmMosaiq::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The smaller side rules: a pane of 800 by 720 gets a box of 720 by 720 at its top left.
    const int side = std::min(pMos->width(), pMos->height());
    pbMos->setGeometry(0, 0, side, side);
}

QSize TfmMosaiq::CellSize() const
{
    // The grid has as many rows as columns, so one count divides both sides; the lower bound of 1
    // avoids a division by zero before a page is set. Division drops the remainder: 720 pixels
    // over 7 columns give cells of 102 and leave 6 pixels over.
    const int c = std::max(1, Page.columns);
    return {pbMos->width() / c, pbMos->height() / c};
}

// Gives the image number within the shown foot, without the shift Paint adds for the right foot.
// Callers check the result, as a point may lie on an empty cell.
int TfmMosaiq::ImageAt(QPoint at) const
{
    const QSize cell = CellSize();
    return MosaicImageAt(at.x(), at.y(), cell.width(), cell.height(), Page);
}

void TfmMosaiq::Paint(QPainter& painter, const QRect& area)
{
    if (RecordingHandle <= 0)
        return;
    // The library numbers the right foot's images after the left foot's. With 60 images per foot,
    // a page of 1 to 16 is drawn as 61 to 76 for the right foot.
    const int shift = Foot() == 2 ? ImageCount : 0;
    const int result = DrawInto(painter, area, [this, shift] {
        Library().SetOutilsDraw(0, 0);
        return Library().DrawMulti(RecordingHandle, Page.first + shift, Page.last + shift);
    });
    // DrawMulti reports success as 1; any other value is kept in LastDrawError until a later paint
    // succeeds.
    if (result != 1) {
        // Said in the box itself: a message box from a paint would come back with every repaint.
        LastDrawError = "NBDrawMulti error code " + QString::number(result);
        painter.setPen(Qt::red);
        painter.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignTop | Qt::AlignLeft, LastDrawError);
        return;
    }
    LastDrawError.clear();
    if (!RangeDragging)
        return;
    const TMosaicRange& r = shownRange();
    const QSize cell = CellSize();
    // While a range is dragged, each cell of the page gets an outline: yellow inside the range,
    // both ends included, grey outside. Image numbers here are per foot, like the range.
    for (int image = Page.first; image <= Page.last; ++image) {
        const auto [column, row] = MosaicCell(image, Page);
        const QRect box(area.left() + column * cell.width(), area.top() + row * cell.height(), cell.width(),
                        cell.height());
        const bool inRange = image >= r.start && image <= r.end;
        painter.setPen(QPen(inRange ? QColor(Qt::yellow) : QColor(192, 192, 192), 2));
        painter.setBrush(Qt::NoBrush);
        // Drawn 2 pixels inside the cell, so the 2-pixel pen does not run into the neighbouring
        // outlines.
        painter.drawRect(box.adjusted(2, 2, -2, -2));
    }
}

// update() only queues the paint, so callers may ask for it before they finish changing state.
void TfmMosaiq::repaintGrid() { pbMos->update(); }

// Replaces the whole page with the one the mosaic rules compute; an unknown tag changes nothing.
void TfmMosaiq::B_Zoom(int tag)
{
    const WaitCursor wait;
    switch (tag) {
    case 1: Page = MosaicZoomIn(Page, ImageCount); break;
    case 2: Page = MosaicZoomOut(Page, ImageCount); break;
    case 5: Page = MosaicPrevPage(Page, ImageCount); break;
    case 6: Page = MosaicNextPage(Page, ImageCount); break;
    default: return;
    }
    B_ZoomIn->setEnabled(Page.zoomIn);
    B_ZoomOut->setEnabled(Page.zoomOut);
    // Has to follow the page change, because the switches depend on the new column count.
    ApplyGridSwitches(false);
    repaintGrid();
}

// The kept images carry numbers of the foot shown when they were chosen, so they are dropped on a
// change of foot. The two ranges stay, as each foot has its own.
void TfmMosaiq::FootClick()
{
    repaintGrid();
    ShowPhases();
    DeleteAllClick();
}

void TfmMosaiq::phaseTextsTo(const TPhaseTexts& t)
{
    for (std::size_t i = 0; i < 4; ++i) {
        stT[i]->setText(t.time[i]);
        stTPC[i]->setText(t.percent[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        stPH[i]->setText(t.phase[i]);
        stPHPC[i]->setText(t.phasePercent[i]);
    }
}

// Reads the shown foot's four events from the library into EventImages, then has the texts
// computed from them with the delay between images. Called after each write, so the labels follow
// what the library holds.
void TfmMosaiq::ShowPhases()
{
    if (Kind() != 'D' || ImageCount <= 0)
        return;
    LibraryApi& lib = Library();
    const double delay = lib.GetDelaiImage(RecordingHandle);
    // -1 stands for an event that is not set, the same value RazClick writes.
    int t[4] = {-1, -1, -1, -1};
    lib.GetTimeDyn(RecordingHandle, Foot(), t);
    EventImages = {t[0], t[1], t[2], t[3]};
    phaseTextsTo(MosaicPhaseTexts(EventImages, ImageCount, delay));
}

TMosaicRange& TfmMosaiq::shownRange() { return Foot() == 2 ? RightRange : LeftRange; }

void TfmMosaiq::refreshRangeTexts()
{
    stPG->setText(MosaicRangeText(LeftRange));
    stPD->setText(MosaicRangeText(RightRange));
}

// Remembers the press point, which Click later uses in place of the release point, so a small slip
// of the mouse does not change the image. With Ctrl it also opens a range for the shown foot.
void TfmMosaiq::MouseDown(QPoint at, bool ctrl)
{
    Down = at;
    RangeDragging = ctrl;
    if (ctrl)
        shownRange().start = ImageAt(at);
}

void TfmMosaiq::MouseMove(QPoint at)
{
    if (!RangeDragging || Page.columns <= 0)
        return;
    MosaicRangeMove(shownRange(), ImageAt(at));
    refreshRangeTexts();
    repaintGrid();
}

// Closes the range begun by MouseDown and lets the sequence be requested. One finished range is
// enough to enable the button; SequenceClick checks whether the ranges make a valid sequence.
void TfmMosaiq::MouseUp(QPoint at)
{
    if (!RangeDragging)
        return;
    MosaicRangeRelease(shownRange(), ImageAt(at));
    refreshRangeTexts();
    btSequence->setEnabled(true);
    RangeDragging = false;
    repaintGrid();
}

// Fills the boxes in the order of keeping and blanks the rest. The automatic choice is offered
// only while nothing is kept, matching the test in AutoClick.
void TfmMosaiq::showKept()
{
    for (std::size_t i = 0; i < 9; ++i)
        StaticText[i]->setText(i < KeptImages.size() ? QString::number(KeptImages[i]) : QString());
    B_Auto->setEnabled(KeptImages.empty());
}

// Acts on the image under the press point: with "des images" it keeps the image, with "des phases"
// on a dynamic measurement it places a gait event.
void TfmMosaiq::Click()
{
    if (RangeDragging || Page.columns <= 0)
        return;
    const int c = ImageAt(Down);
    // The empty cells after the last image hold none.
    if (c < Page.first || c > Page.last)
        return;
    if (rbImg->isChecked()) {
        // There are nine boxes, so a tenth click is ignored. The same image may be kept twice.
        if (KeptImages.size() < 9) {
            KeptImages.push_back(c);
            showKept();
        }
        return;
    }
    if (!rbPh->isChecked() || Kind() != 'D')
        return;
    LibraryApi& lib = Library();
    // Taken afresh from the library, so the click is judged against the stored events and not an
    // older copy.
    int t[4] = {-1, -1, -1, -1};
    lib.GetTimeDyn(RecordingHandle, Foot(), t);
    EventImages = {t[0], t[1], t[2], t[3]};
    // The rule edits EventImages in place and returns false when the click changes nothing to
    // store; the library is then left alone.
    if (!MosaicPhaseClick(EventImages, c, ImageCount))
        return;
    // The four events are written back together; the library counts them from 1, the array from 0.
    for (int i = 0; i < 4; ++i)
        lib.SetTimeDyn(RecordingHandle, Foot(), i + 1, EventImages[std::size_t(i)]);
    ShowPhases();
    repaintGrid();
}

// Takes the analysis to the image under the pointer and closes the window with accept().
void TfmMosaiq::DblClick()
{
    if (Page.columns <= 0)
        return;
    const int c = ImageAt(Down);
    if (c < 1 || c > ImageCount)
        return;
    if (Kind() == 'D') {
        // Only the pair of the shown measurement: its feet go to the image.
        const int first = slot_ <= 2 ? 1 : 3;
        for (int s : {first, first + 1}) {
            mesures_.Slots[std::size_t(s)].CurImage = c;
            mesures_.Slots[std::size_t(s)].FootSide = std::uint8_t(s - first + 1);
        }
    } else {
        mesures_.Slots[std::size_t(slot_)].CurImage = c;
    }
    // Restored before showFoot, so the analysis is not redrawn with the grid's reduced switches.
    Library().RestoreConfig();
    if (host_.showFoot)
        host_.showFoot(Kind() == 'D' ? Foot() : 0);
    accept();
}

// Unsets the four events of the shown foot; the other foot keeps its own.
void TfmMosaiq::RazClick()
{
    if (RecordingHandle <= 0 || Kind() != 'D')
        return;
    for (int i = 1; i <= 4; ++i)
        Library().SetTimeDyn(RecordingHandle, Foot(), i, -1);
    ShowPhases();
    repaintGrid();
}

void TfmMosaiq::AutoClick()
{
    if (!KeptImages.empty())
        return;
    KeptImages = AutomaticKeptImages(ImageCount);
    showKept();
}

void TfmMosaiq::DeleteClick()
{
    if (KeptImages.empty())
        return;
    KeptImages.pop_back();
    showKept();
}

void TfmMosaiq::DeleteAllClick()
{
    KeptImages.clear();
    showKept();
}

// Gives one thumbnail per kept image, or, with none kept, a single picture of the current page.
// The phase figures are copied from the labels, so they match what the window shows.
MosaicReportFacts TfmMosaiq::ReportFacts()
{
    MosaicReportFacts f;
    f.title = windowTitle();
    LibraryApi& lib = Library();
    // Picture gets 0 for a recording without feet, where Foot() would say 1.
    const int foot = Kind() == 'D' ? Foot() : 0;
    if (!KeptImages.empty()) {
        for (int image : KeptImages)
            f.kept.push_back(lib.Picture(RecordingHandle, image, foot, 1, kMosaicThumbnail, kMosaicThumbnail));
    } else {
        const int shift = foot == 2 ? ImageCount : 0;
        const QSize size = MosaicPictureSize();
        QImage whole(size, QImage::Format_RGB32);
        whole.fill(Qt::white);
        QPainter painter(&whole);
        const int result = DrawInto(painter, whole.rect(), [&] {
            return lib.DrawMulti(RecordingHandle, Page.first + shift, Page.last + shift);
        });
        // The painter must let go of the image before it is copied into the facts.
        painter.end();
        // After a failed draw the facts go out without the page picture.
        if (result == 1)
            f.whole = whole;
    }
    f.dynamic = Kind() == 'D';
    if (f.dynamic) {
        for (std::size_t i = 0; i < 4; ++i) {
            f.time[i] = stT[i]->text();
            f.percent[i] = stTPC[i]->text();
        }
        for (std::size_t i = 0; i < 3; ++i) {
            f.phase[i] = stPH[i]->text();
            f.phasePercent[i] = stPHPC[i]->text();
        }
    }
    return f;
}

void TfmMosaiq::PrintClick()
{
    // Kept images are drawn one by one at thumbnail size, so they use the saved switches; the
    // grid's are put back afterwards. A whole page is printed with the switches it has on screen.
    const bool kept = !KeptImages.empty();
    if (kept)
        ApplyGridSwitches(true);
    PrintFromButton(
        btPrint, "ppMosaic",
        [this](Report& report) {
            PrepareMosaicReport(report, F_Print ? F_Print->CurrentHeader() : HeaderFacts{}, ReportFacts());
        },
        this);
    if (kept)
        ApplyGridSwitches(false);
}

// Cuts the chosen ranges out as a new recording, then adds a measurement row that points to it.
// Each step runs only if the one before it succeeded.
void TfmMosaiq::SequenceClick()
{
    if (!Confirmed(QStringLiteral("Confirmez la création d'une phase intermédiaire")))
        return;
    // Ranges that do not make a valid sequence end the action without a message.
    const TIntermediateSeq s = IntermediateSequence(LeftRange, RightRange, ImageCount);
    if (!s.valid)
        return;
    int images = 0, duration = 0;
    const int id = Library().CreateIntermediateSeq(s.start1, s.end1, s.start2, s.end2, images, duration);
    if (id <= 0 || !F_Data)
        return;
    db::Table& mes = F_Data->tMes;
    // Both values come from the table's current row, so they are read before AppendMesureRow works
    // on the same table.
    const bool diagonale = mes.asBoolean("DIAGONALE");
    const QVariant heure = mes.value("Heure");
    // A valid time is written as HH:mm:ss; any other content is taken as its plain text.
    const QString time = heure.canConvert<QTime>() && heure.toTime().isValid() ? heure.toTime().toString("HH:mm:ss")
                                                                                 : heure.toString();
    const TMesures::TSlot& slot = mesures_.Slots[std::size_t(slot_)];
    const QString extract = formatted(Msg(64842), time, s.low, s.high);
    // The extract text follows the source's note after a space, or stands alone when that note is
    // empty.
    NewMesure row{id, QString(QChar(slot.TypeMes)), slot.MesNote.isEmpty() ? extract : slot.MesNote + " " + extract,
                  CurrentUser()};
    row.diagonale = diagonale;
    row.postSeq = true;
    QString error;
    const int pk = AppendMesureRow(mes, row, error);
    if (pk == 0) {
        ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    // Reported only once the row exists, with its key and the new recording.
    if (host_.stored)
        host_.stored(pk, id);
}

} // namespace norv::app
