/*
 * Manages the documents linked to an examination, or the letters of a patient, in one reused modal
 * window. ShowModal links, orders and filters the shared document table for the chosen mode, and
 * Reload copies that table and the examinations into the two list models. Opening, renaming,
 * detaching and deleting first call CurrentDocument, which moves the table to the selected row,
 * and then read the name and type from that record. A file on disk and its row in the table are
 * changed in separate steps, so the order of those steps matters in each action.
 */
#include "app/dialogs/loaddocs.h"

#include "app/core/define.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/adddocument.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/inputbox.h"
#include "app/models/tablemodel.h"
#include "app/widgets/datedelegate.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace norv::app {

namespace {

// Labels and patterns alternate between the bars, and semicolons part the patterns of one label,
// so a new entry needs both halves.
const QString kAttachFilter = "Tout (*.*)|*.*|Documents Word (*.doc;*.docx)|*.doc;*.docx|Documents Pdf (*.pdf)|*.pdf|"
                              "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Fichiers Bitmap (*.bmp)|*.bmp";
// The callers append a colon and the file name, so the text ends without a question mark.
const QString kMissing = "Le fichier n'existe pas. Voulez vous supprimer la référence";

// Whole-row, single selection is what lets CurrentDocument and the wheel handling take the first
// selected row as the current one.
QTableView* grid(QWidget* parent, const char* name)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

QLineEdit* shownField(QFormLayout* form, const char* name, const QString& caption)
{
    // Created without a parent: the widget gets its owner when the form layout is added to the
    // window's column.
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    form->addRow(caption, edit);
    return edit;
}

// The name `base_k.ext` with the smallest k from 1 that is free in `folder`.
QString freeName(const QString& folder, const QString& name)
{
    const QFileInfo info(name);
    // Lowering keeps the length, so the base can be cut by size: "Scan.PDF" gives ".pdf" and
    // "Scan", and the first name tried is "Scan_1.pdf". Only the last suffix counts: "a.tar.gz"
    // becomes "a.tar_1.gz".
    const QString ext = info.suffix().isEmpty() ? QString() : '.' + info.suffix().toLower();
    const QString base = name.left(name.size() - ext.size());
    for (int k = 1;; ++k) {
        const QString candidate = QString("%1_%2%3").arg(base).arg(k).arg(ext);
        // Folder and name are joined as they are, so the folder must end with its separator; the
        // same holds for MailsDir and AttachedDir below.
        if (!QFileInfo::exists(folder + candidate))
            return candidate;
    }
}

} // namespace

TfmLoadDocs::TfmLoadDocs(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmLoadDocs");
    setWindowTitle("Documents liés");
    auto* column = new QVBoxLayout(this);
    auto* title = new QWidget(this);
    title->setObjectName("P_Titre");
    auto* buttons = new QHBoxLayout(title);
    B_Attach = new QPushButton("Attacher un document", title);
    B_Attach->setObjectName("B_Attach");
    B_Detach = new QPushButton("Détacher un document", title);
    B_Detach->setObjectName("B_Detach");
    B_Modif = new QPushButton("Renommer", title);
    B_Modif->setObjectName("B_Modif");
    B_Delete = new QPushButton("Supprimer un document", title);
    B_Delete->setObjectName("B_Delete");
    for (QPushButton* b : {B_Attach, B_Detach, B_Modif})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(B_Delete);
    column->addWidget(title);

    auto* patient = new QFormLayout;
    NOM = shownField(patient, "NOM", "Nom");
    PRENOM = shownField(patient, "PRENOM", "Prénom");
    BIRTHDT = shownField(patient, "BIRTHDT", "Date de nais.");
    BIRTHDT->setMaxLength(10);
    column->addLayout(patient);

    auto* lists = new QHBoxLayout;
    dbgExamen = grid(this, "dbgExamen");
    dbgDocs = grid(this, "dbgDocs");
    lists->addWidget(dbgExamen, 2);
    lists->addWidget(dbgDocs, 3);
    column->addLayout(lists, 1);
    exams_ = new TTableModel(this);
    docs_ = new TTableModel(this);
    dbgExamen->setModel(exams_);
    dbgExamen->setItemDelegateForColumn(0, new TDateDelegate(dbgExamen));
    dbgDocs->setModel(docs_);
    resize(760, 460);
    ApplyFormStyle(this);

    // F_Data is looked up at each call, not when the window is built. An empty path means nothing
    // was chosen, and B_AttachClick then stops. The dialog object is shared, so its settings are
    // filled in again each time.
    ChooseFile = [] {
        if (!F_Data)
            return QString();
        TFileDial& dial = F_Data->OpenDial;
        dial.DefaultExt = "pdf";
        dial.Filter = kAttachFilter;
        dial.FileName.clear();
        dial.InitialDir = MyDocsDir;
        return dial.Execute();
    };
    OpenFile = [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };

    connect(B_Attach, &QPushButton::clicked, this, [this] { B_AttachClick(); });
    connect(B_Detach, &QPushButton::clicked, this, [this] { B_DetachClick(); });
    connect(B_Modif, &QPushButton::clicked, this, [this] { B_ModifClick(); });
    connect(B_Delete, &QPushButton::clicked, this, [this] { B_DeleteClick(); });
    connect(dbgDocs, &QTableView::doubleClicked, this, [this] { dbgDocsDblClick(); });
    connect(dbgExamen, &QTableView::clicked, this, [this](const QModelIndex& i) { showExam(i); });
    // A scroll area receives its wheel events on the viewport, so a filter on the view itself
    // would miss them.
    for (QTableView* view : {dbgExamen, dbgDocs})
        view->viewport()->installEventFilter(this);
}

// The return keeps Escape from reaching QDialog, which would close the window. The click goes
// through B_DeleteClick, so the confirmation is still asked.
void TfmLoadDocs::keyPressEvent(QKeyEvent* event)
{
    // "Supprimer un document" is the window's cancel button: Escape asks to delete the document.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        B_Delete->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

int TfmLoadDocs::ShowModal(int mode)
{
    Mode = mode;
    // In mode 1 the patient's fields, the letters and the delete button remain; attaching,
    // detaching and renaming belong to the examination's documents.
    for (QWidget* w : std::initializer_list<QWidget*>{B_Attach, B_Detach, B_Modif, dbgExamen})
        w->setVisible(mode == 0);
    if (F_Data) {
        db::Table& docs = F_Data->tDocs;
        // The table keeps the link, index and filter of the previous showing, so both branches set
        // all three anew. TYPE 1 marks a letter: mode 1 lists the patient's letters, mode 0 the
        // other documents of the current examination.
        docs.setMasterSource(nullptr, {});
        if (mode == 1) {
            docs.setIndexName("IDDate");
            docs.setMasterSource(&F_Data->tPat, {"PK_PAT"});
            docs.setFilter("TYPE=1");
            setWindowTitle("Courriers antérieurs");
        } else {
            docs.setIndexName("Examen");
            docs.setMasterSource(&F_Data->tExa, {"PK_Exa"});
            docs.setFilter("TYPE<>1");
            setWindowTitle("Documents liés");
        }
        docs.setFiltered(true);
        const db::Table& pat = F_Data->tPat;
        NOM->setText(pat.asString("NOM"));
        PRENOM->setText(pat.asString("PRENOM"));
        const QDate birth = pat.value("BIRTHDT").toDate();
        BIRTHDT->setText(birth.isValid() ? birth.toString(ShortDateFormat) : QString());
    }
    // Needs the link and filter set above, since the list is filled from what the table then
    // yields.
    Reload();
    if (ui::hasScreen())
        return exec();
    if (Driver)
        Driver(*this);
    return result();
}

void TfmLoadDocs::Reload()
{
    if (!F_Data)
        return;
    // The key is taken before the refresh because row numbers may shift. CurrentDocument still
    // reads the old list here, so after a deletion its key may no longer be found and nothing is
    // remembered.
    const QVariant current = CurrentDocument() ? F_Data->tDocs.value("PK_COURRIER") : QVariant();
    F_Data->tDocs.refresh();
    exams_->Load(F_Data->tExa, {"DATE_EXA", "Intitule", "FLAG1"});
    exams_->SetCaptions({"Date", " Titre ", "*"});
    docs_->Load(F_Data->tDocs, {"DATE_COURRIER", "NOM"});
    docs_->SetCaptions({"Date", "Nom du fichier"});
    // The examination selected in the list follows the table's current record, not the other way
    // round.
    const int examRow = exams_->RowOfKey(F_Data->tExa.value("PK_Exa"));
    if (examRow >= 0)
        dbgExamen->selectRow(examRow);
    // A remembered document that has left the list gives -1 and the first row is taken instead; an
    // empty list leaves nothing selected.
    int row = current.isValid() ? docs_->RowOfKey(current) : -1;
    if (row < 0 && docs_->rowCount() > 0)
        row = 0;
    if (row >= 0)
        dbgDocs->selectRow(row);
}

// Moves tDocs as a side effect: the selected row gives a key, and the table is positioned on it.
// Callers rely on this when they read fields of tDocs afterwards. With rows but no selection, row
// 0 counts as current.
bool TfmLoadDocs::CurrentDocument()
{
    if (!F_Data || docs_->rowCount() == 0)
        return false;
    const QModelIndexList rows = dbgDocs->selectionModel() ? dbgDocs->selectionModel()->selectedRows() : QModelIndexList();
    const int row = rows.isEmpty() ? 0 : rows.first().row();
    return F_Data->tDocs.locate("PK_COURRIER", docs_->Key(row));
}

// Reads the record tDocs stands on, so CurrentDocument must have succeeded first.
QString TfmLoadDocs::currentFile() const
{
    const db::Table& docs = F_Data->tDocs;
    return (docs.asInteger("TYPE") == 1 ? MailsDir : AttachedDir) + docs.asString("NOM");
}

// Adjusts FLAG1 of the current examination, the column shown as "*". The value stops at zero: a
// count of 0 lowered by 1 stays 0. When the post fails the edit is cancelled, so the table is not
// left in edit state.
void TfmLoadDocs::changeCount(int delta)
{
    db::Table& exa = F_Data->tExa;
    if (exa.isEmpty() || !exa.edit())
        return;
    exa.setValue("FLAG1", std::max(0, exa.asInteger("FLAG1") + delta));
    if (!exa.post())
        exa.cancel();
}

// Removes the reference only; the file on disk is not touched. The count changes after the row is
// really gone, so a refused deletion leaves it as it was.
void TfmLoadDocs::dropRow(bool keepCount)
{
    if (!F_Data->tDocs.deleteRecord()) {
        ui::messageBox(F_Data->tDocs.lastError(), windowTitle(), ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    if (!keepCount)
        changeCount(-1);
    Reload();
}

void TfmLoadDocs::B_AttachClick()
{
    if (!F_Data || F_Data->tExa.isEmpty())
        return;
    const QString chosen = ChooseFile ? ChooseFile() : QString();
    if (chosen.isEmpty())
        return;
    const QFileInfo source(chosen);
    QString name = source.fileName();
    // A file picked from the attachments folder itself is registered where it lies. Any other is
    // copied there, under a numbered name if its own is taken, since QFile::copy does not
    // overwrite.
    const bool inPlace = QDir(source.absolutePath()) == QDir(AttachedDir);
    if (!inPlace) {
        if (QFileInfo::exists(AttachedDir + name))
            name = freeName(AttachedDir, name);
        // A copy that fails registers nothing.
        if (!QFile::copy(chosen, AttachedDir + name))
            return;
    }
    if (AddDocument(name) == 1)
        Reload();
}

QString TfmLoadDocs::ChosenLetter()
{
    if (Mode != 1 || !CurrentDocument())
        return {};
    const QString file = MailsDir + F_Data->tDocs.asString("NOM");
    if (QFileInfo::exists(file))
        return file;
    // Letters are not part of the examination's count, hence the true passed to dropRow.
    if (ConfirmedDestructive(kMissing + ": " + F_Data->tDocs.asString("NOM")))
        dropRow(true);
    return {};
}

void TfmLoadDocs::B_DetachClick()
{
    if (CurrentDocument())
        dropRow();
}

void TfmLoadDocs::B_DeleteClick()
{
    if (!CurrentDocument())
        return;
    if (!ConfirmedDestructive(QString("Voulez-vous supprimer le fichier \"%1\" ?").arg(F_Data->tDocs.asString("NOM"))))
        return;
    const QString file = currentFile();
    // The file goes before the row: if it cannot be removed, the row must still point to it. A
    // file that is already missing is no obstacle, and the row is deleted all the same.
    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        ui::messageBox(QString("Le fichier « %1 » n'a pas pu être supprimé.").arg(file), windowTitle(),
                       ui::Buttons::Ok, ui::Icon::Error);
        return; // the row stays with its file
    }
    // Saving a letter does not count it among the examination's documents: nor does deleting it.
    dropRow(F_Data->tDocs.asInteger("TYPE") == 1);
}

void TfmLoadDocs::B_ModifClick()
{
    if (!CurrentDocument())
        return;
    db::Table& docs = F_Data->tDocs;
    const QString folder = docs.asInteger("TYPE") == 1 ? MailsDir : AttachedDir;
    const QString nom = docs.asString("NOM");
    // The user edits only the base and the extension is put back in lower case: "Scan.PDF" is
    // offered as "Scan", and the answer "IRM" gives "IRM.pdf".
    const QString suffix = QFileInfo(nom).suffix();
    const QString ext = suffix.isEmpty() ? QString() : '.' + suffix.toLower();
    const QString base = nom.left(nom.size() - ext.size());
    const QString answer =
        fmInputBox ? fmInputBox->ShowModal("Documents liés", QString(), base, QString(), false).trimmed() : QString();
    // A cancelled box and an unchanged name both end here, before anything is touched.
    if (answer.isEmpty() || answer == base)
        return;
    // The new name stays in the folder: no separators, no way up.
    if (answer.contains('/') || answer.contains('\\') || answer == "." || answer == "..") {
        ui::messageBox("Nom de fichier incorrect.", windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    if (QFileInfo::exists(folder + answer + ext)) {
        ui::messageBox("Référence existante !", windowTitle(), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // The disk is changed first, so a rename that fails leaves the row as it was.
    if (!QFile::rename(folder + nom, folder + answer + ext))
        return;
    if (docs.edit()) {
        docs.setValue("CHEMIN", folder + answer + ext);
        docs.setValue("NOM", answer + ext);
        if (!docs.post()) {
            docs.cancel();
            QFile::rename(folder + answer + ext, folder + nom); // the row keeps naming its file
        }
    }
    Reload();
}

void TfmLoadDocs::dbgDocsDblClick()
{
    // The letters list is a chooser: accepting ends ShowModal, and ChosenLetter then yields the
    // file.
    if (Mode == 1) {
        accept();
        return;
    }
    if (!CurrentDocument())
        return;
    const QString file = currentFile();
    if (QFileInfo::exists(file)) {
        if (OpenFile)
            OpenFile(file);
        return;
    }
    // Only mode 0 gets this far, so dropping the reference lowers the examination's count too.
    if (ConfirmedDestructive(kMissing + ": " + F_Data->tDocs.asString("NOM")))
        dropRow();
}

void TfmLoadDocs::showExam(const QModelIndex& index)
{
    if (!F_Data || !index.isValid())
        return;
    // The documents are linked to tExa in mode 0, so moving this table is what changes the
    // document list; Reload then shows it.
    F_Data->tExa.locate("PK_Exa", exams_->Key(index.row()));
    Reload();
}

bool TfmLoadDocs::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel steps the list one row at a time.
    if (event->type() == QEvent::Wheel)
        for (QTableView* view : {dbgExamen, dbgDocs})
            if (watched == view->viewport()) {
                const int rows = view->model()->rowCount();
                const QModelIndexList sel = view->selectionModel()->selectedRows();
                const int row = sel.isEmpty() ? 0 : sel.first().row();
                // Turning the wheel towards the user gives a negative delta and moves down. At the
                // ends nothing moves: from row 0 upwards next is -1 and is ignored.
                const int next = static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 ? row + 1 : row - 1;
                if (next >= 0 && next < rows) {
                    view->selectRow(next);
                    // Selecting a row from code does not emit clicked, so the documents must be
                    // switched here.
                    if (view == dbgExamen)
                        showExam(view->model()->index(next, 0));
                }
                // Consumed even at the ends of the list, so the view does not scroll by itself as
                // well.
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

} // namespace norv::app
