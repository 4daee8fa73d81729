/*
 * Exports the current measurement as a set of files in one folder for a linked program. The
 * folders are emptied first, then the helpers write pictures, 3D views, graphs, patient
 * description, archive and report in turn, and the names of the files made are gathered in one
 * list. A failing step clears the success flag but lets the later steps run, so as much as
 * possible is written. The linked programs are notified only when every step succeeded.
 */
#include "app/exchange/brandlinkexport.h"

#include "app/core/displayswitches.h"
#include "app/core/define.h"
#include "app/core/graphsource.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/exports/linkedprograms.h"
#include "app/exchange/linkexports.h"
#include "app/exports/linkfiles.h"
#include "app/exports/linkpatient.h"
#include "app/data/datamodule.h"
#include "app/exports/examexport.h"
#include "app/exports/picture3d.h"
#include "app/reports/print.h"
#include "app/reports/printdispatch.h"
#include "app/reports/printslots.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/widgets/waitcursor.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norv::app {

namespace {


// Pads the image number to four digits: prefix "Pos_" and image 7 give "Pos_0007" plus the picture
// extension.
QString numbered(const QString& prefix, int image)
{
    return prefix + QString("%1").arg(image, 4, 10, QChar('0')) + ImgExt;
}

// The pictures of every image; false when one was not written.
bool savePictures(const TMesures& m, const QString& dir, QStringList& made)
{
    const int s = m.CurSlot;
    const char kind = m.Slots[s].TypeMes;
    bool ok = true;
    // Records the bare file name on success; a failure is only remembered, so the remaining images
    // are still tried.
    auto save = [&](int image, int foot, int w, int h, const QString& file) {
        if (Library().SaveToFile(m.Slots[s].Handle, image, foot, m.Slots[s].ViewMode, w, h, file))
            made << QFileInfo(file).fileName();
        else
            ok = false;
    };
    for (int i = 1; i <= m.Slots[s].NbImages; ++i) {
        // Dynamic images give two files each, foot 2 as DynRF_ and foot 1 as DynLF_. A kind
        // without a branch here, such as 'S', makes no picture and still counts as success.
        if (kind == 'D') {
            save(i, 2, 400, 400, numbered(dir + "DynRF_", i));
            save(i, 1, 400, 400, numbered(dir + "DynLF_", i));
        } else if (kind == 'P') {
            // The picture is twice as wide, 800 by 400, when the library reports a size of 8192.
            const int w = Library().Size(m.Slots[s].Handle) == 8192 ? 800 : 400;
            save(i, 0, w, 400, numbered(dir + "Pos_", i));
        } else if (kind == 'T') {
            save(i, 0, 900, 300, numbered(dir + "Trk_", i));
        }
    }
    return ok;
}

// The empty name for an unlisted kind makes ExportForBrandLink skip the whole export and report
// failure.
QString reportFile(char kind)
{
    switch (kind) {
    case 'T': return "TRK_Report.pdf";
    case 'P': return "POS_Report.pdf";
    case 'S': return "STA_Report.pdf";
    case 'D': return "DYN_Report.pdf";
    default: return {};
    }
}

bool writeReport(TMesures& m, const QString& path)
{
    if (!F_Print)
        return false;
    // The layout is chosen from the loaded slots, not from the measurement kind that gave the file
    // its name.
    const PrintSlots loaded = SlotsOf(m);
    ReportChoice choice = ChooseForMesure(loaded);
    if (choice == ReportChoice::Dyn1)
        choice = ReportChoice::Dyn2; // the export shows both feet

    std::optional<Report> report = choice == ReportChoice::None ? std::nullopt : MakeReport(ReportName(choice));
    if (!report)
        return false;
    switch (choice) {
    case ReportChoice::Static: F_Print->FillStatic(*report, loaded); break;
    case ReportChoice::Dyn1: F_Print->FillDyn1(*report, loaded); break;
    case ReportChoice::Dyn2: F_Print->FillDyn2(*report, loaded, false); break;
    case ReportChoice::Posturo: F_Print->FillPosturo(*report, loaded, &m); break;
    case ReportChoice::Couplage: F_Print->FillCouplage(*report, loaded, &m); break;
    case ReportChoice::LUDetail: F_Print->FillLUDetail(*report, &m); break;
    default: return false; // no layout to fill: an empty report is no report
    }
    return WritePdf(*report, path);
}

// Copies the files made in `from` into `to`, over what is there.
bool copyMade(const QString& from, const QString& to, QStringList& made)
{
    bool ok = true;
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString source = os::join(from, name);
        // Empty files and names starting with a dot are left out without counting as failures.
        if (QFileInfo(source).size() <= 0 || name.startsWith('.'))
            continue;
        const QString target = os::join(to, name);
        // QFile::copy refuses to overwrite, so an older file of that name has to go first.
        QFile::remove(target);
        if (QFile::copy(source, target))
            made << name;
        else
            ok = false;
    }
    return ok;
}

// The 3D view of a foot as a JPEG picture.
bool save3D(TMesures& m, int foot, const QString& dir, const QString& name, QStringList& made)
{
    const QImage picture = Render3DPicture(m, foot);
    // Folder and name are simply joined, so `dir` must end with a separator.
    if (picture.isNull() || !picture.save(dir + name, "JPG"))
        return false;
    made << name;
    return true;
}

// The forces graph of a dynamic measurement, its left and right charts as JPEG pictures.
bool saveForces(TGraphSource* graph, const QString& dir, QStringList& made)
{
    if (!graph)
        return false;
    const auto [left, right] = graph->ForcesPictures();
    bool ok = true;
    for (const auto& [picture, name] : {std::pair{left, QStringLiteral("GRAPH_Left.jpg")},
                                        std::pair{right, QStringLiteral("GRAPH_Right.jpg")}}) {
        // Each chart stands alone: when one is null or cannot be saved, the other is still
        // written, but the result is false.
        if (!picture.isNull() && picture.save(dir + name, "JPG"))
            made << name;
        else
            ok = false;
    }
    return ok;
}

} // namespace

bool ExportForBrandLink(TF_Data& data, TMesures& m, TGraphSource* graph)
{
    WaitCursor cursor;
    const char kind = m.Slots[m.CurSlot].TypeMes;
    const QString report = reportFile(kind);
    const QString dir = ExtDir;
    const QString link = AppLinkFolder();
    QDir().mkpath(dir);
    QDir().mkpath(link);
    // Both folders are emptied before anything is written, so files from an earlier export are not
    // copied or sent along with this one.
    ClearFolder(link);
    ClearFolder(dir);

    bool ok = !report.isEmpty();
    QStringList made;
    if (ok) {
        // The overlays stay off while the pictures are drawn. No step before the matching call
        // returns early, so they are switched on again even when a picture fails.
        Library().Config(kSwitchOverlays, 0);
        ok = savePictures(m, dir, made);
        // The call stands before `&& ok` here and in the steps below; the other way round, one
        // earlier failure would skip it. A dynamic measurement puts foot 1 here and foot 2 in
        // "3D_Right.jpg"; other kinds pass foot 0.
        ok = save3D(m, kind == 'D' ? 1 : 0, dir, "3D.jpg", made) && ok;
        if (kind == 'D') {
            ok = save3D(m, 2, dir, "3D_Right.jpg", made) && ok;
            ok = saveForces(graph, dir, made) && ok;
        }
        Library().Config(kSwitchOverlays, 1);
        ok = WriteLinkPatientIni(dir + "patient.ini", CurrentLinkPatient(data)) && ok;
        made << "patient.ini";
        if (Library().ExportMatrixDyn(2) > 0)
            NoteLibraryLinkFiles(link);
        QStringList copied;
        // When both paths lead to the same folder there is nothing to copy, and copyMade would
        // delete each file as its own target. Canonical paths also catch links and different
        // spellings.
        if (QDir(link).canonicalPath() != QDir(dir).canonicalPath())
            ok = copyMade(link, dir, copied) && ok;
        made << copied;
        ExamExport archive(data.DB);
        const int pkPat = data.tPat.asInteger("PK_PAT"), pkExa = data.tExa.asInteger("PK_Exa");
        // An archive that reports success but added nothing counts as a failure.
        ok = archive.ExportExamen(dir, pkPat, true, pkExa) == 1 && archive.Counts.added > 0 && ok;
        // Patient 12 with examination 34 gives "12_34.NRV".
        made << QString("%1_%2.NRV").arg(pkPat).arg(pkExa);
        ok = writeReport(m, dir + report) && ok;
        // Listed by what is on disk, whatever writeReport returned.
        if (QFileInfo::exists(dir + report))
            made << report;
    }
    NoteMadeFiles(dir, made);
    if (ok)
        PostToLinkedPrograms();
    // The normal pointer comes back before the message box waits for the user.
    cursor.restore();
    if (!ok)
        ui::messageBox(Msg(64939), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
    return ok;
}

} // namespace norv::app
