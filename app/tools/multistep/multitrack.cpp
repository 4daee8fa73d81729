/*
 * Runs the multi-pass walkway window: it records walks one after the other, files up to six, draws
 * their curves and stores the ones kept. The constructor starts tmStart, whose timeout enters
 * RunWalkLoop; that loop stays on the stack, pumping events, until Stopped is set. Button, menu
 * and remote handlers run inside those events, so zooming, printing and storing go through
 * wait_.WhenIdle and are picked up by the loop's RunPending. After a pass is filed, rebuildCurves,
 * selectNearestPass and showPasses run in that order. The outcome is left in LastDataId before
 * finish closes the window.
 */
#include "app/tools/multistep/multitrack.h"

#include "app/core/displayswitches.h"
#include "app/core/capture.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/newmesure.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/options.h"
#include "app/dialogs/savemulti.h"
#include "app/tools/multistep/curvechart.h"
#include "app/tools/multistep/stepbox.h"
#include "app/tools/multistep/stepwait.h"
#include "app/tools/multistep/zoomdyn.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace norv::app {

namespace {

constexpr int kCommandHeight = 70;
constexpr int kLabelHeight = 16;

} // namespace

// Works upwards from the command bar: chart, waiting label, then two rows of three panels in what
// remains. For 1920 x 1080 with commandTop 1010, waitHeight 30, labelHeight 16 and ratio 3, the
// chart is 346 high at 624, waitTop is 554 and h is 191. Then w is 573, the margin 50 and the rows
// start at 40 and 297.
TMultitrackLayout MultitrackLayout(int W, int H, int commandTop, int waitHeight, int labelHeight, int variant)
{
    TMultitrackLayout l;
    const int a = variant == kVariantShortWalkway ? 2 : 3;
    const int chartHeight = int(std::nearbyint(H * 32.0 / 100));
    const int chartTop = commandTop - chartHeight - 40;
    l.waitTop = chartTop - waitHeight - 40;
    int h = (l.waitTop - 2 * labelHeight - 140) / 2;
    int w = (W - 120) / 3;
    int m = 0;
    // When the width is the limit, four fixed margins of 30 use up the 120 taken off W and the
    // height follows from the width. Otherwise the height decides, and the spare width is shared
    // between the four gaps.
    if (w < h * a) {
        m = 30;
        h = w / a;
    } else {
        w = h * a;
        m = (W - 3 * w) / 4;
    }
    l.boxWidth = w;
    l.boxHeight = h;
    l.margin = m;
    l.chart = QRect(m, chartTop, W - 2 * m, chartHeight);
    const int tops[2] = {40, h + labelHeight + 90};
    for (int p = 0; p < 6; ++p)
        l.panels[std::size_t(p)] = QRect((p % 3 + 1) * m + (p % 3) * w, tops[p / 3], w, h);
    return l;
}

TfmMultitrack::TfmMultitrack(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmMultitrack");
    setWindowTitle("Acquisition dynamique multiple");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    PrintPass = [](TfmMultitrack& w) { PrintChosenPass(w); };

    for (int p = 0; p < 6; ++p) {
        auto* box = new TStepBox("Panel" + QString::number(p), "PB" + QString::number(p), p, this);
        // The picture comes from the library, so LibraryFree answers false while a walk call is in
        // progress, and Drawing answers false once the loop is stopped.
        box->Draw = [](std::int32_t id) { return Library().DrawWalkLU(id, 0); };
        box->LibraryFree = [this] { return !wait_.Calling(); };
        box->Drawing = [this] { return !Stopped; };
        box->Box->OnClick = [this, p] { PB0Click(p); };
        box->Box->OnDblClick = [this, p] { PB0DblClick(p); };
        box->Box->OnMenu = [this, p](QPoint at) { PopmnuPopup(p, at); };
        boxes_[std::size_t(p)] = box;
        etiq[std::size_t(p)] = new QLabel(QString::number(p + 1), this);
        etiq[std::size_t(p)]->setObjectName("etiq" + QString::number(p));
        etiq[std::size_t(p)]->setAlignment(Qt::AlignCenter);
    }
    P_Scanning = new QLabel("ATTENTE ACQUISITION", this);
    P_Scanning->setObjectName("P_Scanning");
    P_Scanning->setAlignment(Qt::AlignCenter);
    P_Scanning->resize(300, 30);

    Chart = new TCurveChart("Chart", QString(), this);
    rgParam = new QWidget(this);
    rgParam->setObjectName("rgParam");
    auto* kinds = new QVBoxLayout(rgParam);
    auto* group = new QButtonGroup(this);
    const char* captions[4] = {"Force ", "Surface", "Pmax ", "Pmoy"};
    for (int k = 0; k < 4; ++k) {
        rgParamItems[std::size_t(k)] = new QRadioButton(captions[k], rgParam);
        group->addButton(rgParamItems[std::size_t(k)], k);
        kinds->addWidget(rgParamItems[std::size_t(k)]);
        // The signal is clicked, not toggled, so checking the first button below does not run
        // rgParamClick while the window is still being built.
        connect(rgParamItems[std::size_t(k)], &QRadioButton::clicked, this, [this, k] { rgParamClick(k); });
    }
    rgParamItems[0]->setChecked(true);

    panCmde = new QWidget(this);
    panCmde->setObjectName("panCmde");
    auto* commands = new QHBoxLayout(panCmde);
    btnPrint = new QPushButton("Imprimer", panCmde);
    btnPrint->setObjectName("btnPrint");
    ed_Note = new QPlainTextEdit(panCmde);
    ed_Note->setObjectName("ed_Note");
    ed_Note->setPlaceholderText("Notes de la mesure");
    btnValidate = new QPushButton("&Ok", panCmde);
    btnValidate->setObjectName("btnValidate");
    btnClose = new QPushButton("&Annuler", panCmde);
    btnClose->setObjectName("btnClose");
    // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter could
    // print, validate or cancel.
    for (QPushButton* b : {btnPrint, btnValidate, btnClose})
        b->setAutoDefault(false);
    commands->addWidget(btnPrint);
    commands->addWidget(ed_Note, 1);
    commands->addWidget(btnValidate);
    commands->addWidget(btnClose);
    connect(btnPrint, &QPushButton::clicked, this, &TfmMultitrack::btnPrintClick);
    connect(btnValidate, &QPushButton::clicked, this, &TfmMultitrack::btnValidateClick);
    connect(btnClose, &QPushButton::clicked, this, &TfmMultitrack::btnCloseClick);

    Popmnu = new QMenu(this);
    Popmnu->setObjectName("Popmnu");
    mnuDelete = Popmnu->addAction("Supprimer", this, &TfmMultitrack::mnuDeleteClick);
    Popmnu->addSeparator();
    // The picture is on the clipboard as soon as the menu opens.
    popCopy = Popmnu->addAction("Copier dans le presse papier");
    Enregistrerdansunfichier1 =
        Popmnu->addAction("Enregistrer dans un fichier", this, [this] { SaveClipboardPicture(this); });

    // RunWalkLoop returns only when the acquisition ends, so it is started from a timer and not
    // from the constructor, which has to return first.
    tmStart = new QTimer(this);
    tmStart->setSingleShot(true);
    tmStart->setInterval(300);
    connect(tmStart, &QTimer::timeout, this, &TfmMultitrack::tmStartTimer);
    tmBlink = new QTimer(this);
    tmBlink->setInterval(400);
    connect(tmBlink, &QTimer::timeout, this, [this] {
        // The property is unset at first and reads as false, so the first tick keeps the label
        // lime, the second turns it yellow, and so on.
        const bool lime = P_Scanning->property("lime").toBool();
        P_Scanning->setProperty("lime", !lime);
        P_Scanning->setStyleSheet(QString("background: %1; font-weight: bold;").arg(lime ? "yellow" : "lime"));
    });
    P_Scanning->setStyleSheet("background: lime; font-weight: bold;");
    tmStart->start();
    // Comes after the child widgets are made, because a resize leads to layOut, which dereferences
    // them.
    FillScreen(this);
    ApplyFormStyle(this);
    fmMultitrack = this;
}

TfmMultitrack::~TfmMultitrack()
{
    // Cleared only if it still points here, so that destroying an older window does not drop the
    // pointer to a newer one.
    if (fmMultitrack == this)
        fmMultitrack = nullptr;
}

TStepBox* TfmMultitrack::BoxOf(int tag) const
{
    return tag >= 0 && tag < 6 ? boxes_[std::size_t(tag)] : nullptr;
}

void TfmMultitrack::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
}

void TfmMultitrack::layOut()
{
    const int W = width(), H = height();
    panCmde->setGeometry(0, H - kCommandHeight, W, kCommandHeight);
    const TMultitrackLayout l =
        MultitrackLayout(W, H, panCmde->y(), P_Scanning->height(), kLabelHeight, EditionState);
    // A window too low gives negative sizes: with H = 400 the chart takes 128, waitTop is 92 and h
    // becomes -40. The panels and the chart then keep their previous geometry.
    if (l.boxWidth <= 0 || l.boxHeight <= 0)
        return;
    const int radioWidth = rgParam->sizeHint().width();
    rgParam->setGeometry(l.chart.x(), l.chart.y(), radioWidth, l.chart.height());
    Chart->setGeometry(l.chart.adjusted(radioWidth + 5, 0, 0, 0));
    P_Scanning->move((W - P_Scanning->width()) / 2, l.waitTop);
    for (int p = 0; p < 6; ++p) {
        // The panel keeps 5 pixels around its picture for the frame of the chosen pass.
        const QRect r = l.panels[std::size_t(p)].adjusted(-5, -5, 5, 5);
        boxes_[std::size_t(p)]->setGeometry(r);
        etiq[std::size_t(p)]->setGeometry(r.x(), r.bottom() + 10, r.width(), kLabelHeight);
    }
}

void TfmMultitrack::tmStartTimer()
{
    layOut();
    // The first setting holds for the whole acquisition, since RunWalkLoop blocks here. The second
    // is applied after the loop has ended and depends on the user's OctCircle option.
    Library().Config(kSwitchQuality4, 1);
    RunWalkLoop();
    Library().Config(AppSettings().flag("OctCircle") ? kSwitchQuality8 : kSwitchQuality4, 1);
}

void TfmMultitrack::setScanning(bool computing)
{
    if (computing) {
        tmBlink->stop();
        P_Scanning->setText("CALCUL");
        P_Scanning->setStyleSheet("background: red; color: white; font-weight: bold;");
    } else {
        P_Scanning->setText("ACQUISITION");
        P_Scanning->setStyleSheet("background: lime; font-weight: bold;");
        tmBlink->start();
    }
}

// Asks for one walk per turn and files it if nothing stopped the window meanwhile. Events are
// handled during the loop, so Stopped and Busy can change at the pumping calls and have to be read
// again after them.
void TfmMultitrack::RunWalkLoop()
{
    looping_ = true;
    Stopped = false;
    tmBlink->start();
    Busy = false;
    P_Scanning->show();
    bool first = true;
    while (!Stopped) {
        QCoreApplication::processEvents();
        std::vector<WalkRecord> left, right;
        int id = 0;
        if (!Busy && !wait_.Pending()) {
            id = wait_.Call([&] { return Library().CreateWalkLU(first, ExamWeight(), left, right, RemoteStart()); });
            // Only the very first call can end the window this way. A later call that returns 0
            // just leads to another turn of the loop.
            if (first && id == 0 && !Stopped) {
                // The parameters were refused: nothing is recorded.
                Stopped = true;
                LastDataId = -1;
                finish(QDialog::Rejected);
            }
            first = false;
        }
        // Actions deferred during the walk call run here, before the walk is filed. They may set
        // Stopped, which is why the next condition tests it again; the walk is then dropped.
        wait_.RunPending();
        if (id > 0 && !Busy && !Stopped) {
            setScanning(true);
            QCoreApplication::processEvents();
            // Once six passes are filed, further walks are still awaited but not kept; deleting a
            // pass makes room again.
            if (Passes.Count() < kMaxPasses) {
                Passes.File(id, std::move(left), std::move(right));
                rebuildCurves();
                selectNearestPass();
                showPasses();
            }
            setScanning(false);
        }
        PumpEvents(30);
    }
    P_Scanning->hide();
    tmBlink->stop();
    looping_ = false;
    // Catches an action deferred after the last RunPending inside the loop, which would otherwise
    // not run.
    wait_.RunPending();
}

// Pass p gives curves 2p (left, solid) and 2p + 1 (right, dash-dotted, same colour), and the means
// come last. Three passes therefore give nine curves. Only the left curve of a pass has a legend
// entry.
void TfmMultitrack::rebuildCurves()
{
    std::vector<std::vector<double>> left, right;
    Passes.Curves(CurveKind, left, right);
    std::vector<TCurve> curves;
    for (std::size_t p = 0; p < left.size(); ++p) {
        TCurve l;
        l.title = QString::number(p + 1);
        l.colour = PassColour(int(p));
        l.width = 2;
        l.tag = int(p);
        l.points = left[p];
        TCurve r = l;
        r.dashDot = true;
        r.inLegend = false;
        r.points = right[p];
        curves.push_back(l);
        curves.push_back(r);
    }
    const TPassMeans means = PassMeans(left, right);
    // With two passes whose records are too short to plot, the sum is empty, but the three mean
    // curves are still added, without points. The sum itself starts hidden.
    if (!means.sum.empty() || left.size() >= 2) {
        const auto mean = [](const QString& title, std::vector<double> points, bool visible) {
            TCurve c;
            c.title = title;
            c.colour = Qt::black;
            c.width = 2;
            c.inLegend = false;
            c.visible = visible;
            c.points = std::move(points);
            return c;
        };
        curves.push_back(mean("ave 1", means.left, true));
        curves.push_back(mean("ave 2", means.right, true));
        curves.push_back(mean(Msg(65006), means.sum, false));
    }
    Chart->Show(std::move(curves));
}

// Replaces any choice the user made by clicking, because it runs after each filed pass, each
// change of curve kind and each deletion that leaves a pass.
void TfmMultitrack::selectNearestPass()
{
    std::vector<std::vector<double>> left, right;
    Passes.Curves(CurveKind, left, right);
    ChosenPass = NearestPass(left, right, PassMeans(left, right).sum);
    for (TStepBox* b : boxes_)
        b->SetChosen(b->Tag == ChosenPass && Passes.Id(b->Tag) != 0);
}

void TfmMultitrack::showPasses()
{
    for (TStepBox* b : boxes_) {
        b->Show(Passes.Id(b->Tag));
        b->SetChosen(b->Tag == ChosenPass && Passes.Id(b->Tag) != 0);
        // Drawn now, while the library is free: the next paint may come during a walk's wait.
        if (!wait_.Calling())
            b->Box->repaint();
    }
}

void TfmMultitrack::PB0Click(int tag)
{
    if (Passes.Id(tag) == 0)
        return;
    ChosenPass = tag;
    for (TStepBox* b : boxes_)
        b->SetChosen(b->Tag == ChosenPass);
}

void TfmMultitrack::PB0DblClick(int tag)
{
    const std::int32_t id = Passes.Id(tag);
    if (id == 0)
        return;
    // The id is captured, not the tag: deleting a pass before the deferred run moves the later
    // ones down, and the tag would then mean another walk. While Busy is set, RunWalkLoop neither
    // asks for a walk nor files one.
    wait_.WhenIdle([this, id] {
        Busy = true;
        TfmZoomDyn zoom(this);
        zoom.ShowZoom(id, 5);
        Busy = false;
    });
}

void TfmMultitrack::PopmnuPopup(int tag, QPoint global)
{
    if (Passes.Id(tag) == 0)
        return;
    // The menu action does not say which panel it was opened on, so the tag is kept for
    // mnuDeleteClick.
    popupTag_ = tag;
    if (TStepBox* box = BoxOf(tag))
        CapturePaintBox(box->Box, QString());
    Popmnu->popup(global);
}

void TfmMultitrack::mnuDeleteClick()
{
    const int t = popupTag_;
    if (t < 0 || t >= Passes.Count())
        return;
    Passes.Remove(t);
    // Deleting changes the means, so the curves and the proposed pass are worked out again. When
    // the last pass goes, ChosenPass keeps its value, and showPasses marks no panel because the id
    // is 0.
    rgParamClick(CurveKind);
    showPasses();
}

void TfmMultitrack::rgParamClick(int kind)
{
    Busy = true;
    CurveKind = kind;
    rebuildCurves();
    if (Passes.Count() > 0)
        selectNearestPass();
    Busy = false;
}

void TfmMultitrack::btnPrintClick()
{
    wait_.WhenIdle([this] {
        Busy = true;
        PrintPass(*this);
        Busy = false;
    });
}

void TfmMultitrack::btnValidateClick()
{
    if (Passes.Id(ChosenPass) == 0) {
        ui::messageBox(Msg(64865), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // Set before the wait is cancelled, so that the loop does not ask for another walk once the
    // current call returns.
    Stopped = true;
    wait_.WhenIdle([this] {
        TfmSaveMulti choose(this);
        for (int i = 0; i < kMaxPasses; ++i)
            choose.SetBox(i, i < Passes.Count(), i == ChosenPass);
        const int answer = choose.ShowModal(false);
        int handed = -1;
        for (int i = 0; i < Passes.Count(); ++i)
            if (choose.IsChecked(i))
                handed = i;
        // Save-all with three passes stores passes 0 and 1 here and hands over pass 2. A selection
        // of 0 and 2 stores 0 and hands over 2, the highest ticked one. The pass handed over gets
        // no row here.
        if (answer == TfmSaveMulti::SaveAll) {
            handed = Passes.Count() - 1;
            for (int i = 0; i < handed; ++i)
                storePass(i);
        } else if (answer == TfmSaveMulti::SaveSelection) {
            for (int i = 0; i < handed; ++i)
                if (choose.IsChecked(i))
                    storePass(i);
        }
        // Has to follow the storePass calls, since each of them leaves its own recording in
        // LastDataId. With no pass ticked the result is -1.
        LastDataId = handed >= 0 ? Library().ModifyStepDyn(5, Passes.Id(handed), 0) : -1;
        finish(QDialog::Accepted);
    });
    Library().Cancel();
}

void TfmMultitrack::btnCloseClick()
{
    // A remotely started acquisition is closed without the question, as is the close at the end of
    // RemoteValidate.
    if (!RemoteStart() && !Confirmed(Msg(64999)))
        return;
    Stopped = true;
    LastDataId = -1;
    Library().Cancel();
    finish(QDialog::Rejected);
}

// The window stays open afterwards, but a running loop is ended and no further walk is recorded.
void TfmMultitrack::SavePassage(int index)
{
    if (Passes.Count() < 1 || index < 0 || index >= Passes.Count())
        return;
    if (looping_)
        Stopped = true;
    wait_.WhenIdle([this, index] { storePass(index); });
    Library().Cancel();
}

void TfmMultitrack::storePass(int index)
{
    const int stored = Library().ModifyStepDyn(5, Passes.Id(index), 0);
    // A walk the library could not store has no recording for a row to point to.
    if (stored <= 0 || !F_Data) {
        ui::messageBox(QStringLiteral("Le passage %1 n'a pas pu être enregistré.").arg(index + 1),
                       QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    LastDataId = stored;
    QString error;
    const NewMesure row{stored, "T", ed_Note->toPlainText(), CurrentUser()};
    if (AppendMesureRow(F_Data->tMes, row, error) == 0)
        ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
    QCoreApplication::processEvents();
}

void TfmMultitrack::RemoteValidate(int w)
{
    // Remote numbers start at 1, so w = 3 stores index 2; SavePassage ignores numbers outside the
    // filed passes.
    if (w != 0)
        return SavePassage(w - 1);
    const int chosen = ChosenPass;
    if (Passes.Count() < 1 || chosen >= Passes.Count())
        return btnCloseClick();
    // Stored first, then the window closes: the main window then stores nothing more.
    Stopped = true;
    wait_.WhenIdle([this, chosen] {
        storePass(chosen);
        btnCloseClick();
    });
    Library().Cancel();
}

void TfmMultitrack::reject()
{
    if (!closing_)
        btnCloseClick();
}

void TfmMultitrack::closeEvent(QCloseEvent* event)
{
    if (closing_)
        return QDialog::closeEvent(event);
    // The close is refused first because the user may still answer no in btnCloseClick. If the
    // answer is yes, finish sets closing_ and closes the dialog itself.
    event->ignore();
    btnCloseClick();
}

void TfmMultitrack::finish(int result)
{
    // Set before done, so that a close or reject caused by it does not lead back to btnCloseClick.
    // RunWalkLoop may still be on the stack at this point, so the object must outlive the loop,
    // which goes on to read Stopped and wait_.
    closing_ = true;
    tmStart->stop();
    tmBlink->stop();
    Popmnu->close();
    done(result);
}

} // namespace norv::app
