/*
 * Lets the user mark a fixed series of points on a footprint, and derives construction lines and
 * lengths from them. Start loads the pictures and the saved points, then shows a complete set,
 * resumes a partial one or begins an empty one. A click in pBox or the skip button changes Set,
 * and afterPoint then recomputes Construction, updates the results and offers to save once the set
 * is complete. Foot, 1 for left and 2 for right, selects the picture, blueprint, model and angle
 * in use, so it must be set before any of them is touched. Painting only reads this state.
 */
#include "app/tools/derks/derks.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/derksreport.h"
#include "app/reports/print.h"
#include "app/tools/derks/selblueprint.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/ourpictures.h"
#include "platform/paint/picturefile.h"
#include "platform/ui/msgbox.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace norv::app {

namespace {

// Footprints made here are requested at this size and drawn unscaled, so without the overlay a
// click position is also a pixel of the picture.
constexpr int kBox = 600;
const QColor kConstructionColour(128, 0, 128);

// A missing, unnamed or unreadable file gives a null image, which the callers test for.
QImage readPicture(const QString& file)
{
    QImage image;
    if (!file.isEmpty() && QFileInfo::exists(file))
        image.load(file);
    return image;
}

} // namespace

TfmDerks::TfmDerks(TMesures& mesures, const QString& database, QWidget* parent)
    : QDialog(parent), mesures_(mesures), database_(database)
{
    setObjectName("fmDerks");
    setWindowTitle("Derks Calculation");
    // A current slot outside 1 to 4 is brought to the nearest valid one, so 0 reads slot 1.
    const TMesures::TSlot& slot = mesures_.Slots[std::size_t(std::clamp(int(mesures_.CurSlot), 1, 4))];
    // Copied once, so the points file, pictures and database rows stay with this measurement for
    // the life of the dialog.
    Keys = {slot.PkPat, slot.PkExa, slot.PkMes};

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName("P_Titre");
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(4, 4, 4, 4);
    // Creates a button, stores it in the member passed by reference and sends its clicks to
    // globalClickManage with its tag. The tag is the only link between a button and its action.
    const auto button = [&](QToolButton*& b, const char* name, const QString& caption, int tag) {
        b = new QToolButton(toolbar);
        b->setObjectName(name);
        b->setText(caption);
        b->setProperty("Tag", tag);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumHeight(32);
        tools->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, tag] { globalClickManage(tag); });
    };
    button(btPrint, "btPrint", "Print", 1);
    button(btLeftfoot, "btLeftfoot", "Left foot", 2);
    button(btRightfoot, "btRightfoot", "Right foot", 3);
    button(btSkip, "btSkip", "Skip this point", 4);
    button(btSave, "btSave", "Save && exit", 5); // "&&" shows one ampersand
    button(btLoad, "btLoad", "Load Blue print", 6);
    button(btStart, "btStart", "Start process", 7);
    tools->addStretch();
    btLeftfoot->setCheckable(true);
    btRightfoot->setCheckable(true);
    // The two foot buttons exclude each other, and a click moves the check mark before selectFoot
    // runs.
    btLeftfoot->setAutoExclusive(true);
    btRightfoot->setAutoExclusive(true);
    btLeftfoot->setChecked(true);
    toolbar->setGeometry(0, 0, 1200, 44);

    pBox = new TPaintBox(this);
    pBox->setObjectName("pBox");
    pBox->setFixedSize(kBox, kBox);
    pBox->setCursor(Qt::CrossCursor);
    pBox->OnPaint = [this](TPaintBox*, QPainter& p) { paintBox(p); };
    // Mouse events of the box reach the dialog through eventFilter, which is where points are
    // placed.
    pBox->installEventFilter(this);

    pbModel = new TPaintBox(this);
    pbModel->setObjectName("pbModel");
    pbModel->OnPaint = [this](TPaintBox*, QPainter& p) { paintModel(p); };
    lPoint = new QLabel(this);
    lPoint->setObjectName("lPoint");

    resMemo = new QPlainTextEdit(this);
    resMemo->setObjectName("resMemo");
    resMemo->setReadOnly(true);

    // The blueprint overlay: shown once both blueprints of the measurement are there.
    pOverlay = new QWidget(this);
    pOverlay->setObjectName("pOverlay");
    auto* overlay = new QHBoxLayout(pOverlay);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->addWidget(new QLabel(QString::fromUtf8("Opacité :"), pOverlay));
    tbOpacity = new QSlider(Qt::Horizontal, pOverlay);
    tbOpacity->setObjectName("tbOpacity");
    tbOpacity->setRange(25, 75);
    overlay->addWidget(tbOpacity);
    lOpacity = new QLabel(pOverlay);
    overlay->addWidget(lOpacity);
    overlay->addWidget(new QLabel(QString::fromUtf8("Angle :"), pOverlay));
    tbAngle = new QSlider(Qt::Horizontal, pOverlay);
    tbAngle->setObjectName("tbAngle");
    tbAngle->setRange(-50, 50);
    overlay->addWidget(tbAngle);
    lAngle = new QLabel(pOverlay);
    overlay->addWidget(lAngle);
    pOverlay->hide();
    // The slider works in whole percent and Opacity is a fraction: 29 becomes 0.29.
    connect(tbOpacity, &QSlider::valueChanged, this, [this](int v) {
        Opacity = v / 100.0;
        lOpacity->setText(QStringLiteral("Opacity %1").arg(QLocale().toString(Opacity, 'f', 1), 3));
        pBox->update();
    });
    // The angle is stored for the current foot, so each foot keeps its own. Moving this slider
    // from code before Foot is updated would overwrite the other foot's angle.
    connect(tbAngle, &QSlider::valueChanged, this, [this](int v) {
        Angles[std::size_t(Foot)] = v;
        lAngle->setText(QString::fromUtf8("Angle : %1 °").arg(v));
        pBox->update();
    });

    tmBlink = new QTimer(this);
    tmBlink->setObjectName("tmBlink");
    tmBlink->setInterval(250);
    // Swaps the colours of the next point on the model four times a second; the footprint is not
    // repainted for it.
    connect(tmBlink, &QTimer::timeout, this, [this] {
        BlinkTag = !BlinkTag;
        pbModel->update();
    });

    ApplyFormStyle(this);
    resize(1280, 720);
}

QString TfmDerks::pointsFile() const { return DerksPointsFile(Keys.Pat, Keys.Exa, Keys.Mes); }

int TfmDerks::ShowModal()
{
    Start();
    // Without a screen no event loop is run: Driver, when set, operates the dialog directly and
    // the result is read afterwards.
    if (ui::hasScreen()) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return exec();
    }
    if (Driver)
        Driver(*this);
    // Start may have left the timer running, and this path has no closing dialog to end it.
    tmBlink->stop();
    return result();
}

void TfmDerks::Start()
{
    // The slider writes one foot's angle, and only when its value changes, so both angles are
    // cleared here.
    Angles = {};
    Opacity = 0.29;
    tbOpacity->setValue(29);
    tbAngle->setValue(0);
    // The practice's own model pictures when present, else ours (drawn to the model points' frame).
    Models[1] = PictureFileOrOurs(FileInFolder(FileInFolder(AppDir, "pepites"), "empG.bmp"), "model_left");
    Models[2] = PictureFileOrOurs(FileInFolder(FileInFolder(AppDir, "pepites"), "empD.bmp"), "model_right");
    std::optional<TDocPictures> found = FindDocPictures(database_, Keys, kDocFootprint);
    if (found) {
        Footprints[1] = readPicture(found->Left);
        Footprints[2] = readPicture(found->Right);
    }
    // If either foot is missing, both pictures are made again and looked up once more through the
    // database. The second lookup, not the return value of makeFootprints, decides whether to go
    // on.
    if (!found || Footprints[1].isNull() || Footprints[2].isNull()) {
        makeFootprints();
        found = FindDocPictures(database_, Keys, kDocFootprint);
        Footprints[1] = found ? readPicture(found->Left) : QImage();
        Footprints[2] = found ? readPicture(found->Right) : QImage();
        // Stops before any points are loaded. PlacePoint refuses clicks on a foot without a
        // picture.
        if (Footprints[1].isNull() || Footprints[2].isNull()) {
            ui::messageBox(Msg(64780), windowTitle(), ui::Buttons::Ok, ui::Icon::Error);
            return;
        }
    }
    loadBlueprints();
    // Points are stored per foot, so the foot has to be chosen before LoadPoints.
    Foot = 1;
    btLeftfoot->setChecked(true);
    LoadPoints();
    // A complete set from the file goes to ShowComplete, because afterPoint would ask to save what
    // has just been read. A partial set can go through afterPoint, which asks nothing until the
    // last point.
    if (Set.Complete())
        ShowComplete();
    else if (!Set.Empty())
        afterPoint();
    else
        ResetFoot(1);
}

bool TfmDerks::makeFootprints()
{
    const TMesures::TSlot& slot = mesures_.Slots[std::size_t(std::clamp(int(mesures_.CurSlot), 1, 4))];
    // Needs a loaded measurement and a folder to write to; mkpath also succeeds when the folder
    // already exists.
    if (slot.Handle <= 0 || !QDir().mkpath(AttachedDir))
        return false;
    Library().Center(slot.Handle, 0);
    bool ok = true;
    for (int foot = 1; foot <= 2; ++foot) {
        // Named and registered with the keys of the measurement drawn, whichever slot it is in.
        const QString name =
            QStringLiteral("%1_%2_%3_%4.bmp").arg(foot == 1 ? "L" : "R").arg(Keys.Pat).arg(Keys.Exa).arg(Keys.Mes);
        const QImage picture = Library().Picture(slot.Handle, slot.CurImage, foot, 1, kBox, kBox);
        // The tests run in order, so a database row is added only after its file has been written.
        // A failure on one foot is remembered but does not keep the other from being made.
        if (picture.isNull() || !paint::savePicture(picture.convertToFormat(QImage::Format_RGB888), AttachedDir + name, "BMP") ||
            !AddDocRow(database_, Keys, name, kDocFootprint))
            ok = false;
    }
    return ok;
}

void TfmDerks::loadBlueprints()
{
    // Emptied first, so that a blueprint no longer found does not linger from an earlier load.
    Blueprints = {};
    if (const auto found = FindDocPictures(database_, Keys, kDocBlueprint)) {
        Blueprints[1] = readPicture(found->Left);
        Blueprints[2] = readPicture(found->Right);
    }
    // With only one blueprint present the overlay stays hidden, and shownFootprint then draws
    // neither.
    pOverlay->setVisible(!Blueprints[1].isNull() && !Blueprints[2].isNull());
}

void TfmDerks::LoadPoints() { Set = LoadDerksPoints(pointsFile(), Foot); }

bool TfmDerks::SavePoints()
{
    if (SaveDerksPoints(pointsFile(), Foot, Set))
        return true;
    ui::messageBox(QStringLiteral("Les points n'ont pas pu être enregistrés dans %1.").arg(QDir::toNativeSeparators(pointsFile())),
                   windowTitle(), ui::Buttons::Ok, ui::Icon::Error);
    return false;
}

// Clears the points in memory only; the saved file keeps its contents until the next SavePoints.
// The blinking starts again to show where point 1 goes.
void TfmDerks::ResetFoot(int foot)
{
    Foot = foot;
    Set.Clear();
    Construction = {};
    resMemo->setPlainText(Msg(foot == 2 ? 64753 : 64752));
    lPoint->clear();
    tmBlink->start();
    refresh();
}

// Does the same display work as afterPoint for a finished set, but without asking to save.
void TfmDerks::ShowComplete()
{
    Construction = DerksConstruction(Set, pBox->width());
    showResults();
    tmBlink->stop();
    lPoint->setText(QStringLiteral("%1/%2").arg(Set.Count).arg(kDerksPoints));
    refresh();
}

// Runs after each placed or skipped point. The construction must be computed before showResults,
// which derives the lengths from it.
void TfmDerks::afterPoint()
{
    Construction = DerksConstruction(Set, pBox->width());
    showResults();
    lPoint->setText(QStringLiteral("%1/%2").arg(Set.Count).arg(kDerksPoints));
    if (!Set.Complete()) {
        tmBlink->start();
        refresh();
        return;
    }
    tmBlink->stop();
    // Requested before the question, so the finished construction can be seen while answering.
    refresh();
    const int answer = ui::messageBox(Msg(64783), QStringLiteral("Save"), ui::Buttons::YesNo, ui::Icon::Question);
    // Any answer other than Yes drops all the points of this foot and begins again.
    if (answer == ui::Yes) {
        SavePoints();
        ShowComplete();
    } else {
        ResetFoot(Foot); // "recommencer": the set starts again from point 1
    }
}

void TfmDerks::PlacePoint(QPoint at)
{
    // A complete set takes no more points; it has to be restarted first.
    if (Set.Complete() || Footprints[std::size_t(Foot)].isNull())
        return;
    Set.Place(at);
    afterPoint();
}

void TfmDerks::showResults()
{
    const QStringList lines = DerksResultLines(Foot, DerksLengths(Set, Construction, pBox->width()), UnitHeight);
    resMemo->setPlainText(lines.join('\n'));
}

QStringList TfmDerks::Results() const { return resMemo->toPlainText().split('\n'); }

void TfmDerks::refresh()
{
    pBox->update();
    pbModel->update();
}

void TfmDerks::selectFoot(int foot)
{
    // Only a set that is started but unfinished needs the question, since switching drops it. On
    // refusal the old foot's button is checked again, because the click has already moved the
    // mark.
    if (Set.Count > 0 && !Set.Complete() && !Confirmed(Msg(64781))) {
        (Foot == 1 ? btLeftfoot : btRightfoot)->setChecked(true);
        return;
    }
    // Set before the slider moves, because the slider's handler stores its value under Foot.
    Foot = foot;
    (foot == 1 ? btLeftfoot : btRightfoot)->setChecked(true);
    tbAngle->setValue(Angles[std::size_t(foot)]);
    LoadPoints();
    if (Set.Complete())
        ShowComplete();
    else if (!Set.Empty())
        afterPoint();
    else
        ResetFoot(foot);
}

void TfmDerks::globalClickManage(int tag)
{
    switch (tag) {
    case 1:
        // The report needs the full construction, so printing is refused until every point has
        // been placed or skipped.
        if (!Set.Complete()) {
            ui::messageBox(Msg(64779), windowTitle(), ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        PrintFromButton(
            btPrint, "ppDerks",
            [this](Report& r) {
                PrepareDerksReport(r, F_Print ? F_Print->CurrentHeader() : HeaderFacts{}, BoxPicture(), Results());
            },
            this);
        break;
    case 2:
    // Tags 2 and 3 stand for feet 1 and 2.
    case 3: selectFoot(tag - 1); break;
    case 4:
        if (Set.Complete())
            return;
        // A skipped point follows the same path as a placed one, so skipping the last one also
        // finishes the set and brings up the question.
        Set.Skip();
        afterPoint();
        break;
    case 5:
        SavePoints();
        tmBlink->stop();
        accept();
        break;
    case 6: {
        // Remembered so that the blinking resumes only if it was running; with a complete set
        // there is no next point to show.
        const bool blinking = tmBlink->isActive();
        tmBlink->stop();
        {
            // The inner scope destroys the import dialog before the blueprints are read again.
            TfmSelBluePrint import(Keys, database_, this);
            import.ShowModal();
        }
        loadBlueprints();
        if (blinking)
            tmBlink->start();
        pBox->update();
        break;
    }
    case 7:
        // Nothing is asked or cleared when no point has been set.
        if (Set.Count > 0 && ConfirmedDestructive(Msg(64782)))
            ResetFoot(Foot);
        break;
    default: break;
    }
}

QImage TfmDerks::shownFootprint() const
{
    const QImage& foot = Footprints[std::size_t(Foot)];
    const QImage& blue = Blueprints[std::size_t(Foot)];
    // The overlay's visibility is taken relative to the dialog, so the picture comes out the same
    // when the dialog is not on screen.
    if (foot.isNull() || blue.isNull() || !pOverlay->isVisibleTo(const_cast<TfmDerks*>(this)))
        return foot;
    // The footprint centred in the box on its corner colour, turned about the centre, under the
    // blueprint.
    QImage shown(kBox, kBox, QImage::Format_RGB32);
    // Turning the footprint bares the corners of the box; its own top-left colour fills them
    // without a visible edge.
    shown.fill(foot.pixelColor(0, 0));
    QPainter p(&shown);
    // The origin moves to the centre before the rotation, and the picture is then drawn from minus
    // half its size. A 600 x 600 footprint starts at -300, -300 and so turns about its own middle.
    p.translate(kBox / 2.0, kBox / 2.0);
    p.rotate(Angles[std::size_t(Foot)]);
    p.drawImage(QPointF(-foot.width() / 2.0, -foot.height() / 2.0), foot);
    p.resetTransform();
    // Set after the footprint is drawn, so only the blueprint is translucent. The transform has
    // been reset as well, so the blueprint stays upright.
    p.setOpacity(Opacity);
    p.drawImage(QRect(0, 0, kBox, kBox), blue);
    return shown;
}

void TfmDerks::paintBox(QPainter& p) const
{
    p.fillRect(QRect(0, 0, kBox, kBox), Qt::white);
    const QImage shown = shownFootprint();
    if (!shown.isNull())
        p.drawImage(0, 0, shown);
    p.setRenderHint(QPainter::Antialiasing);
    QPen dashed(kConstructionColour, 1, Qt::DashLine);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    if (Set.Count >= 2)
        for (const QLine& l : Construction.Lines)
            p.drawLine(l);
    for (int n = 1; n <= Set.Count; ++n) {
        const auto pt = Set.P(n);
        // A skipped point has no position and is not drawn, yet the points after it keep their
        // numbers.
        if (!pt)
            continue;
        p.setPen(Qt::black);
        const QString label = QStringLiteral("P%1").arg(n);
        // For a point at x 100 and a label 20 wide, the label starts at 72 at the latest. The 8
        // pixels clear the dot's radius of 5 and leave a gap of 3.
        QPoint at = DerksLabelPosition(Foot, n, *pt) + QPoint(0, 10);
        // A label on the left ends short of its point, however wide its number.
        if (at.x() < pt->x())
            at.setX(std::min(at.x(), pt->x() - 8 - p.fontMetrics().horizontalAdvance(label)));
        p.drawText(at, label);
        p.setPen(kConstructionColour);
        p.setBrush(kConstructionColour);
        p.drawEllipse(*pt, 5, 5);
        p.setBrush(Qt::NoBrush);
    }
}

void TfmDerks::paintModel(QPainter& p) const
{
    p.fillRect(pbModel->rect(), Qt::white);
    const QImage& model = Models[std::size_t(Foot)];
    if (!model.isNull())
        p.drawImage(0, 0, model);
    p.setRenderHint(QPainter::Antialiasing);
    for (int n = 1; n <= kDerksPoints; ++n) {
        const QPoint at = DerksModelPoint(Foot, n);
        // Points already dealt with are yellow with a red outline, the next one swaps these
        // colours with BlinkTag, and later ones are hollow and grey. Once the set is complete no
        // number equals Count + 1, so none blinks.
        if (n <= Set.Count) {
            p.setPen(Qt::red);
            p.setBrush(Qt::yellow);
        } else if (n == Set.Count + 1) {
            p.setPen(BlinkTag ? Qt::yellow : Qt::red);
            p.setBrush(BlinkTag ? Qt::red : Qt::yellow);
        } else {
            // The guide shows where every point goes, over whichever model picture.
            p.setPen(Qt::gray);
            p.setBrush(Qt::NoBrush);
        }
        p.drawEllipse(at, 5, 5);
        p.setPen(Qt::darkGray);
        p.drawText(DerksLabelPosition(Foot, n, at) + QPoint(0, 10), QString::number(n));
    }
}

QImage TfmDerks::BoxPicture() const
{
    // A new QImage holds undefined pixels; paintBox covers the whole square in white first. Using
    // the same painter as the screen gives the report the picture the user sees.
    QImage picture(kBox, kBox, QImage::Format_RGB32);
    QPainter p(&picture);
    paintBox(p);
    return picture;
}

bool TfmDerks::eventFilter(QObject* watched, QEvent* event)
{
    // The position is relative to pBox and needs no conversion. Releases of other mouse buttons
    // over the box are swallowed without placing a point.
    if (watched == pBox && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            PlacePoint(mouse->position().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmDerks::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int wm = width();
    const int b = int(wm * 0.18);
    // The box and the results take 900 pixels, the model 18 percent of the width, and the rest is
    // shared among four gaps. At a width of 1280 the model gets 230, each gap 37, the results
    // start at 674 and the model at 1011. Narrow windows keep gaps of 4.
    const int c = std::max(4, (wm - b - 900) / 4);
    const int top = 52;
    pBox->move(c, top);
    pOverlay->setGeometry(c, top + kBox + 4, kBox, 28);
    resMemo->setGeometry(2 * c + kBox, top, 300, kBox);
    pbModel->setGeometry(3 * c + 900, top, std::max(b, 200), kBox);
    lPoint->setGeometry(3 * c + 900, top + kBox + 4, std::max(b, 200), 20);
}

} // namespace norv::app
