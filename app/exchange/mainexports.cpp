/*
 * Runs the exports and imports that the main window offers to coupled programs. The folder layout
 * is chosen by a small code, obtained from the acquisition kind or from a slot's letter. The
 * archive functions work in the link folder and share one way of setting up the exporter,
 * including the user filter. They read the current rows of TF_Data, and ExportExamToLink also
 * changes the current examination's note before it exports.
 */
#include "app/exchange/mainexports.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/data/datamodule.h"
#include "app/dialogs/acqprompt.h"
#include "app/dialogs/options.h"
#include "app/dialogs/typeform.h"
#include "app/exchange/brandlinkexport.h"
#include "app/exchange/linkexports.h"
#include "app/exports/linkfiles.h"
#include "app/exports/examexport.h"
#include "app/exports/examimport.h"
#include "app/exports/kavtorexport.h"
#include "app/exports/rowcopy.h"
#include "platform/db/database.h"
#include "app/widgets/waitcursor.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace norv::app {

namespace {

void failed()
{
    ui::messageBox(Msg(64939), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

// With the option off, UserFilter keeps the exporter's own default.
ExamExport exporter(TF_Data& data)
{
    ExamExport e(data.DB);
    if (AppSettings().flag("cbUserFilter"))
        e.UserFilter = CurrentUserKey();
    return e;
}

} // namespace

// Kinds other than KindMulti pass through unchanged; one that ExportKavtorLayout does not know
// falls in its default case and exports nothing.
int KavtorKindOfRun(int acqKind, int editionState)
{
    if (acqKind == TfmType::KindMulti)
        return editionState == 2 ? 5 : 1;
    return acqKind;
}

int KavtorKindOfSlot(char kind)
{
    switch (kind) {
    case 'S': return 0;
    case 'D': return 1;
    case 'P': return 2;
    case 'T': return 5;
    default: return -1;
    }
}

void ExportKavtorLayout(int kind, TMesures& mesures, TF_Data& data)
{
    TfmMsgBox wait;
    wait.ShowNormal("Export", Msg(64863), QString(), false);
    if (wait.P_Cond)
        wait.P_Cond->hide();
    // Lets the waiting window paint itself; the export then holds the event loop until it ends.
    QCoreApplication::processEvents();
    {
        // The inner scope destroys the exporter while the waiting window is still shown, so work
        // done in its destructor is covered too.
        TKavtorExport exporter(mesures, KavtorRecordFrom(data));
        switch (kind) {
        case 0: exporter.ExportStatic(); break;
        case 1: exporter.ExportDynamic(); break;
        case 2: exporter.ExportTypeP(); break;
        case 5: exporter.ExportTrack(); break;
        default: break;
        }
    }
    wait.hide();
}

void ExportsAfterRun(int acqKind, TMesures& mesures, TF_Data& data, TGraphSource* graphs)
{
    if (BrandId == kBrandZipArchive)
        ExportForBrandLink(data, mesures, graphs);
    if (QFileInfo::exists(FileInFolder(AppDir, "exportcfg.xml")))
        ExportKavtorLayout(KavtorKindOfRun(acqKind, EditionState), mesures, data);
}

QString ExportExamToLink(TF_Data& data)
{
    WaitCursor cursor;
    const QString link = AppLinkFolder();
    QDir().mkpath(link);
    ClearFolder(link);

    db::Table& exa = data.tExa;
    db::Table& clefs = data.tClefs;
    clefs.first();
    // A line for the name, then one for each filled field; empty fields leave no blank line.
    QString block = Msg(64774) + clefs.asString("Nom") + "\r\n";
    for (const char* key : {"Adresse", "Tel", "Mail", "Web"}) {
        const QString value = clefs.asString(key);
        if (!value.isEmpty())
            block += value + "\r\n";
    }
    const QString note = exa.asString("Note");
    // The chain stops at the first step that fails, and cancel() then gives up the edit. The note
    // must be posted before the export, which is to carry it. An empty note becomes the block
    // alone; otherwise the block starts on a new line.
    if (!exa.edit() || !exa.setValue("Note", note.isEmpty() ? block : note + "\r\n" + block) || !exa.post()) {
        exa.cancel();
        cursor.restore();
        failed();
        return {};
    }
    const int pkPat = data.tPat.asInteger("PK_PAT"), pkExa = exa.asInteger("PK_Exa");
    ExamExport e = exporter(data);
    const int result = e.ExportExamen(link, pkPat, true, pkExa);
    // Must match the name that the exporter gives the archive: patient 12 and examination 34 give
    // "12_34.NRV".
    const QString name = QString("%1_%2.NRV").arg(pkPat).arg(pkExa);
    // The normal cursor comes back before a message box can open.
    cursor.restore();
    // A result of 1 only says the examination was found: the archive must be there too.
    if (result < 1 || e.Counts.added <= 0) {
        failed();
        return {};
    }
    NoteMadeFiles(link, {name});
    return link + name;
}

int ExportExamsOfDay(int pkPat, const QDate& day, TF_Data& data)
{
    const QString link = AppLinkFolder();
    QDir().mkpath(link);
    ExamExport e = exporter(data);
    int written = 0;
    QList<int> exams;
    // The keys are collected before any export begins. The day is bound in ISO form, so the match
    // does not depend on the machine's locale.
    for (const QSqlRecord& r : SelectRows(db::open(data.DB), "SELECT PK_Exa FROM Examen WHERE FK_Pat = ? AND DATE_EXA = ? ORDER BY PK_Exa",
                                          {pkPat, day.toString(Qt::ISODate)}))
        exams << r.value(0).toInt();
    // An examination that gives no archive is passed over, and the others still go out.
    for (int pkExa : exams)
        if (e.ExportExamen(link, pkPat, false, pkExa) == 1 && e.Counts.added > 0) {
            NoteMadeFiles(link, {QString("%1_%2.NRV").arg(pkPat).arg(pkExa)});
            ++written;
        }
    return written;
}

void ImportLinkArchives(TF_Data& data)
{
    ExamImport import(data.DB);
    import.User = CurrentUserKey();
    import.ImportFolder(AppLinkFolder());
    // The import writes through the database and not through these open tables, so they must be
    // read again to show the new rows.
    for (db::Table* t : {&data.tPat, &data.tExa, &data.tMes})
        t->refresh();
}

} // namespace norv::app
