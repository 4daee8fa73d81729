/*
 * Runs the multi-step acquisition window: a loop asks the library for one step at a time, files it
 * in its foot's row and updates the charts, the choices and the boxes. The loop starts from a
 * one-shot timer and goes on until Stopped is set. Handlers can fire while it waits, so work on
 * the recordings goes through wait_ and printing through PrintState. After a row changes, the
 * charts must be rebuilt before the choice is made, because the choice reads the mean from the
 * chart. The dialog ends through finish.
 */
#include "app/tools/multistep/xacqdyn.h"

#include "app/core/capture.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/dialogs/confirm.h"
#include "app/tools/multistep/curvechart.h"
#include "app/tools/multistep/savemultikv.h"
#include "app/tools/multistep/stepbox.h"
#include "app/tools/multistep/stepwait.h"
#include "app/tools/multistep/zoomdyn.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace norv::app {

namespace {

} // namespace

TfmXAcqDyn::TfmXAcqDyn(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmXAcqDyn");
    setWindowTitle("Acquisition dynamique multiple");
    // Not kept on top: the print preview it opens belongs to the main window and must come above it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    FormCreate();
    fmXAcqDyn = this;
}

TfmXAcqDyn::~TfmXAcqDyn()
{
    // Clears the global pointer only if it still refers to this window, so a newer one stays
    // registered.
    if (fmXAcqDyn == this)
        fmXAcqDyn = nullptr;
}

void TfmXAcqDyn::FormCreate()
{
    const bool compact = EditionState == kVariantCompact;
    StepsPerFoot = compact ? 4 : 8;
    // The row length must be set before the boxes are built, since their tags come from Rows.
    Rows = TStepRows(StepsPerFoot);
    Colours = StepColours(StepsPerFoot);
    PressureUnitCode = Library().GetUnitPressure();
    PrintSelection = [](TfmXAcqDyn& w) { PrintStepSelection(w); };

    auto* outer = new QVBoxLayout(this);
    pAna = new QWidget(this);
    pAna->setObjectName(compact ? "pAnaSP" : "pAna");
    outer->addWidget(pAna);
    auto* main = new QVBoxLayout(pAna);

    const QString left = compact ? "LeftSP" : "Left", right = compact ? "RightSP" : "Right";
    for (int foot = 1; foot <= 2; ++foot) {
        auto* caption = new QLabel(foot == 1 ? "PIED GAUCHE" : "PIED DROIT", pAna);
        caption->setStyleSheet("font-weight: bold;");
        main->addWidget(caption);
        auto* row = new QHBoxLayout;
        for (int k = 1; k <= StepsPerFoot; ++k) {
            const QString side = foot == 1 ? left : right;
            // Tags run on from the left row into the right one: with 4 steps per foot the right
            // boxes are 5 to 8, with 8 they are 9 to 16. The compact layout adds SP to the names,
            // as in PLeftSP1 and PBLeftSP1.
            auto* box = new TStepBox("P" + side + QString::number(k), "PB" + side + QString::number(k),
                                     Rows.Tag(foot, k), pAna);
            box->setMinimumSize(90, 90);
            box->Draw = [](std::int32_t id) { return Library().DrawStepDyn(1, id); };
            // During a blocking step call the box must not ask the library for a picture, so it
            // falls back on the one it holds.
            box->LibraryFree = [this] { return !wait_.Calling(); };
            box->Drawing = [this] { return !Stopped; };
            const int tag = box->Tag;
            box->Box->OnClick = [this, tag] { PaintBoxClick(tag); };
            box->Box->OnDblClick = [this, tag] { PBLeft1DblClick(tag); };
            box->Box->OnMenu = [this, tag](QPoint at) { PopTypePiedPopup(tag, at); };
            auto* number = new QLabel(QString::number(k), pAna);
            number->setAlignment(Qt::AlignCenter);
            auto* cell = new QVBoxLayout;
            cell->addWidget(box, 1);
            cell->addWidget(number);
            row->addLayout(cell);
            boxes_.push_back(box);
        }
        main->addLayout(row, 2);
    }
    // Boxes by tag: the left row's come first.
    std::sort(boxes_.begin(), boxes_.end(), [](TStepBox* a, TStepBox* b) { return a->Tag < b->Tag; });

    auto* charts = new QHBoxLayout;
    auto* kinds = new QVBoxLayout;
    auto* group = new QButtonGroup(this);
    const auto radio = [&](QRadioButton*& b, const char* name, const QString& caption, int kind) {
        b = new QRadioButton(caption, pAna);
        b->setObjectName(name);
        group->addButton(b, kind);
        kinds->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, kind] { rbSurfaceClick(kind); });
    };
    radio(rbForce, "rbForce", "Force (%)", CurveForce);
    radio(rbSurface, "rbSurface", "Surface (" + UnitArea + ")", CurveSurface);
    radio(rbPmax, "rbPmax", "Pmax (" + UnitPressure + ")", CurvePmax);
    radio(rbPmoy, "rbPmoy", "Pmoy (" + UnitPressure + ")", CurvePmoy);
    kinds->addStretch();
    charts->addLayout(kinds);
    ChartPG = new TCurveChart("ChartPG", "Pied gauche", pAna);
    ChartPD = new TCurveChart("ChartPD", "Pied droit", pAna);
    charts->addWidget(ChartPG, 1);
    charts->addWidget(ChartPD, 1);
    main->addLayout(charts, 3);

    P_Attente = new QLabel("ATTENTE ACQUISITION", pAna);
    P_Attente->setObjectName(compact ? "P_AttenteSP" : "P_Attente");
    P_Attente->setAlignment(Qt::AlignCenter);
    P_Attente->setStyleSheet("background: lime; font-weight: bold; padding: 4px;");
    main->addWidget(P_Attente);

    auto* commands = new QHBoxLayout;
    ed_Note = new QPlainTextEdit(pAna);
    ed_Note->setObjectName(compact ? "ed_NoteSP" : "ed_Note");
    ed_Note->setPlaceholderText("Notes de la mesure");
    ed_Note->setMaximumHeight(60);
    commands->addWidget(ed_Note, 1);
    const auto button = [&](QPushButton*& b, const char* name, const QString& caption, void (TfmXAcqDyn::*handler)()) {
        b = new QPushButton(caption, pAna);
        b->setObjectName(name);
        // Keeps the Enter key from triggering a command just because its button has the focus.
        b->setAutoDefault(false);
        commands->addWidget(b);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button(btnPrint, "btnPrint", "Imprimer", &TfmXAcqDyn::btnPrintClick);
    button(B_Ana_But, "B_Ana_But", "Papillon", &TfmXAcqDyn::B_Ana_ButClick);
    button(btnValidate, "btnValidate", "Enregistrer la sélection", &TfmXAcqDyn::btnValidateClick);
    button(btnMultiValidate, "btnMultiValidate", "Enregistrement multiple", &TfmXAcqDyn::btnMultiValidateClick);
    button(btnClose, "btnClose", "&Annuler", &TfmXAcqDyn::btnCloseClick);
    main->addLayout(commands);
    // The butterfly and the several pairs belong to the standard layout.
    B_Ana_But->setVisible(!compact);
    btnMultiValidate->setVisible(!compact);

    PopTypePied = new QMenu(this);
    PopTypePied->setObjectName("PopTypePied");
    itemPG = PopTypePied->addAction("Pied gauche", this, &TfmXAcqDyn::itemPGClick);
    itemPD = PopTypePied->addAction("Pied droit", this, &TfmXAcqDyn::itemPGClick);
    itemSupp = PopTypePied->addAction("Supprimer", this, &TfmXAcqDyn::itemSuppClick);
    PopTypePied->addSeparator();
    // The picture is on the clipboard as soon as the menu opens.
    popCopy = PopTypePied->addAction("Copier dans le presse papier");
    popSave = PopTypePied->addAction("Enregistrer dans un fichier", this, [this] { SaveClipboardPicture(this); });
    itemPG->setEnabled(false);
    itemPD->setEnabled(false);

    tmStart = new QTimer(this);
    tmStart->setObjectName("tmStart");
    // One shot with a short delay lets the constructor return before the loop takes over, since
    // the timer's slot does not return until the loop ends.
    tmStart->setSingleShot(true);
    tmStart->setInterval(250);
    connect(tmStart, &QTimer::timeout, this, &TfmXAcqDyn::tmStartTimer);
    tmStart->setProperty("Tag", 1);
    tmStart->start();

    rbForce->setChecked(true);
    // Checking a button in code does not emit clicked, so the handler is called directly. It uses
    // both charts and the boxes, which must exist by now.
    rbSurfaceClick(CurveForce);
    enableButtons();
    FillScreen(this);
    ApplyFormStyle(this);
}

TStepBox* TfmXAcqDyn::BoxOf(int tag) const
{
    return tag >= 1 && tag <= int(boxes_.size()) ? boxes_[std::size_t(tag - 1)] : nullptr;
}

void TfmXAcqDyn::tmStartTimer()
{
    // The Tag property is cleared on the first pass, so a second timeout cannot start another loop
    // inside the first.
    if (tmStart->property("Tag").toInt() != 1)
        return;
    tmStart->setProperty("Tag", 0);
    tmStart->stop();
    try {
        RunStepLoop();
    } catch (...) {
    }
}

void TfmXAcqDyn::RunStepLoop()
{
    looping_ = true;
    Rows.LeftCount = Rows.RightCount = 0;
    bool first = true;
    while (!Stopped) {
        // Lets clicks be handled between two calls; a handler may set Stopped or PrintState here,
        // which is why both are tested again below.
        QCoreApplication::processEvents();
        std::vector<std::array<float, 6>> records;
        int foot = 0;
        int id = -1;
        // No step is requested while a print is due, an action is queued or both rows are full.
        // The identifier then stays -1 and the pass ends in the short pause below.
        if (PrintState == 0 && Rows.AnyFree() && !wait_.Pending() && !Stopped) {
            id = wait_.Call([&] { return Library().CreateStepDyn(first, ExamWeight(), foot, records, RemoteStart()); });
            // Cleared after the first call even if that call brought no step, so the library is
            // told of a first step once per loop.
            first = false;
        }
        // Queued actions run before the new step is filed, because they were asked for on the rows
        // as they stood. One of them may set Stopped, and the step is then not filed.
        wait_.RunPending();
        // PrintState goes from 2, requested, to 1 during the print and back to 0, which lets steps
        // be requested again.
        if (PrintState == 2) {
            PrintState = 1;
            PrintSelection(*this);
            PrintState = 0;
        }
        QCoreApplication::processEvents();
        if (id > 0 && !Stopped) {
            P_Attente->hide();
            QCoreApplication::processEvents();
            QApplication::beep();
            fileStep(foot, id, records);
            P_Attente->show();
        } else {
            // Nothing came: a refused dialog, a cancelled wait, full rows. Let the window breathe.
            PumpEvents(30);
        }
    }
    // Reached once Stopped is set, after the last step call has returned.
    Library().StopAcqContinue();
    looping_ = false;
    wait_.RunPending();
}

void TfmXAcqDyn::fileStep(int foot, std::int32_t id, const std::vector<std::array<float, 6>>& records)
{
    const int tag = (foot == 1 || foot == 2) ? Rows.File(foot, id) : 0;
    if (tag == 0)
        return; // its row is full: the step stays in the library, unseen
    // The curves must be stored before the charts are rebuilt, as these look them up by
    // identifier.
    Curves[id] = CurvesOfStep(records, PressureUnitCode);
    rebuildCharts();
    // This may choose the step nearest to the mean; the click that follows replaces that choice,
    // so the order matters.
    selectNearest(foot);
    // The newest step becomes its foot's choice.
    PaintBoxClick(tag);
    showRows();
    enableButtons();
}

void TfmXAcqDyn::rebuildCharts()
{
    for (int foot = 1; foot <= 2; ++foot) {
        std::vector<TCurve> curves;
        std::vector<const std::vector<double>*> active;
        const std::vector<std::int32_t> row = Rows.Row(foot);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const StepCurves& c = Curves[row[k]];
            // All four kinds are handed over and only the current one is visible. Three steps give
            // 12 curves and one mean, 13 in all.
            for (int kind = 0; kind < 4; ++kind) {
                TCurve curve;
                curve.title = QString::number(k + 1);
                curve.colour = Colours[k];
                curve.tag = int(k + 1);
                curve.visible = kind == CurveKind;
                curve.inLegend = kind == CurveKind;
                curve.points = c[std::size_t(kind)];
                curves.push_back(curve);
            }
            active.push_back(&c[std::size_t(CurveKind)]);
        }
        // A chart of two steps or more ends with their mean.
        if (row.size() >= 2) {
            TCurve mean;
            mean.title = Msg(65006);
            mean.colour = Colours.back();
            mean.width = 2;
            // The mean covers the current kind only, so a change of kind needs a rebuild.
            mean.points = MeanCurve(active);
            curves.push_back(mean);
        }
        ChartOf(foot)->Show(std::move(curves));
        ChartOf(foot)->SetLeftAxisVisible(CurveKind != CurveForce);
    }
}

void TfmXAcqDyn::selectNearest(int foot)
{
    std::vector<const std::vector<double>*> active;
    for (std::int32_t id : Rows.Row(foot))
        active.push_back(&Curves[id][std::size_t(CurveKind)]);
    const std::vector<TCurve>& shown = ChartOf(foot)->Curves();
    // With one step the chart's last curve is that step's own mean pressure and not a mean of
    // steps, so an empty mean is passed instead.
    const bool withMean = active.size() >= 2 && !shown.empty();
    Rows.SelectNearest(foot, active, withMean ? shown.back().points : std::vector<double>{});
    for (TStepBox* b : boxes_)
        b->SetChosen(b->Tag == Rows.LeftSel || b->Tag == Rows.RightSel);
}

void TfmXAcqDyn::showRows()
{
    for (TStepBox* b : boxes_) {
        b->Show(Rows.Id(b->Tag));
        b->SetChosen(b->Tag == Rows.LeftSel || b->Tag == Rows.RightSel);
        // Drawn now, while the library is free: the next paint may come during a step's wait.
        if (!wait_.Calling())
            b->Box->repaint();
    }
}

void TfmXAcqDyn::enableButtons()
{
    // Printing and saving work on a left and right pair, so one filled row is not enough.
    const bool both = Rows.BothFeet();
    for (QPushButton* b : {btnPrint, btnValidate, btnMultiValidate})
        b->setEnabled(both);
}

void TfmXAcqDyn::PaintBoxClick(int tag)
{
    if (Rows.Id(tag) == 0)
        return;
    // Each foot has its own choice, so a click on one row leaves the other row's choice alone.
    Rows.Sel(Rows.FootOf(tag)) = tag;
    for (TStepBox* b : boxes_)
        b->SetChosen(b->Tag == Rows.LeftSel || b->Tag == Rows.RightSel);
}

void TfmXAcqDyn::PBLeft1DblClick(int tag)
{
    // The release of the first click has already chosen a filled box, so the zoom shows the step
    // that was clicked. On an empty box it shows the row's existing choice.
    int chosen = Rows.Sel(Rows.FootOf(tag));
    if (Rows.FootOf(tag) == 2 && chosen == -1)
        chosen = Rows.LeftSel;
    if (chosen == -1)
        return;
    // The identifier is captured, not the box number: the zoom may be put off until the call
    // returns, and the rows can shift by then.
    const std::int32_t id = Rows.Id(chosen);
    wait_.WhenIdle([this, id] {
        TfmZoomDyn zoom(this);
        zoom.ShowZoom(id, 1);
    });
}

void TfmXAcqDyn::PopTypePiedPopup(int tag, QPoint global)
{
    if (Rows.Id(tag) == 0)
        return;
    // Remembered for the menu handlers, which are not told which box the menu was opened on.
    popupTag_ = tag;
    // Both foot items run the same handler, which moves the step to the other row, so only the
    // item naming that other foot is enabled. With 8 steps per foot, box 9 belongs to the right
    // foot and enables itemPG.
    itemPG->setEnabled(Rows.FootOf(tag) == 2);
    itemPD->setEnabled(Rows.FootOf(tag) == 1);
    if (TStepBox* box = BoxOf(tag))
        CapturePaintBox(box->Box, QString());
    PopTypePied->popup(global);
}

void TfmXAcqDyn::itemPGClick()
{
    // Copied now because the move may be put off, and another menu could change popupTag_
    // meanwhile.
    const int tag = popupTag_;
    wait_.WhenIdle([this, tag] { moveStep(tag); });
}

void TfmXAcqDyn::itemSuppClick()
{
    const int tag = popupTag_;
    wait_.WhenIdle([this, tag] { deleteStep(tag); });
}

void TfmXAcqDyn::moveStep(int tag)
{
    const int from = Rows.FootOf(tag);
    const std::int32_t id = Rows.Id(tag);
    // The same tests as in Rows.Move, made first so that the library is not told of a move the
    // rows would refuse. For foot 1 the other row is 3 - 1 = 2, and for foot 2 it is 1.
    if (id == 0 || Rows.Full(3 - from))
        return;
    Library().ModifyStepDyn(from == 2 ? 2 : 1, id, 0);
    Rows.Move(tag);
    rebuildCharts();
    // Both feet choose again, since one row lost a step and the other gained one, and both means
    // have changed.
    selectNearest(1);
    selectNearest(2);
    showRows();
    enableButtons();
}

void TfmXAcqDyn::deleteStep(int tag)
{
    const int foot = Rows.FootOf(tag);
    const std::int32_t id = Rows.Id(tag);
    if (id == 0)
        return;
    Library().ModifyStepDyn(0, id, 0);
    Rows.Remove(tag);
    // Erased once the row no longer lists the step; rebuilding the charts with it still listed
    // would look its curves up again.
    Curves.erase(id);
    rebuildCharts();
    // An emptied row has already lost its choice in Remove, so there is nothing to choose.
    if (Rows.Count(foot) > 0)
        selectNearest(foot);
    showRows();
    enableButtons();
}

void TfmXAcqDyn::rbSurfaceClick(int kind)
{
    CurveKind = kind;
    // The nearest step depends on the kind of curve, so another kind can change the choice in a
    // row of three steps or more.
    rebuildCharts();
    selectNearest(1);
    selectNearest(2);
}

void TfmXAcqDyn::btnPrintClick()
{
    if (!looping_) {
        // The loop has ended: nothing will pick the request up, so print now.
        PrintSelection(*this);
        return;
    }
    // Cancelling ends the wait so that the loop gets to the print test. The request is set before
    // this handler returns, so the loop finds it there.
    Library().Cancel();
    PrintState = 2;
}

void TfmXAcqDyn::B_Ana_ButClick()
{
    wait_.WhenIdle([this] {
        if (OpenButterfly)
            OpenButterfly(this);
    });
}

void TfmXAcqDyn::btnValidateClick()
{
    std::int32_t left = 0, right = 0;
    if (!Rows.Pair(left, right)) {
        ui::messageBox(Msg(64864), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // Set before the action is run or queued, so the loop asks for no further step once the
    // current call returns.
    Stopped = true;
    // The pair is captured by identifier and stored after the call has returned; when no call is
    // going, this runs at once and the dialog ends here.
    wait_.WhenIdle([this, left, right] {
        ResultId = Library().ModifyStepDyn(4, left, right);
        finish(QDialog::Accepted);
    });
    Library().Cancel();
}

void TfmXAcqDyn::btnMultiValidateClick()
{
    Stopped = true;
    wait_.WhenIdle([this] {
        TfmSaveMultiKV choose(*this, this);
        // Any result other than Abort ends the acquisition as accepted; Abort leaves this window
        // open, with its loop stopped.
        if (choose.exec() != TfmSaveMultiKV::Abort)
            finish(QDialog::Accepted);
    });
    Library().Cancel();
}

void TfmXAcqDyn::btnCloseClick()
{
    // Declining the question changes nothing and the loop goes on. A remote start skips the
    // question.
    if (!RemoteStart() && !Confirmed(Msg(64999)))
        return;
    Stopped = true;
    ResultId = -1;
    Library().Cancel();
    // The loop may still be further down the stack and leaves when it next tests Stopped. It uses
    // members on the way out, so the window must outlive it.
    finish(QDialog::Rejected);
}

void TfmXAcqDyn::reject()
{
    // Escape goes through the same question as the cancel button; once finish has begun, it is
    // ignored.
    if (!closing_)
        btnCloseClick();
}

void TfmXAcqDyn::closeEvent(QCloseEvent* event)
{
    if (closing_)
        return QDialog::closeEvent(event);
    // The close is refused here, and the cancel handler ends the dialog itself if the operator
    // agrees.
    event->ignore();
    btnCloseClick();
}

void TfmXAcqDyn::finish(int result)
{
    // Set before done, so that a close event coming from it is let through without asking again.
    closing_ = true;
    tmStart->stop();
    // An open menu would otherwise still offer actions on the steps of a finished dialog.
    PopTypePied->close();
    done(result);
}

} // namespace norv::app
