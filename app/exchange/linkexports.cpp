/*
 * Passes measurements and patient data to other programs through files, and starts one of them. An
 * export writes its payload first, then the patient description beside it, and notes the written
 * names for the folder so that a later ClearFolder can deal with them. The data comes from the
 * current rows of the tables in TF_Data, so a caller must have the right patient, examination and
 * measurement selected. ExtDir, ExtFormat and ImgExt are globals shared by these functions.
 */
#include "app/exchange/linkexports.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/exports/linkedprograms.h"
#include "app/exports/linkfiles.h"
#include "app/exports/linkpatient.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace norv::app {

namespace {

void say(const QString& text, ui::Icon icon = ui::Icon::Information)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, icon);
}

// Writes the description and lists it among the folder's files made here.
bool writeDescription(const QString& folder, const QString& name, TF_Data& data)
{
    // mkpath also succeeds on a folder that already exists, so this can run at every export.
    QDir().mkpath(folder);
    const bool ok = WriteLinkPatientIni(os::join(folder, name), CurrentLinkPatient(data));
    NoteMadeFiles(folder, {name});
    return ok;
}

// Backslashes become slashes first, so a Windows-style setting works too. filePath keeps an
// absolute path and puts a relative one under AppDir; cleanPath then removes "." and ".." parts.
QString resolved(const QString& path)
{
    QString p = path;
    p.replace('\\', '/');
    return QDir::cleanPath(QDir(AppDir).filePath(p));
}

} // namespace

QString AppLinkFolder() { return AppDir + "link/"; }

int ExportLinkMatrices(bool cadcam, TF_Data& data)
{
    if (cadcam)
        ExtFormat = 2;
    const int result = Library().ExportMatrixDyn(ExtFormat);
    // Nothing is noted or described after a failure, so an earlier patient.ini stays as it was.
    if (result <= 0) {
        say(Msg(65032), ui::Icon::Warning);
        return result;
    }
    NoteLibraryLinkFiles(AppLinkFolder());
    writeDescription(AppLinkFolder(), "patient.ini", data);
    say(Msg(65033) + (ExtFormat == 2 ? " (Ascii)" : " (Decimal)"));
    return result;
}

// Kind 'S' with keys 12, 34 and 56 gives "STA_12_34_56" between ExtDir and ImgExt. ExtDir is
// joined as it stands, so it must end with a separator. A kind that is not listed gets "no"
// without an underscore: "no12_34_56".
QString OutsidePictureName(char kind, int pkPat, int pkExa, int pkMes)
{
    QString prefix;
    switch (kind) {
    case 'S': prefix = "STA_"; break;
    case 'D': prefix = "DYN_"; break;
    case 'P': prefix = "POS_"; break;
    case 'C': prefix = "COU_"; break;
    case 'T': prefix = "TRK_"; break;
    default: prefix = "no"; break;
    }
    return ExtDir + prefix + QString("%1_%2_%3").arg(pkPat).arg(pkExa).arg(pkMes) + ImgExt;
}

bool SaveOutsidePicture(const TMesures& m, TF_Data& data)
{
    const int s = m.CurSlot;
    const char kind = m.Slots[s].TypeMes;
    const QString name = OutsidePictureName(kind, data.tPat.asInteger("PK_PAT"), data.tExa.asInteger("PK_Exa"),
                                            data.tMes.asInteger("PK_Mes"));
    // Kind 'T' asks for 1200 by 400, the other kinds for 500 by 500.
    const bool walkway = kind == 'T';
    QDir().mkpath(ExtDir);
    if (!Library().SaveToFile(m.Slots[s].Handle, m.Slots[s].CurImage, m.Slots[s].FootSide, m.Slots[s].ViewMode, walkway ? 1200 : 500,
                              walkway ? 400 : 500, name))
        return false;
    NoteMadeFiles(ExtDir, {QFileInfo(name).fileName()});
    writeDescription(ExtDir, "INF_" + QString::number(data.tPat.asInteger("PK_PAT")) + ".ini", data);
    if (ExportWit)
        WriteLinkMediaNames(name, false, kind, data);
    return true;
}

void ExportForInterpretation(TF_Data& data)
{
    // This brand gets no files at all. For the others, format 2 is passed directly, so ExtFormat
    // keeps its value, and a failed export is passed over without a message.
    if (BrandId == kBrandNoLinkExport)
        return;
    if (Library().ExportMatrixDyn(2) > 0) {
        NoteLibraryLinkFiles(AppLinkFolder());
        writeDescription(AppLinkFolder(), "patient.ini", data);
    }
}

void WriteLinkMediaNames(const QString& fileName, bool isVideo, char kind, TF_Data& data)
{
    // The description goes first, as the media names are then added to that same patient.ini.
    writeDescription(ExtDir, "patient.ini", data);
    IniFile ini(os::join(ExtDir, "patient.ini"));
    ini.deferSaves();
    if (isVideo) {
        ini.writeString("Measurement", "ImgName", "");
        if (kind == 'D') {
            // Drops the last six characters, the length of "_L.avi": "walk_L.avi" gives "walk",
            // from which both names are built. Without the max, a shorter name would give left() a
            // negative count, which returns the whole string.
            const QString base = fileName.left(std::max<qsizetype>(0, fileName.size() - 6));
            ini.writeString("Measurement", "VideoPodoLeft", IniValue(base + "_L.avi"));
            ini.writeString("Measurement", "VideoPodoRight", IniValue(base + "_R.avi"));
        } else {
            ini.writeString("Measurement", "VideoPodoLeft", IniValue(fileName));
            ini.writeString("Measurement", "VideoPodoRight", "");
        }
    } else {
        // The video names are blanked so that a reader does not find those of an earlier recording
        // beside this picture.
        ini.writeString("Measurement", "VideoPodoLeft", "");
        ini.writeString("Measurement", "VideoPodoRight", "");
        ini.writeString("Measurement", "ImgName", IniValue(fileName));
    }
    // The saves were deferred, so the flush must come before the programs are told; otherwise they
    // could open the file without the new names.
    ini.flush();
    PostToLinkedPrograms();
}

QString ImportCsvPath() { return QDir::tempPath() + "/from_duziv.csv"; }

bool AppendImportCsv(TF_Data& data)
{
    const QString path = ImportCsvPath();
    QFile f(path);
    if (!f.exists()) {
        say(path + " : " + Msg(64786), ui::Icon::Warning);
        return false;
    }
    const db::Table& p = data.tPat;
    const QDate birth = p.value("BIRTHDT").toDate();
    auto orZero = [&](const char* field) {
        const QString v = p.asString(field).trimmed();
        return v.isEmpty() ? QString("0") : v;
    };
    // The cells follow the order of the heading below, and the fixed empty one is PID. Without a
    // valid birth date the age is 0 and DoB stays empty; an empty height or weight becomes "0".
    const QStringList cells{p.asString("NOM"),
                            p.asString("PRENOM"),
                            p.asString("SEXE").trimmed() == "F" ? "1" : "0",
                            QString::number(birth.isValid() ? AgeFromBirthDate(birth) : 0),
                            birth.isValid() ? birth.toString(ShortDateFormat) : QString(),
                            QString(),
                            orZero("TAILLE"),
                            orZero("POIDS")};
    QByteArray text;
    // Only a file of zero bytes gets the heading, so rows added later stand under a single one.
    if (f.size() == 0)
        text += "Name;Firstname;Gender;Age;DoB;PID;Height;Weight\r\n";
    text += (cells.join(';') + "\r\n").toLatin1();
    // flush() pushes the buffered bytes out, so a full disk is seen here and not lost when the
    // file closes.
    if (!f.open(QIODevice::Append) || f.write(text) != text.size() || !f.flush()) {
        say(QString("Écriture impossible : %1").arg(path), ui::Icon::Warning);
        return false;
    }
    return true;
}

TKelvaro ReadKelvaroPaths()
{
    const IniFile ini(SettingsPath());
    return {resolved(ini.readString("Gostavel", "ExePath", "Posturo/kelvaro")),
            resolved(ini.readString("Gostavel", "ImportPath", "Posturo/Import"))};
}

void PrepareKelvaroImport(const TKelvaro& k)
{
    // The folder is made only where the program is present; the clearing below runs in either
    // case.
    if (QFileInfo(k.exePath).isFile() && !QFileInfo(k.importPath).isDir())
        QDir().mkpath(k.importPath);
    ClearFolder(k.importPath);
}

bool StartKelvaro(const TKelvaro& k, const QString& baseName)
{
    // An argument list: a path never reads as more than one argument, nor as a command.
    const QString description = os::join(k.importPath, baseName + ".ini");
    // True means that the process started, not that it read the description. It runs detached, so
    // it outlives this program, with its own folder as working directory.
    if (QProcess::startDetached(k.exePath, {description}, QFileInfo(k.exePath).absolutePath()))
        return true;
    say("Impossible de démarrer le programme : " + k.exePath, ui::Icon::Warning);
    return false;
}

} // namespace norv::app
