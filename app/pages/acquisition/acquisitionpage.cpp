/*
 * Builds the acquisition page's widgets and keeps them in step with the examination's data and the
 * window's size. The constructor places the tool panel, the measurement list, the note and the
 * drawing frame at design positions times the scale; the commands object comes later, in
 * ContextAttached, because it needs the context. Relayout and Zoom move the drawing frame by
 * geometry computed in the drawing area's functions, and ShowLive swaps the two pictures that
 * share that frame. The page keeps no flag for a run in progress: it reads the state from a
 * button.
 */
#include "app/pages/acquisition/acquisitionpage.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/notifier.h"
#include "app/core/mesures.h"
#include "app/core/pageindex.h"
#include "app/core/uiscale.h"
#include "app/data/datamodule.h"
#include "app/data/mesurenote.h"
#include "app/models/mesurelist.h"
#include "app/models/tablemodel.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/drawingarea.h"
#include "app/widgets/designpanel.h"
#include "app/widgets/notememo.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/toolpanel.h"
#include "platform/paint/paintbox.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace norv::app {

TAcquisitionPage::TAcquisitionPage(double s, QWidget* parent) : TPage("TS_Mesure", "Acquisition", parent)
{
    TB_Acqui = new TToolPanel("TB_Acqui", s);
    // The run's own commands come first, as the record commands do on the other pages, so that a
    // window narrower than the panel never hides them.
    B_Mes_New = TB_Acqui->AddButton("B_Mes_New", "Nouveau", "Nouveau");
    B_Mes_Ok = TB_Acqui->AddButton("B_Mes_Ok", "Valider", "Acquisition");
    B_Mes_Cancel = TB_Acqui->AddButton("B_Mes_Cancel", "Annuler", "Annuler");
    // No run is going when the page is made, so there is nothing to validate or cancel yet.
    for (QToolButton* b : {B_Mes_Ok, B_Mes_Cancel})
        b->setEnabled(false);
    B_Mes_Zoom = TB_Acqui->AddButton("B_Mes_Zoom", "Zoom", "Zoom");
    B_ZoomDown = TB_Acqui->AddButton("B_ZoomDown", "Zoom -", "Zoom");
    // The zoom buttons start hidden as well as disabled; the closing up of the panel further down
    // counts on hidden buttons leaving no gap.
    for (QToolButton* b : {B_Mes_Zoom, B_ZoomDown}) {
        b->hide();
        b->setEnabled(false);
    }
    B_Pause = TB_Acqui->AddButton("B_Pause", "Pause", "Pause");
    // Must start disabled: Editing() answers from this button's state, so an enabled one would
    // make the page report an edit from the start.
    B_Pause->setEnabled(false);
    // The live views, then the plate test: variants without them move the test to their place.
    btLive = TB_Acqui->AddButton("btLive", "Visualisation temps réel", "Visualisation temps réel");
    btElectro = TB_Acqui->AddButton("btElectro", "Electro-Stabilogramme", "Electro-Stabilogramme");
    B_BarGraph = TB_Acqui->AddButton("B_BarGraph", "Poussée G/D temps réel", "Poussée G/D temps réel");
    B_Mes_Test = TB_Acqui->AddButton("B_Mes_Test", "Test de la plateforme", "Test de la plateforme");
    B_Remote = TB_Acqui->AddButton("B_Remote", "Télécommande", "Télécommande", true);
    shPortOpen = new QFrame;
    shPortOpen->setObjectName("shPortOpen");
    shPortOpen->setFixedSize(Scaled(14, s), Scaled(14, s));
    TB_Acqui->AddWidget(shPortOpen);
    ShowPortOpen(false);
    B_Mes_Load = TB_Acqui->AddButton("B_Mes_Load", "Recherche", "Recherche");
    B_Mes_Del = TB_Acqui->AddButton("B_Mes_Del", "Supprimer", "Supprimer");
    // Hidden commands (the zoom of the walkway, the live views of some plates) leave no gap, so that
    // the last ones stay within the window.
    TB_Acqui->CloseUp({B_Mes_New, B_Mes_Ok, B_Mes_Cancel, B_Mes_Zoom, B_ZoomDown, B_Pause, btLive, btElectro,
                       B_BarGraph, B_Mes_Test, B_Remote, shPortOpen, B_Mes_Load, B_Mes_Del});
    // The run's outcome gets a line of its own under the buttons: a failure says why at length.
    TB_AcquiCaption = new QLabel;
    TB_AcquiCaption->setObjectName("TB_AcquiCaption");
    TB_AcquiCaption->setWordWrap(true);
    TB_AcquiCaption->setContentsMargins(Scaled(6, s), 0, Scaled(6, s), 0);
    connect(B_Mes_Test, &QToolButton::clicked, this, &TAcquisitionPage::plateTestAsked);

    AcqArea = new QWidget;
    AcqArea->setObjectName("AcqArea");
    Layout()->addWidget(TB_Acqui);
    Layout()->addWidget(TB_AcquiCaption);
    Layout()->addWidget(AcqArea, 1);
    P_AcqInfos = DesignPanel(AcqArea, "P_AcqInfos", s, 0, 0, 280, 400);
    mesures = new TTableModel(this);
    mesures->SetCaptions(MesureListCaptions());
    dbgMesures = new QTableView(P_AcqInfos);
    dbgMesures->setObjectName("dbgMesures");
    SetUpMesureList(dbgMesures, mesures);
    dbgMesures->setGeometry(Scaled(4, s), Scaled(4, s), Scaled(272, s), Scaled(286, s));
    // What the platform reads while a run goes: load, lateral and antero-posterior sway.
    int x = 4;
    // Each tuple carries the address of a member pointer, so the loop itself fills ePoids,
    // eInclinaison and eDeport. With x at 4, 96 and 188, the last field ends at 188 + 36 + 52 =
    // 276, level with the right edge of the list above (4 + 272).
    for (auto [edit, name, caption] : {std::tuple{&ePoids, "ePoids", "Poids"},
                                       std::tuple{&eInclinaison, "eInclinaison", "Incl."},
                                       std::tuple{&eDeport, "eDeport", "Dép."}}) {
        auto* label = new QLabel(caption, P_AcqInfos);
        label->setGeometry(Scaled(x, s), Scaled(294, s), Scaled(36, s), Scaled(22, s));
        *edit = new QLineEdit(P_AcqInfos);
        (*edit)->setObjectName(name);
        (*edit)->setReadOnly(true);
        (*edit)->setFocusPolicy(Qt::NoFocus);
        (*edit)->setGeometry(Scaled(x + 36, s), Scaled(294, s), Scaled(52, s), Scaled(22, s));
        x += 92;
    }
    ed_Note = new TNoteMemo("ed_Note", 0, P_AcqInfos);
    ed_Note->setPlaceholderText("Note");
    // The note of the measurement shown; while an acquisition runs it is the new one's, stored with it.
    ed_Note->OnExit = [this](const QString& text) {
        // Nothing is saved here while a new record is being entered. Modified is cleared only when
        // the save returns true, so a failed save leaves the text marked as changed.
        if (Attached() && Ctx().Mesures && !Ctx().NewRecord &&
            SaveMesureNote(*Ctx().Mesures, Ctx().Mesures->CurSlot, text, false))
            ed_Note->Modified = false;
    };
    ed_Note->setGeometry(Scaled(4, s), Scaled(320, s), Scaled(272, s), Scaled(76, s));
    connect(dbgMesures, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The shared table is moved to the row's key before the signal, because receivers find the
        // measurement through the table. A key the table no longer has sends no signal.
        if (F_Data && F_Data->tMes.locate("PK_Mes", mesures->Key(index.row())))
            emit mesureChosen();
    });
    pDessin1 = new QFrame(AcqArea);
    pDessin1->setObjectName("pDessin1");
    pDessin1->setGeometry(Scaled(287, s), Scaled(8, s), Scaled(400, s), Scaled(400, s));
    pbDessin1 = new TPaintBox(pDessin1);
    pbDessin1->setObjectName("pbDessin1");
    pbDessin1->setAutoFillBackground(true);
    pbDessin1->setBackgroundRole(QPalette::Base);
    auto* fill = new QVBoxLayout(pDessin1);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(pbDessin1);
    // Both pictures sit in the same layout and one is hidden at a time, so the visible one fills
    // the whole frame.
    pbLive = new paint::PaintBox(pDessin1);
    pbLive->setObjectName("pbLive");
    fill->addWidget(pbLive);
    pbLive->hide();
    // Made after pDessin1 under the same parent, so it is stacked above it; outside the walkway
    // variant the preview lies on the drawing's corner and would otherwise be covered.
    vwPreview = new QLabel(AcqArea);
    vwPreview->setObjectName("vwPreview");
    vwPreview->setScaledContents(true);
    vwPreview->setStyleSheet("background: black");
    vwPreview->resize(Scaled(160, s), Scaled(120, s));
    vwPreview->hide();
    B_Podoscope = new QPushButton("PODOSCOPE", AcqArea);
    B_Podoscope->setObjectName("B_Podoscope");
    B_Podoscope->resize(B_Podoscope->sizeHint());
    connect(B_Podoscope, &QPushButton::clicked, this, &TAcquisitionPage::plateTestAsked);
    EndLayout();
}

void TAcquisitionPage::Enter(const PageEntry& entry)
{
    SetSwitches(AcquisitionSwitches(entry.switches));
    RefreshMesures();
}

// The current key is read before the list is loaded again and its row is looked up afterwards,
// since a measurement's row number can change between two loads. An empty table gives a null key;
// a key that is not found selects nothing.
void TAcquisitionPage::RefreshMesures()
{
    if (!F_Data)
        return;
    db::Table& mes = F_Data->tMes;
    const QVariant current = mes.isEmpty() ? QVariant() : mes.value("PK_Mes");
    mesures->Load(mes, MesureListFields());
    const int row = mesures->RowOfKey(current);
    if (row >= 0)
        dbgMesures->selectRow(row);
}

int TAcquisitionPage::pageTopInWindow() const
{
    // The window's height counts from the window's top: so must the drawing's.
    QWidget* frame = window();
    // mapTo gives the parent's origin in window coordinates; a parent that is itself the window
    // has an offset of 0.
    return frame != pDessin1->parentWidget() ? pDessin1->parentWidget()->mapTo(frame, QPoint(0, 0)).y() : 0;
}

// The input is taken by value, so the page can overwrite the panel width, the top and the height
// without touching the caller's copy.
void TAcquisitionPage::Relayout(DrawingAreaInput in, int windowWidth)
{
    in.acqInfosWidth = P_AcqInfos->width();
    in.top = pDessin1->y();
    // Brings the height into the same coordinates as in.top: a window 800 high whose drawing
    // parent starts at 90 leaves 710.
    in.window.rheight() -= pageTopInWindow();
    const QRect area = DrawingArea(in);
    // A narrow window can give a negative size: 300 wide with a 280 panel leaves 300 - 280 - 48 =
    // -28 for a band at scale 1, which becomes 0 here.
    pDessin1->setGeometry(area.x(), area.y(), std::max(0, area.width()), std::max(0, area.height()));
    // Sized here, once the page's style has set its font.
    B_Podoscope->resize(B_Podoscope->sizeHint());
    const AroundDrawing around =
        PlaceAroundDrawing(area, B_Podoscope->size(), P_AcqInfos->height(), windowWidth, in.variant, in.scale);
    vwPreview->move(around.preview);
    B_Podoscope->move(around.podoscope);
}

void TAcquisitionPage::Zoom(DrawingAreaInput in, int zone)
{
    in.acqInfosWidth = P_AcqInfos->width();
    in.top = pDessin1->y();
    in.window.rheight() -= pageTopInWindow();
    const QRect area = ZoomedDrawingArea(in, zone);
    // An unknown zone or a window without room gives an empty rectangle, and the frame then stays
    // where it was.
    if (!area.isEmpty())
        pDessin1->setGeometry(area);
}

// The live image is filled with the drawing's background colour before a run, so that the last
// picture of an earlier run does not show. The handle is returned whether the live picture is
// switched on or off.
int TAcquisitionPage::ShowLive(bool on)
{
    pbDessin1->setVisible(!on);
    pbLive->setVisible(on);
    if (on)
        pbLive->image().fill(pbDessin1->palette().color(QPalette::Base));
    return pbLive->handle();
}

void TAcquisitionPage::EnableLiveViews(bool on)
{
    for (QToolButton* b : {btLive, btElectro, B_BarGraph})
        b->setEnabled(on);
}

void TAcquisitionPage::ShowPortOpen(bool open)
{
    shPortOpen->setStyleSheet(QString("QFrame#shPortOpen { background: %1; border: 1px solid black; border-radius: 3px; }")
                                  .arg(open ? "lime" : "gray"));
    // Keeps the state as a property too, so that it can be read without looking into the style
    // sheet.
    shPortOpen->setProperty("portOpen", open);
}

// Defined here because the unique_ptr member needs the complete TAcquisitionCommands to delete it,
// and the header only declares that class.
TAcquisitionPage::~TAcquisitionPage() = default;

void TAcquisitionPage::ContextAttached()
{
    commands_ = std::make_unique<TAcquisitionCommands>(Ctx(), *this);
    if (TNotifier* n = Ctx().Notifier)
        connect(n, &TNotifier::examinationChanged, this, [this] {
            // The button is left alone during an edit, so a change of examination cannot open a
            // second acquisition over the running one.
            if (!Editing())
                B_Mes_New->setEnabled(NewAllowed());
        });
}

// The order matters: Attached() is tested before Ctx() is used, and Data before it is asked about
// the examination.
bool TAcquisitionPage::NewAllowed() const { return AcqEnabled && Attached() && Ctx().Data && Ctx().Data->ExamOfToday(); }

// Whatever enables or disables B_Pause also changes this answer, and with it the handling of
// B_Mes_New.
bool TAcquisitionPage::Editing() const { return B_Pause->isEnabled(); }

void TAcquisitionPage::UpdateRecordButtons()
{
    if (!Attached() || !Ctx().Data)
        return;
    B_Mes_Del->setEnabled(!Ctx().Data->tMes.isEmpty());
    B_Mes_Load->setEnabled(true);
    B_Mes_New->setEnabled(NewAllowed());
}

void TAcquisitionPage::MesureShown(int view)
{
    if (view != PageMesure || !Attached() || !Ctx().Mesures)
        return;
    const TMesures& m = *Ctx().Mesures;
    RefreshMesures();
    // A note that has the focus is not replaced, so that text being typed is not lost when the
    // measurement is shown again.
    if (!ed_Note->hasFocus())
        ed_Note->ShowNote(m.Slots[size_t(m.CurSlot)].MesNote);
}

} // namespace norv::app
