/*
 * Runs the Excel export: a dialog turns ticked boxes into worksheets, and a session object carries
 * the target file, progress and outcome. The OK handler has the session choose a path and create
 * or open the workbook, lets an exporter fill one sheet per ticked box, then calls Finish to save
 * and open the result. Steps, the exporter's KeepGoing callback and the save all poll the same
 * progress dialog, so a cancel at any stage stops the run before the target is changed. FormShow
 * must run before the boxes are read, because it unticks those that do not apply to the current
 * measurement.
 */
#include "app/exchange/xlexp.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {

QString T(const char* text) { return QString::fromUtf8(text); }

void tell(const QString& text, ui::Icon icon = ui::Icon::Error)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, icon);
}

// Without F_Data there is no dialog to show, and the empty path returned is treated by Choose as a
// cancel.
QString defaultAskFile(bool existing, const QString& suggested)
{
    if (!F_Data)
        return {};
    TFileDial& d = existing ? F_Data->OpenDial : F_Data->SaveDial;
    d.DefaultExt = QStringLiteral("xlsx");
    d.Filter = T("Classeur Excel (*.xlsx)|*.xlsx");
    d.FileName = suggested;
    d.InitialDir = MyDocsDir.isEmpty() ? DocsDir : MyDocsDir;
    return d.Execute();
}

} // namespace

// ---------------------------------------------------------------------------------------------

struct TXLSession::Progress {
    std::unique_ptr<QProgressDialog> dialog;
    // step counts the labelled steps begun; steps is the full length of the bar, including one
    // unit for the save.
    int step = 0, steps = 1;
};

TXLSession::TXLSession(bool existing, QWidget* parent)
    : existing_(existing), parent_(parent), progress_(std::make_unique<Progress>())
{
}

// Covers the early exits where Finish never runs, so the wait cursor does not outlive the session.
TXLSession::~TXLSession() { restoreCursor(); }

// Qt stacks override cursors, so each push needs exactly one pop; waitCursor_ records whether ours
// is still on the stack, which makes a second call harmless.
void TXLSession::restoreCursor()
{
    if (waitCursor_)
        QApplication::restoreOverrideCursor();
    waitCursor_ = false;
}

// False means either that no path was given or that the workbook could not be opened; the caller
// tells them apart by whether Error() is empty.
bool TXLSession::Choose(const QString& suggestedName)
{
    const QString path = AskFile ? AskFile(existing_, suggestedName) : defaultAskFile(existing_, suggestedName);
    if (path.isEmpty())
        return false;
    // A new file gets the extension when it lacks one: "bilan" becomes "bilan.xlsx", while
    // "bilan.XLSX" is kept. An existing file's path is never altered, since it must match the file
    // on disk.
    Use(existing_ || path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? path
                                                                                   : path + QStringLiteral(".xlsx"));
    return book_ != nullptr;
}

void TXLSession::Use(const QString& path)
{
    path_ = path;
    if (existing_) {
        book_ = TWorkbook::Open(path, error_);
        if (!book_)
            tell(error_);
    } else {
        book_ = TWorkbook::New(path);
    }
    // The cursor is set only once a book exists, and only once per session even if Use is called
    // again.
    if (book_ && !waitCursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
    }
}

void TXLSession::SetSteps(int steps)
{
    // Three sheets give steps = 4; a count of zero or less is treated as one, giving 2.
    progress_->steps = std::max(steps, 1) + 1; // and the write itself
    if (!progress_->dialog) {
        progress_->dialog = std::make_unique<QProgressDialog>(T("Exportation vers Excel..."), T("Annuler"), 0,
                                                              progress_->steps, parent_);
        progress_->dialog->setWindowTitle(T("Exporter dans Excel"));
        progress_->dialog->setWindowModality(Qt::WindowModal);
        progress_->dialog->setMinimumDuration(400);
        // Stops the dialog from closing or resetting itself on reaching the maximum; Finish
        // decides when it goes.
        progress_->dialog->setAutoClose(false);
        progress_->dialog->setAutoReset(false);
    }
    progress_->dialog->setMaximum(progress_->steps);
}

// A label starts a new step; an empty label leaves the count alone and only refreshes the dialog
// and polls for cancel, which suits repeated calls from within one sheet.
bool TXLSession::Step(const QString& label)
{
    if (!progress_->dialog)
        SetSteps(1);
    QProgressDialog& d = *progress_->dialog;
    if (!label.isEmpty()) {
        d.setLabelText(label);
        ++progress_->step;
    }
    d.setValue(std::min(progress_->step, progress_->steps));
    // The export runs on the interface thread, so a click on the cancel button is only seen when
    // events are processed here.
    QCoreApplication::processEvents();
    return !d.wasCanceled();
}

TXLResult TXLSession::Finish(bool open)
{
    // Use has already shown the reason when opening failed, so no second message is given.
    if (!book_)
        return TXLResult::Failed;
    if (progress_->dialog && progress_->dialog->wasCanceled()) {
        error_ = T("Exportation annulée : aucun fichier n'a été écrit.");
        return TXLResult::Cancelled;
    }
    const int before = progress_->step;
    const bool written = book_->Save(error_, [this, before](int done, int total) {
        if (!progress_->dialog)
            return true;
        progress_->dialog->setLabelText(T("Enregistrement du classeur..."));
        // Maps the save onto what is left of the bar. With before = 3 and steps = 4, 5 of 10 gives
        // 3 + 5 * 1 / 10 = 3 in integer arithmetic, and 10 of 10 gives 4. The max avoids dividing
        // by zero when total is 0.
        progress_->dialog->setValue(std::min(before + done * (progress_->steps - before) / std::max(total, 1),
                                             progress_->steps));
        QCoreApplication::processEvents();
        return !progress_->dialog->wasCanceled();
    });
    // The progress dialog and wait cursor go before any message box or launched program appears.
    progress_->dialog.reset();
    restoreCursor();
    if (!written) {
        // Save returns false for both a cancel and a failure, so the start of the error text
        // separates them; changing that wording in one place only would turn a cancel into a
        // reported failure.
        if (error_.startsWith(T("Exportation annulée")))
            return TXLResult::Cancelled;
        tell(error_);
        return TXLResult::Failed;
    }
    if (open) {
        // The user's own spreadsheet program shows the workbook, as the export always ended.
        const bool launched = Launch ? Launch(QStringLiteral("xdg-open"), {path_})
                                     : QProcess::startDetached(QStringLiteral("xdg-open"), {path_});
        // A failed launch only informs the user: the file is already saved, so the result stays
        // Written.
        if (!launched)
            tell(T("Le classeur a été enregistré sous %1, mais aucun tableur n'a pu l'ouvrir.")
                     .arg(QDir::toNativeSeparators(path_)),
                 ui::Icon::Information);
    }
    return TXLResult::Written;
}

// ---------------------------------------------------------------------------------------------

TfmXLExp::TfmXLExp(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmXLExp");
    setWindowTitle(T("Exporter dans Excel"));
    auto* layout = new QVBoxLayout(this);
    auto box = [this, layout](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    layout->addWidget(new QLabel(T("Exporter :"), this));
    cbPat = box("cbPat", T("les informations concernant le patient"));
    cbAcq = box("cbAcq", T("les informations concernant l'acquisition"));
    cbParam = box("cbParam", T("les calculs"));
    cbFFT = box("cbFFT", T("les calculs FFT"));
    cbCoord = box("cbCoord", T("les coordonnées des centres de pression"));
    cbSensor = box("cbSensor", T("les données capteurs"));
    cbSensor->setVisible(false);
    lGraphs = new QLabel(T("les graphes :"), this);
    layout->addWidget(lGraphs);
    for (int i = 0; i < 6; ++i) {
        // The temporary byte array lives until the end of this statement, long enough for box to
        // copy the name.
        cbGraph[size_t(i)] = box(QStringLiteral("cbGraph%1").arg(i).toLatin1().constData(), QString());
        cbGraph[size_t(i)]->setContentsMargins(16, 0, 0, 0);
    }
    layout->addSpacing(8);
    cbExist = box("cbExist", T("Exporter dans un fichier existant"));
    auto* selectRow = new QHBoxLayout;
    B_Select = new QPushButton(T("&Sélectionner tout"), this);
    B_Select->setObjectName("B_Select");
    B_Efface = new QPushButton(T("&Effacer tout"), this);
    B_Efface->setObjectName("B_Efface");
    selectRow->addWidget(B_Select);
    selectRow->addWidget(B_Efface);
    layout->addLayout(selectRow);
    auto* buttons = new QHBoxLayout;
    B_OK = new QPushButton(T("&Ok"), this);
    B_OK->setObjectName("B_OK");
    B_OK->setDefault(true);
    B_Cancel = new QPushButton(T("&Annuler"), this);
    B_Cancel->setObjectName("B_Cancel");
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    layout->addLayout(buttons);

    connect(B_Select, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(B_Efface, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(B_OK, &QPushButton::clicked, this, [this] {
        // With nothing to export the dialog stays open for another choice; every other outcome,
        // cancel and failure included, closes it.
        if (B_OKClick() != TXLResult::NothingToDo)
            accept();
    });
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Names.sensor = Msg(64860);
    ApplyFormStyle(this);
}

TfmXLExp::~TfmXLExp()
{
    // Clears the global pointer only if it refers to this form, so destroying another instance
    // leaves it valid.
    if (fmXLExp == this)
        fmXLExp = nullptr;
}

void TfmXLExp::CheckExcelAvailable()
{
    // The workbook is written here, so no office program is needed; the result is opened by the
    // desktop, and a machine without a spreadsheet program is told where the file is.
    ExcelCheckPending = false;
}

void TfmXLExp::RunWhenAvailable(const std::function<void()>& open)
{
    if (ExcelCheckPending)
        CheckExcelAvailable();
    if (ExcelAvailable)
        open();
    else
        tell(Msg(64825), ui::Icon::Information);
}

// isVisibleTo ignores whether the dialog itself is on screen, so this works in FormShow, before
// exec, where isVisible would be false for every box.
bool TfmXLExp::shown(QCheckBox* box) const { return box && box->isVisibleTo(this); }

void TfmXLExp::FormShow()
{
    const char kind = Mesures ? Mesures->Slots[Mesures->CurSlot].TypeMes : 'S';
    cbParam->setVisible(kind != 'D');
    cbFFT->setVisible(kind == 'C');
    const QStringList choices = Sources.GraphChoices ? Sources.GraphChoices(kind) : QStringList{};
    for (int i = 0; i < 6; ++i) {
        QCheckBox* b = cbGraph[size_t(i)];
        b->setText(i < choices.size() ? choices[i] : QString());
        // With six choices, kind 'P' keeps graphs 0 and 1, 'T' keeps 0 to 3, and 'C' keeps all but
        // 2. Hidden entries leave gaps rather than shifting the rest, because the index is later
        // passed to WriteGraphSheet.
        bool visible = i < choices.size();
        if ((i == 2 || i == 3) && kind == 'P')
            visible = false;
        if (i == 4 && (kind == 'P' || kind == 'T'))
            visible = false;
        if (i == 5 && kind != 'C')
            visible = false;
        if (i == 2 && kind == 'C')
            visible = false;
        b->setVisible(visible);
    }
    lGraphs->setVisible(std::any_of(cbGraph.begin(), cbGraph.end(), [this](QCheckBox* b) { return !b->isHidden(); }));
    const QString libIni = LibrarySettingsPath();
    cbSensor->setVisible(kind == 'C' && QFileInfo::exists(libIni) &&
                         IniFile(libIni).readBool(QStringLiteral("Main"), QStringLiteral("SaveSensor"), false));
    // B_OKClick reads only the ticks, so a box left ticked while hidden would still be exported.
    for (QCheckBox* b : {cbPat, cbAcq, cbParam, cbFFT, cbCoord, cbSensor})
        if (!shown(b))
            b->setChecked(false);
    for (QCheckBox* b : cbGraph)
        if (!shown(b))
            b->setChecked(false);
}

void TfmXLExp::SelectAll(bool on)
{
    // cbExist is left out because it selects the destination, not the content.
    for (QCheckBox* b : findChildren<QCheckBox*>())
        if (b != cbExist && shown(b))
            b->setChecked(on);
}

TXLResult TfmXLExp::B_OKClick()
{
    if (!Mesures)
        return TXLResult::NothingToDo;
    // n must equal the number of labelled steps below, or the progress bar will not match the
    // work. cbAcq is not counted: it has no sheet of its own and only sets x.Acquisition.
    int n = 0;
    for (QCheckBox* b : {cbPat, cbParam, cbFFT, cbCoord, cbSensor})
        n += b->isChecked() ? 1 : 0;
    for (QCheckBox* b : cbGraph)
        n += b->isChecked() ? 1 : 0;
    if (n == 0)
        return TXLResult::NothingToDo;

    const bool existing = cbExist->isChecked();
    TXLSession session(existing, this);
    if (!session.Choose())
        return session.Error().isEmpty() ? TXLResult::Cancelled : TXLResult::Failed;
    TWorkbook& book = *session.Book();
    session.SetSteps(n);

    TXLExport x(*Mesures, Library(), Sources);
    x.Acquisition = cbAcq->isChecked();
    x.Existing = existing;
    x.Names = Names;
    if (!Database.isEmpty())
        x.Database = Database;
    x.DataPath = !DataPath.isEmpty() ? DataPath : F_Data ? F_Data->DataPath : QString();
    x.KeepGoing = [&session] { return session.Step({}); };
    // An existing workbook may already hold a sheet of that name, which is then reused; a new one
    // simply gets the next sheet.
    auto sheet = [&](const QString& name) -> TSheet& {
        return existing ? book.FindOrAddSheet(name) : book.AddSheet(name);
    };
    auto step = [&](const QString& name) { return session.Step(T("Feuille « %1 »").arg(name)); };

    bool going = true;
    // The assignment inside the condition announces the sheet and records a cancel; an unticked
    // box short-circuits and leaves going unchanged. Once false, it skips all later sheets.
    if (going && cbPat->isChecked() && (going = step(Names.patient)))
        x.WritePatientSheet(sheet(Names.patient));
    if (going && cbParam->isChecked() && (going = step(Names.calculations)))
        x.WriteCalculationSheet(sheet(Names.calculations));
    if (going && cbFFT->isChecked() && (going = step(Names.fft)))
        x.WriteFftSheet(sheet(Names.fft));
    if (going && cbCoord->isChecked() && (going = step(Names.cop)))
        going = x.WriteCopSheet(sheet(Names.cop));
    if (going && cbSensor->isChecked() && (going = step(Names.sensor)))
        x.WriteSensorSheet(sheet(Names.sensor));
    for (int b = 0; going && b < 6; ++b)
        if (cbGraph[size_t(b)]->isChecked() && (going = step(cbGraph[size_t(b)]->text())))
            x.WriteGraphSheet(sheet(cbGraph[size_t(b)]->text()), b);
    if (!going)
        return TXLResult::Cancelled; // nothing was written
    return session.Finish();
}

int TfmXLExp::ShowModal()
{
    // Must come first on both paths, so that Driver also finds the boxes set up for the current
    // measurement.
    FormShow();
    if (ui::hasScreen())
        return exec();
    // No screen: nobody could answer the dialog.
    if (Driver)
        Driver(*this);
    return result();
}

} // namespace norv::app
