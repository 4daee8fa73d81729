/*
 * Lets the user pick a patient, an examination and a measurement from three dependent lists, with
 * a preview of the recording. The lists are copies of the shared tables in F_Data: choosing a row
 * locates it by key in the table, then reloads the lists below it. The choice is handed over as
 * the tables' current rows, plus Model->Pending and LoadCount when several coupled measurements
 * are taken. Every way of closing passes through done and FormClose, which can refuse and keep the
 * window open. Cancelling puts the tables back where they were.
 */
#include "app/dialogs/load.h"

#include "app/core/displayswitches.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/data/mesurerow.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/data/stimulation.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/rowkeeper.h"
#include "app/models/mesurelist.h"
#include "app/models/patientlist.h"
#include "app/models/tablemodel.h"
#include "app/widgets/datedelegate.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/wheelstep.h"
#include "platform/db/query.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace norv::app {

namespace {

const char* const kTooMany = "Vous pouvez charger au maximum 4 mesures !";
const char* const kExternal = "Cette mesure est issue d'un logiciel externe ! Vous ne pouvez la visualiser dans ce logiciel !";

// `keyed`: the model's first column is its key, which nobody reads.
QTableView* grid(const char* name, TTableModel* model, bool keyed = true)
{
    // Created without a parent: the window takes ownership when the view enters its layout. The
    // delegate does need the view as parent, because setItemDelegate takes no ownership.
    auto* view = new QTableView;
    view->setObjectName(name);
    SetUpRecordList(view, model, keyed);
    view->setItemDelegate(new TDateDelegate(view));
    return view;
}

QLabel* field(QFormLayout* form, const QString& caption)
{
    auto* value = new QLabel;
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, value);
    return value;
}

// Windows colours hold red in the lowest byte, the reverse of the usual RGB order: 0xFF8000
// becomes red 0, green 128, blue 255.
QColor FromWindowsColour(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Rows of a model: the row of the current key of a table, -1 when there is none.
int CurrentRow(const TTableModel* model, db::Table& table, const QString& key)
{
    // An empty table has no current row whose key could be read, hence the test before value.
    return table.isEmpty() ? -1 : model->RowOfKey(table.value(key));
}

} // namespace

TfmLoad::TfmLoad(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName("fmLoad");
    setWindowTitle("Chargement");
    patients = new TTableModel(this);
    patients->SetCaptions({"Nom", "Prénom"});
    examens = new TTableModel(this);
    examens->SetCaptions({"N°", "Date", " Titre ", "*"});
    mesures = new TTableModel(this);
    mesures->SetCaptions(MesureListCaptions());
    dbgPatient = grid("dbgPatient", patients, false);
    dbgExamen = grid("dbgExamen", examens);
    dbgMesure = grid("dbgMesure", mesures);
    // Only clicks are connected, not selection changes. The reload functions call selectRow
    // themselves, and reacting to that would start another locate and reload.
    connect(dbgPatient, &QTableView::clicked, this, [this](const QModelIndex& i) { PatientClicked(i.row()); });
    connect(dbgExamen, &QTableView::clicked, this, [this](const QModelIndex& i) { ExamenClicked(i.row()); });
    connect(dbgMesure, &QTableView::clicked, this, [this](const QModelIndex& i) { MesureClicked(i.row()); });
    // The first click of a double click has already located the row and switched the page, and
    // FormClose relies on both. Each list closes with its own result, so the caller knows which
    // level was chosen.
    connect(dbgPatient, &QTableView::doubleClicked, this, [this] { done(PatientChosen); });
    connect(dbgExamen, &QTableView::doubleClicked, this, [this] { done(ExamChosen); });
    connect(dbgMesure, &QTableView::doubleClicked, this, [this] { done(MesureChosen); });
    // The wheel moves each list's table one row at a time, as a click on that row would choose it.
    new TWheelStep(dbgPatient, [this](int delta) {
        // At either end of the list stepRow gives -1, so nothing is located or reloaded.
        const int row = stepRow(dbgPatient, patients, delta);
        if (row >= 0 && F_Data && F_Data->tPat.locate("PK_PAT", patients->Key(row)))
            reloadExamens();
    });
    new TWheelStep(dbgExamen, [this](int delta) {
        const int row = stepRow(dbgExamen, examens, delta);
        if (row >= 0 && F_Data && F_Data->tExa.locate("PK_Exa", examens->Key(row)))
            reloadMesures();
    });
    new TWheelStep(dbgMesure, [this](int delta) {
        const int row = stepRow(dbgMesure, mesures, delta);
        if (row >= 0)
            MesureClicked(row);
    });

    // Detail pages.
    P_Patient = new QWidget;
    auto* pat = new QFormLayout(P_Patient);
    edSearchPat = new QLineEdit;
    edSearchPat->setObjectName("edSearchPat");
    pat->addRow("Nom du patient à rechercher", edSearchPat);
    lPatient = field(pat, "N° Dossier");
    connect(edSearchPat, &QLineEdit::textChanged, this, &TfmLoad::edSearchPatChange);
    P_Examen = new QWidget;
    auto* exa = new QFormLayout(P_Examen);
    lExamen = field(exa, "Date");
    P_Mesure = new QWidget;
    auto* mes = new QVBoxLayout(P_Mesure);
    auto* kind = new QFormLayout;
    edTypeAcq = new QLineEdit;
    edTypeAcq->setObjectName("edTypeAcq");
    edTypeAcq->setReadOnly(true);
    kind->addRow("Type de mesure", edTypeAcq);
    mes->addLayout(kind);
    edNote = new QPlainTextEdit;
    edNote->setReadOnly(true);
    edNote->setMaximumHeight(48);
    mes->addWidget(edNote);
    pMesure = new QWidget;
    pMesure->setObjectName("pMesure");
    pMesure->setMinimumSize(220, 260);
    pbMes = new TPaintBox(pMesure);
    pbMes->setObjectName("pbMes");
    // A RecordingId of 0 means there is nothing to draw. The other methods blank the preview by
    // setting it and asking for a repaint.
    pbMes->OnPaint = [this](TPaintBox*, QPainter& painter) {
        if (RecordingId > 0)
            DrawRecording(painter, pbMes->rect(), RecordingId, PreviewImage, 0, 0);
    };
    imgVideo = new QLabel("Vidéo", pMesure);
    imgVideo->setObjectName("imgVideo");
    imgVideo->hide();
    mes->addWidget(pMesure);
    panDynPos = new QWidget;
    panDynPos->setObjectName("panDynPos");
    auto* steps = new QHBoxLayout(panDynPos);
    // The table holds the addresses of the button members so that one loop can create and connect
    // all three. The tags are the commands understood by btnControlClick.
    const struct {
        QToolButton** button;
        const char* name;
        const char* text;
        int tag;
    } controls[] = {{&btnPrior, "btnPrior", "<", 1}, {&btnPlay, "btnPlay", "Lecture", 4}, {&btnNext, "btnNext", ">", 2}};
    for (const auto& c : controls) {
        *c.button = new QToolButton;
        (*c.button)->setObjectName(c.name);
        (*c.button)->setText(c.text);
        steps->addWidget(*c.button);
        // Copied for the lambda, which outlives this loop and the local table.
        const int tag = c.tag;
        connect(*c.button, &QToolButton::clicked, this, [this, tag] { btnControlClick(tag); });
    }
    mes->addWidget(panDynPos);
    P_Dravo = new QWidget;
    P_Dravo->setObjectName("P_Dravo");
    auto* dravo = new QFormLayout(P_Dravo);
    CodeType = field(dravo, "Protocole");
    lStimu = field(dravo, QString());
    mes->addWidget(P_Dravo);
    Pages = new QStackedWidget;
    Pages->setObjectName("Pages");
    for (QWidget* page : {P_Patient, P_Examen, P_Mesure})
        Pages->addWidget(page);

    btnOk = new QPushButton("Valider");
    btnOk->setObjectName("btnOk");
    btnCancel = new QPushButton("Annuler");
    btnCancel->setObjectName("btnCancel");
    btnDelete = new QPushButton("Supprimer");
    btnDelete->setObjectName("btnDelete");
    // Enter in the search must never reach the delete button: Valider is the default.
    btnDelete->setAutoDefault(false);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(Accepted); });
    // This button answers 2 while Escape gives Rejected; ShowModal and FormClose treat both as a
    // cancel.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnDelete, &QPushButton::clicked, this, &TfmLoad::btnDeleteClick);
    Timer = new QTimer(this);
    // Playback advances one image per tick, about ten a second.
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, &TfmLoad::TimerTimer);

    auto* grids = new QVBoxLayout;
    for (QTableView* g : {dbgPatient, dbgExamen, dbgMesure})
        grids->addWidget(g);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* right = new QVBoxLayout;
    right->addWidget(Pages, 1);
    right->addLayout(buttons);
    auto* all = new QHBoxLayout(this);
    all->addLayout(grids, 3);
    all->addLayout(right, 2);
    resize(900, 620);
    ApplyFormStyle(this);
}

int TfmLoad::ShowModal()
{
    // Browsing moves the shared tables: Annuler puts them back.
    std::optional<TRowKeeper> before;
    // The positions are recorded before FormShow, which already refreshes the patient table.
    // Without a data module there is nothing to put back.
    if (F_Data)
        before.emplace(TRowKeeper{&F_Data->tPat, &F_Data->tExa, &F_Data->tMes});
    FormShow();
    int answer = Rejected;
    if (ui::hasScreen()) {
        answer = exec();
    } else {
        // A Driver that never closes the window counts as a cancel, because the result of an
        // earlier showing is cleared first.
        setResult(Rejected);
        if (Driver)
            Driver(*this);
        answer = result();
    }
    // After any other answer the tables stay on the chosen rows, which is how the caller learns
    // the choice.
    if (before && (answer == 2 || answer == Rejected))
        before->Restore();
    return answer;
}

void TfmLoad::FormShow()
{
    Pages->setCurrentWidget(P_Patient);
    LoadCount = 1;
    RecordingId = 0;
    Timer->stop();
    if (F_Data) {
        F_Data->tPat.refresh();
        // One statement for the whole practice: a walk of the patient table reads row by row.
        TPatientList::Load(*patients, F_Data->DB);
        patients->SetCaptions({"Nom", "Prénom"});
        // The search returns row numbers of this model, so the index has to be rebuilt whenever
        // the patient list is loaded.
        names_.Index(*patients);
        dbgPatient->selectRow(CurrentRow(patients, F_Data->tPat, "PK_PAT"));
        reloadExamens();
    }
    // Clearing can trigger edSearchPatChange, which ignores an empty text, so the current patient
    // stays selected.
    edSearchPat->clear();
    edSearchPat->setFocus();
    LibraryApi& lib = Library();
    // These library settings are shared and serve the preview while the window is open; FormClose
    // calls RestoreSwitches for them.
    lib.Config(kSwitchPlatformTrace, 1);
    lib.Config(kSwitchCoPTracePlate, 0);
    lib.Config(kSwitchPhaseBar, 0);
    const Settings& settings = AppSettings();
    QPalette palette = pMesure->palette();
    palette.setColor(QPalette::Window, FromWindowsColour(settings.colour("Shape0")));
    pMesure->setPalette(palette);
    pMesure->setAutoFillBackground(true);
    lib.SetColor(0, int(settings.colour("Shape0")));
    lib.SetColor(101, int(settings.colour("Shape21")));
    lib.SetColor(111, int(settings.colour("Shape31")));
    // Comes last because it depends on the current page and on the tables loaded above.
    ButtonSet();
}

// Call it once the patient table stands on the wanted row. It goes on to the measurements, since a
// new examination list also changes which measurements belong below it.
void TfmLoad::reloadExamens()
{
    examens->Load(F_Data->tExa, {"PK_Exa", "DATE_EXA", "Intitule", "FLAG1"});
    // Column 0 is the key, so 3 is FLAG1, which the compact variant does not show.
    dbgExamen->setColumnHidden(3, EditionState == kVariantCompact);
    dbgExamen->selectRow(CurrentRow(examens, F_Data->tExa, "PK_Exa"));
    reloadMesures();
}

void TfmLoad::reloadMesures()
{
    mesures->Load(F_Data->tMes, MesureListFields());
    dbgMesure->selectRow(CurrentRow(mesures, F_Data->tMes, "PK_Mes"));
}

void TfmLoad::edSearchPatChange(const QString& text)
{
    if (text.isEmpty() || !F_Data)
        return;
    // A negative result means no usable match: the list and the tables then stay as they are.
    const int found = names_.Nearest(text);
    if (found < 0)
        return;
    dbgPatient->selectRow(found);
    // selectRow only moves the highlight, so the table has to be moved separately before its
    // examinations are read.
    F_Data->tPat.locate("PK_PAT", patients->Key(found));
    reloadExamens();
}

void TfmLoad::PatientClicked(int row)
{
    // Stops playback, whose ticks would otherwise go on advancing the preview behind another page.
    Timer->stop();
    // A negative row or a key no longer found leaves the lists alone; the page still changes.
    if (F_Data && row >= 0 && F_Data->tPat.locate("PK_PAT", patients->Key(row))) {
        lPatient->setText(F_Data->tPat.asString("PK_PAT") + "  " + F_Data->tPat.asString("NOM") + " " +
                          F_Data->tPat.asString("PRENOM"));
        reloadExamens();
    }
    Pages->setCurrentWidget(P_Patient);
    ButtonSet();
}

void TfmLoad::ExamenClicked(int row)
{
    Timer->stop();
    if (F_Data && row >= 0 && F_Data->tExa.locate("PK_Exa", examens->Key(row))) {
        lExamen->setText(F_Data->tExa.value("DATE_EXA").toDate().toString(ShortDateFormat) + "  " +
                         F_Data->tExa.asString("Intitule"));
        reloadMesures();
    }
    Pages->setCurrentWidget(P_Examen);
    ButtonSet();
}

// Moves the highlight by delta and returns the new row, or -1 without moving when no row is
// current or the step leaves the list. With 5 rows and row 4 current, a delta of 1 gives 5 and is
// refused.
int TfmLoad::stepRow(QTableView* grid, const TTableModel* model, int delta)
{
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
    const int row = current + delta;
    if (current < 0 || row < 0 || row >= model->rowCount())
        return -1;
    grid->selectRow(row);
    return row;
}

// The first letter of Type drives the preview, the selection mode and the closing rules. It is
// read from the table's current row, not from the highlighted rows, and is 0 when there is no
// measurement or no type.
char TfmLoad::currentKind() const
{
    if (!F_Data || F_Data->tMes.isEmpty())
        return 0;
    const QString type = F_Data->tMes.asString("Type");
    return type.isEmpty() ? 0 : type.at(0).toLatin1();
}

void TfmLoad::MesureClicked(int row)
{
    Timer->stop();
    Pages->setCurrentWidget(P_Mesure);
    ButtonSet();
    if (!F_Data)
        return;
    db::Table& mes = F_Data->tMes;
    // A negative row skips the search and shows the measurement the table already stands on.
    if (row >= 0)
        mes.locate("PK_Mes", mesures->Key(row));
    // Without a measurement the old preview has to be blanked, or it would seem to belong to the
    // new choice.
    if (mes.isEmpty()) {
        RecordingId = 0;
        edTypeAcq->clear();
        P_Dravo->hide();
        imgVideo->hide();
        pbMes->update();
        return;
    }
    RecordingId = mes.asInteger("FK_Dat");
    edNote->setPlainText(mes.asString("Note"));
    const int plate = F_Data->tData.asInteger("ID_Pla");
    // The preview box follows the proportions of the plate: 84 by 252 is one to three, 126 by 252
    // one to two, and other plates get a square.
    const QRect size = plate == 12 ? QRect(10, 0, 84, 252) : plate == 13 ? QRect(10, 0, 126, 252) : QRect(51, 0, 170, 170);
    pbMes->setGeometry(size);
    imgVideo->move(0, pMesure->height() - imgVideo->height());
    // Has to be known before the switch, which derives the starting image from it.
    ImageCount = Library().NbImg(RecordingId);
    const char kind = currentKind();
    panDynPos->setVisible(kind != 'S');
    P_Dravo->setVisible(kind == 'C' || kind == 'W');
    switch (kind) {
    case 'S': edTypeAcq->setText("Statique"); PreviewImage = ImageCount; break;
    case 'D': edTypeAcq->setText("Dynamique"); PreviewImage = ImageCount; break;
    // Kinds P and T start one past ImageCount. With 10 images the preview opens on 11, the next
    // playback tick wraps to 1, and either step button goes to 10.
    case 'P': edTypeAcq->setText("Posturologique"); PreviewImage = ImageCount + 1; break;
    case 'C':
    case 'W': {
        edTypeAcq->setText(kind == 'C' ? "Couplage" : "Quelvo");
        PreviewImage = ImageCount;
        db::Table& series = F_Data->tPosturo;
        CodeType->setText(series.asString("CodeType"));
        lStimu->setText(StimulationText(series.asString("Situation"), series.asInteger("FK_Stimu")));
        // Runs before paintPreview, which shows nothing for a C measurement whose Taille is blank.
        if (kind == 'C')
            CompleteCoupledHeight(&AskWithInputBox);
        break;
    }
    case 'T': edTypeAcq->setText("Dynamique"); PreviewImage = ImageCount + 1; break;
    default:
        edTypeAcq->setText("unknow type");
        return;
    }
    imgVideo->setVisible(!mes.asString("VIDEO_LEFT").isEmpty() || !mes.asString("VIDEO_RIGHT").isEmpty());
    // Several rows may be picked only for coupled measurements, and not while page 8 is current.
    // FormClose uses the same condition to decide whether to read the selection. An unset
    // CurrentPage counts as another page.
    const bool several = kind == 'C' && !(CurrentPage && CurrentPage() == 8);
    dbgMesure->setSelectionMode(several ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    paintPreview();
}

void TfmLoad::paintPreview()
{
    const char kind = currentKind();
    const bool nothing = kind == 'W' || (kind == 'C' && F_Data && F_Data->tPosturo.asString("Taille").trimmed().isEmpty());
    // The id stays 0 until a measurement is chosen again, so later steps and ticks draw nothing
    // either.
    if (nothing)
        RecordingId = 0;
    pbMes->repaint();
}

void TfmLoad::btnControlClick(int tag)
{
    switch (tag) {
    case 0: PreviewImage = 1; break;
    // Stepping stops at the ends, unlike playback, which wraps: from image 1 the previous step
    // stays on 1. Stepping does not stop a running playback.
    case 1: PreviewImage = std::max(PreviewImage - 1, 1); break;
    case 2: PreviewImage = std::min(PreviewImage + 1, ImageCount); break;
    case 3: PreviewImage = ImageCount; break;
    case 4:
        if (Timer->isActive())
            Timer->stop();
        else
            Timer->start();
        break;
    default: break;
    }
    paintPreview();
}

void TfmLoad::TimerTimer()
{
    // With 10 images the sequence runs 9, 10, 1.
    if (++PreviewImage > ImageCount)
        PreviewImage = 1;
    paintPreview();
}

bool TfmLoad::onPage(QWidget* page) const { return Pages->currentWidget() == page; }

// Needs a new call after each page change or deletion, because the table behind the delete button
// is the one of the visible page. The button also stays disabled while no DeleteRecord callback is
// set.
void TfmLoad::ButtonSet()
{
    if (!F_Data) {
        btnDelete->setEnabled(false);
        return;
    }
    const db::Table& t = onPage(P_Patient) ? F_Data->tPat : onPage(P_Examen) ? F_Data->tExa : F_Data->tMes;
    btnDelete->setEnabled(!t.isEmpty() && DeleteRecord != nullptr);
}

void TfmLoad::btnDeleteClick()
{
    if (!DeleteRecord || !F_Data)
        return;
    // An examination whose current measurement is of kind W is refused here, before the callback
    // is reached.
    if (onPage(P_Examen) && currentKind() == 'W') {
        tell("Ce patient est issu d'un logiciel externe! Vous devez le supprimer dans ce logiciel !");
        return;
    }
    // The callback is told what to delete by number: 2 for the patient, 3 for the examination, 4
    // for the measurement.
    DeleteRecord(onPage(P_Patient) ? 2 : onPage(P_Examen) ? 3 : 4);
    reloadExamens();
    ButtonSet();
}

QString TfmLoad::tell(const QString& text) const
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
    return text;
}

// Queues the coupled measurements of an examination in key order. Other kinds in the same
// examination are neither counted nor queued. False means that the user has been told why and
// nothing was queued.
bool TfmLoad::coupledExamination(int exam)
{
    db::Query q(F_Data->DB);
    q.setSql(QStringList{"Select PK_Mes From Mesure Where Type='C' and FK_Exa=?", "ORDER BY PK_Mes ASC"});
    q.setParams({exam});
    if (!q.open()) {
        tell(q.lastError());
        return false;
    }
    LoadCount = q.recordCount();
    // At most 4 may be loaded together: 2 loaded plus 2 new passes, 2 plus 3 makes 5 and is
    // refused.
    if (LoadCount + Model->LoadedCount >= 5) {
        tell(kTooMany);
        return false;
    }
    int i = 1;
    // Pending is filled from index 1, and the loop stops after entry 4.
    for (bool more = q.first(); more && i <= 4; more = q.next(), ++i) {
        Model->Pending[size_t(i)].Exa = exam;
        Model->Pending[size_t(i)].Mes = q.asInteger("PK_Mes");
    }
    return true;
}

// Queues the highlighted measurements under the same limit of 4. An empty selection is refused
// without a message.
bool TfmLoad::coupledSelection()
{
    QModelIndexList rows = dbgMesure->selectionModel()->selectedRows();
    const int n = int(rows.size());
    LoadCount = n;
    if (n == 0)
        return false;
    if (n + Model->LoadedCount >= 5) {
        tell(kTooMany);
        return false;
    }
    // All rows are checked before any is queued, so a refusal leaves Pending unchanged.
    for (int i = 0; i < n; ++i) {
        const int row = rows[i].row();
        if (!mesures->Value(row, "Type").toString().startsWith('C')) {
            tell(QString("Vous ne pouvez sélectionner que plusieurs mesures ") + "Couplage");
            return false;
        }
    }
    for (int i = 0; i < n; ++i) {
        // The list shows one examination at a time, so every selected row takes the key of the
        // current one.
        Model->Pending[size_t(i + 1)].Exa = F_Data->tExa.asInteger("PK_Exa");
        Model->Pending[size_t(i + 1)].Mes = mesures->Key(rows[i].row()).toInt();
    }
    return true;
}

// Decides whether the window may close: true lets it go, false keeps it open after a refusal. The
// refusals come before the slot is unloaded and the tBilan row added, so a refused choice changes
// neither.
bool TfmLoad::FormClose(int result)
{
    if (RestoreSwitches)
        RestoreSwitches();
    // A cancel leaves before the model or the tables are touched.
    if (result == 2 || result == Rejected)
        return true;
    if (!F_Data || !Model)
        return true;
    const char kind = currentKind();
    // Kind W cannot be opened here in any variant; the compact variant also refuses C and T.
    if (kind == 'W' || (EditionState == kVariantCompact && (kind == 'C' || kind == 'T'))) {
        tell(kExternal);
        return false;
    }
    const bool compare = CurrentPage && CurrentPage() == 8;
    bool accepted = true;
    // The visible page sets the scope: on the examination page a coupled measurement brings in its
    // whole examination, on the measurement page the highlighted rows. Everything else loads a
    // single measurement.
    if (onPage(P_Examen) && kind == 'C')
        accepted = coupledExamination(F_Data->tExa.asInteger("PK_Exa"));
    else if (onPage(P_Mesure) && kind == 'C' && !compare)
        accepted = coupledSelection();
    else
        LoadCount = 1;
    if (!accepted) {
        // The helpers have already stored their own count, so it is set back to 1 for the next
        // attempt.
        LoadCount = 1;
        return false;
    }
    // Only now that the close stands does the current slot let go of its measurement.
    if (!compare && Model->Slots[Model->CurSlot].TypeMes != 'C')
        Model->UnloadSlot(Model->CurSlot);
    Timer->stop();
    db::Table& bilan = F_Data->tBilan;
    // An examination without a tBilan row gets one linked to it. The conditions run left to right,
    // so append is tried only when the row is needed, and a failed append skips the writing.
    if (!F_Data->tExa.isEmpty() && bilan.isEmpty() && bilan.append()) {
        bilan.setValue("FK_EXA", F_Data->tExa.value("PK_Exa"));
        bilan.post();
    }
    return true;
}

// Buttons, double clicks and Escape all end here, so overriding it puts every close under the same
// check. When FormClose refuses, the base class is not called and the dialog stays open.
void TfmLoad::done(int result)
{
    if (!FormClose(result))
        return;
    // FormClose returns early for a cancel without stopping playback, so it is stopped here for
    // every close.
    Timer->stop();
    QDialog::done(result);
}

} // namespace norv::app
