/*
 * Exports the measurement in the current slot as files that another program picks up, following
 * the items of exportcfg.xml. Control runs from the three Export methods into run, which settles
 * the folder, filters the items and passes each to produce; produce calls the drawing library,
 * Save3DPicture or SaveVideo. DestRoot and SubDir must be settled before the first item, since
 * file names are built on them. Files confirmed on disk are gathered in Written, while lastResult_
 * only feeds the trace. For static and dynamic exports, a notification can follow once the files
 * are written.
 */
#include "app/exports/kavtorexport.h"

#include "app/core/displayswitches.h"
#include "app/core/debugtrace.h"
#include "app/core/display.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/exports/picture3d.h"
#include "app/exports/linkedprograms.h"
#include "app/exports/linkpatient.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "platform/paint/picturefile.h"
#include "platform/ui/msgbox.h"
#include "platform/video/aviwriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace norv::app {

namespace {


// run passes int(kind), so the words must stay in the numeric order of Kind; the index is not
// checked.
const char* kindWord(int kind)
{
    static const char* const words[] = {"static", "dynamic", "track"};
    return words[kind];
}

// A missing or invalid date gives empty text.
QString dateText(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(ShortDateFormat) : QString();
}

// The measurement's time as HHNNSS, or empty when it cannot be read.
QString timeCode(const QString& text)
{
    // The first format that fits wins; "9:05" ends up as "090500".
    for (const char* f : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm"}) {
        const QTime t = QTime::fromString(text.trimmed(), f);
        if (t.isValid())
            return t.toString("HHmmss");
    }
    return {};
}

// "car" of "dynamic carto".
QString kindLetters(const QString& name, const QString& word)
{
    // Takes up to three letters after the word and its space: "dynamic impulse" gives "imp".
    // Without the word the result is empty.
    const int at = name.indexOf(word + ' ');
    return at < 0 ? QString() : name.mid(at + word.size() + 1, 3);
}

// Maps the three letters to the library's view number; whatever is neither "car" nor "iso" gets 5.
int viewOf(const QString& letters)
{
    if (letters == "car")
        return 1;
    if (letters == "iso")
        return 2;
    return 5; // impulse
}

} // namespace

// Copies the current patient and examination rows into plain values, so that the export no longer
// depends on which rows are current.
KavtorRecord KavtorRecordFrom(TF_Data& d)
{
    KavtorRecord r;
    r.pkPat = d.tPat.asInteger("PK_PAT");
    r.flag1 = d.tPat.asString("FLAG1");
    r.nom = d.tPat.asString("NOM");
    r.prenom = d.tPat.asString("PRENOM");
    r.birth = dateText(d.tPat.value("BIRTHDT"));
    r.sexe = d.tPat.asString("SEXE");
    r.poids = d.tPat.asString("POIDS");
    r.taille = d.tPat.asString("TAILLE");
    r.pointure = d.tPat.asString("POINTURE");
    r.adresse = d.tPat.asString("ADRESSE");
    r.cp = d.tPat.asString("CP");
    r.ville = d.tPat.asString("VILLE");
    r.note = d.tPat.asString("NOTE");
    r.pkExa = d.tExa.asInteger("PK_Exa");
    r.examDate = dateText(d.tExa.value("DATE_EXA"));
    r.intitule = d.tExa.asString("Intitule");
    r.examNote = d.tExa.asString("Note");
    return r;
}

// Picks the starting destination: LinkPath if it is an existing folder, otherwise the link folder
// of the application. run may replace it with the configured path. `mesures` is held by reference
// and must outlive the exporter.
TKavtorExport::TKavtorExport(TMesures& mesures, KavtorRecord record) : mesures_(mesures), record_(std::move(record))
{
    QString link = LinkPath;
    // Removes trailing slashes because SubDir begins with one; the size test keeps a lone "/".
    while (link.size() > 1 && link.endsWith('/'))
        link.chop(1);
    if (!link.isEmpty() && QFileInfo(link).isDir()) {
        DestRoot = link;
    } else {
        DebugTrace("path not exists " + LinkPath);
        // No separator is inserted here, so AppDir has to end with one.
        DestRoot = AppDir + "link";
    }
    // The default renderer captures the measurements and not `this`, so it does not depend on the
    // exporter's address.
    Picture3D = [&m = mesures_](int foot) { return Render3DPicture(m, foot); };
}

// Prepares a slot for ExportDynamic, which works on CurSlot and takes the handle, image count,
// frequency and time from it. `slot` must be a valid index.
void SetExportedDynamic(TMesures& mesures, int slot, int recording, const QString& mesTime)
{
    auto& s = mesures.Slots[size_t(slot)];
    s.Handle = recording;
    s.TypeMes = 'D';
    // Set before Duration and CurImage, which are computed from it.
    s.NbImages = Library().NbImg(recording);
    s.Frequency = std::int16_t(Library().GetFreq(recording));
    s.Duration = Library().GetTime(recording, s.NbImages);
    // One past the last image stands for the maximum image: 40 images give 41.
    s.CurImage = s.NbImages + 1;
    // Drawn as the main window draws a dynamic recording it loads: pressure view, left foot.
    s.ViewMode = 1;
    s.FootSide = 1;
    s.MesTime = mesTime;
    mesures.CurSlot = slot;
}

int TKavtorExport::ExportStatic() { return run(Kind::Static); }
int TKavtorExport::ExportDynamic() { return run(Kind::Dynamic); }
int TKavtorExport::ExportTrack() { return run(Kind::Track); }

// Reads the configuration, settles the folder, handles the matching items and then notifies. It
// returns 0 on every path, so what was written has to be read from Written.
int TKavtorExport::run(Kind kind)
{
    Written.clear();
    const QString file = FileInFolder(AppDir, "exportcfg.xml");
    // A dynamic export without a configuration file ends silently; the other kinds go on to the
    // reader and show its error if the file is unusable.
    if (kind == Kind::Dynamic && !QFileInfo::exists(file))
        return 0;
    const ExportConfigResult read = ReadExportConfig(file);
    if (!read.config) {
        const QString text = read.syntax ? "Syntax Error; File: " + file : read.error;
        ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return 0;
    }
    const ExportConfig& cfg = *read.config;
    DebugTrace(" Xml root " + cfg.rootName);
    const bool drawn = kind != Kind::Track;
    // Overlays stay off while pictures are drawn and are switched on again at the end. A return
    // added in between would leave them off.
    if (drawn)
        Library().Config(kSwitchOverlays, 0);

    // A configured folder that does not exist is ignored and the current root stays. Backslashes
    // are turned and a trailing separator dropped: "D:\out\" becomes "D:/out".
    if (!cfg.destinationPath.isEmpty() && QFileInfo(cfg.destinationPath).isDir()) {
        DestRoot = QDir::cleanPath(QString(cfg.destinationPath).replace('\\', '/'));
    }
    // Forgets the subfolder of an earlier run, because MakeSubFolder leaves SubDir alone when the
    // structure is not one it knows.
    SubDir.clear();
    MakeSubFolder(cfg.fileStruct);
    // Has to come after the subfolder is known and before the first item is written, or it would
    // delete this run's own files.
    if (kind == Kind::Dynamic) {
        if (cfg.deleteMode == "subdir")
            EmptyFolder(DestRoot + SubDir);
        else if (cfg.deleteMode == "root")
            EmptyFolder(DestRoot);
    }
    DebugTrace(QString("Ready to process %1 items to %2%3").arg(cfg.childCount).arg(DestRoot, SubDir));

    const QString word = kindWord(int(kind));
    const int s = mesures_.CurSlot;
    // Part of every file name, so the files of one measurement share it.
    QString time = timeCode(mesures_.Slots[s].MesTime);
    if (time.isEmpty())
        time = "010203"; // the time the earlier product gave a dynamic export it could not read
    for (const ExportItem& item : cfg.items) {
        // Names are matched by substring: "dynamic carto" passes only in a dynamic export, while a
        // name containing "patient" passes in all three.
        if (!item.enabled || !(item.name.contains("patient") || item.name.contains(word)))
            continue;
        // Only traced; the item is still processed with the extension it holds.
        if (item.extInvalid)
            DebugTrace(QString("item %1 : extension invalid").arg(item.index));
        if (item.name.contains("patient"))
            note(WritePatientIni(base() + time + ".ini"), base() + time + ".ini");
        if (kind == Kind::Static)
            DebugTrace(QString("resolution %1 x %2").arg(item.xRes).arg(item.yRes));
        produce(kind, item, time);
        if (kind == Kind::Dynamic)
            DebugTrace(QString("%1 item  %2 ret code %3").arg(item.index).arg(item.name).arg(lastResult_));
    }
    // Notification waits until all items are done, so the program told finds the files in place. A
    // track export neither notifies nor touches the overlays.
    if (drawn) {
        if (cfg.notify)
            NotifyApplication(cfg.notifyApp, cfg.notifyMsg);
        Library().Config(kSwitchOverlays, 1);
    }
    return 0;
}

// Records a file only when the writer reported success and the file is really there.
void TKavtorExport::note(bool ok, const QString& file)
{
    if (ok && QFileInfo::exists(file))
        Written << file;
}

// Writes the files of one item. Names are compared exactly here, so one that passed the filter in
// run but is not listed below writes nothing.
void TKavtorExport::produce(Kind kind, const ExportItem& item, const QString& time)
{
    const int s = mesures_.CurSlot;
    const int handle = mesures_.Slots[s].Handle;
    const QString& n = item.name;
    const QString b = base() + time;
    const QString ext = item.ext;
    const int separator = ext == "txt" ? 1 : 2;
    // Plain picture output, used for static and track items: a failure is traced and no
    // replacement is written.
    auto save = [&](int image, int foot, int view, int w, int h, const QString& file) {
        const bool ok = Library().SaveToFile(handle, image, foot, view, w, h, file);
        lastResult_ = ok ? 1 : 0;
        note(ok, file);
        if (!ok)
            DebugTrace(QString("image %1 foot %2 : picture not written %3").arg(image).arg(foot).arg(file));
    };
    // The library writes no picture of a foot that has not landed yet: the watching program still
    // gets the picture it was told to expect, an empty footprint on the print background.
    auto dynamicPicture = [&](int image, int foot, int view, int w, int h, const QString& file) {
        if (Library().SaveToFile(handle, image, foot, view, w, h, file)) {
            lastResult_ = 1;
            note(true, file);
            return;
        }
        // Stays 0 even if the blank picture below is written, so the trace in run shows that the
        // library drew nothing.
        lastResult_ = 0;
        // Without images the recording itself is unreadable, and a blank picture would wrongly
        // pass for a foot not yet landed.
        if (Library().NbImg(handle) <= 0) {
            DebugTrace(QString("image %1 foot %2 : recording %3 unreadable, picture not written %4")
                           .arg(image).arg(foot).arg(handle).arg(file));
            return;
        }
        QImage empty(w, h, QImage::Format_RGB32);
        empty.fill(Qt::white);
        const bool written = paint::savePicture(empty, file);
        DebugTrace(QString("image %1 foot %2 : empty footprint, %3 %4")
                       .arg(image).arg(foot).arg(written ? "blank picture written" : "picture not written", file));
        note(written, file);
    };
    // Writes foot 1 and then foot 2; lastResult_ keeps only the second result, but each file is
    // noted by its own.
    auto apd = [&](const QString& left, const QString& right) {
        lastResult_ = Library().ExportAsAPD(b + left, 1);
        note(lastResult_ > 0, b + left);
        lastResult_ = Library().ExportAsAPD(b + right, 2);
        note(lastResult_ > 0, b + right);
    };
    auto matrix = [&](const QString& file, int foot) {
        lastResult_ = Library().ExportMatrix(file, foot, separator);
        note(lastResult_ > 0, file);
    };
    auto picture3d = [&](int foot, const QString& file) { note(Save3DPicture(foot, file), file); };

    switch (kind) {
    case Kind::Static:
        if (n == "static carto" || n == "static iso") {
            const QString letters = kindLetters(n, "static");
            // For "static carto" with extension "jpg" at time "101500" the name ends in
            // "101500_STA_car.jpg", drawn with view 1.
            save(1, 0, viewOf(letters), item.xRes, item.yRes, b + "_STA_" + letters + "." + ext);
        } else if (n == "static 3d") {
            // The name is fixed to .bmp because Save3DPicture writes BMP whatever extension the
            // item has.
            picture3d(0, b + "_STA_3d.bmp");
        } else if (n == "static apd") {
            apd("_SL.apd", "_SR.apd");
        } else if (n == "static matrix") {
            matrix(b + "_STA_MAT." + ext, 0);
        }
        break;
    case Kind::Dynamic:
        if (n == "dynamic carto" || n == "dynamic iso" || n == "dynamic impulse") {
            const QString letters = kindLetters(n, "dynamic");
            // The maximum image is numbered one past the last real one, as in SetExportedDynamic,
            // and the range starts out as that image alone.
            const int maxImage = mesures_.Slots[s].NbImages + 1;
            int first = maxImage, last = maxImage;
            ImageRange(item.imgNumber, maxImage, first, last);
            for (int i = first; i <= last; ++i) {
                QCoreApplication::processEvents();
                // Numbers are padded to three digits and the maximum image gets none: with 40
                // images, image 7 ends in "_007" and image 41 has no suffix.
                const QString suffix = i == maxImage ? QString() : QString("_%1").arg(i, 3, 10, QChar('0'));
                dynamicPicture(i, 1, viewOf(letters), item.xRes, item.yRes, b + "_DL_" + letters + suffix + "." + ext);
                dynamicPicture(i, 2, viewOf(letters), item.xRes, item.yRes, b + "_DR_" + letters + suffix + "." + ext);
            }
        } else if (n == "dynamic 3d") {
            picture3d(1, b + "_DL_3d.bmp");
            picture3d(2, b + "_DR_3d.bmp");
        } else if (n == "dynamic apd") {
            apd("_DL.apd", "_DR.apd");
        } else if (n == "dynamic matrix") {
            matrix(b + "_DL_MAT." + ext, 1);
            matrix(b + "_DR_MAT." + ext, 2);
        } else if (n == "dynamic video") {
            note(SaveVideo(1, b + "_VL.avi"), b + "_VL.avi");
            // The watching program is given time to take the left video before the right one comes.
            const QDeadlineTimer pause(VideoPauseMs);
            // Events go on being handled during the pause, for at most about 50 ms a pass, so the
            // window does not freeze.
            while (!pause.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            note(SaveVideo(2, b + "_VR.avi"), b + "_VR.avi");
        }
        break;
    case Kind::Track:
        if (n == "track carto" || n == "track iso" || n == "track impulse") {
            const QString letters = kindLetters(n, "track");
            // Uses the image and foot currently shown and a fixed 1200 x 400, not the item's
            // resolution.
            save(mesures_.Slots[s].CurImage, mesures_.Slots[s].FootSide, viewOf(letters), 1200, 400,
                 b + "_TRK_" + letters + "." + ext);
        } else if (n == "track 3d") {
            // The walkway's own name for its 3D picture: "static 3d" never passes a walkway's filter.
            picture3d(0, b + "_TRK_3d.bmp");
        } else if (n == "track matrix") {
            matrix(b + "_TRKL_MAT." + ext, 1);
            matrix(b + "_TRKR_MAT." + ext, 2);
        } else if (n == "track apd") {
            apd("_DL.apd", "_DR.apd");
        } else if (n == "track video") {
            // One video with foot 0, where a dynamic export writes one for each foot.
            note(SaveVideo(0, b + "_Video.avi"), b + "_Video.avi");
        }
        break;
    }
}

// Sets SubDir to the folder for this run and creates it. An unknown structure leaves SubDir empty,
// and a failed mkdir clears it, so the files then go straight into DestRoot.
void TKavtorExport::MakeSubFolder(const QString& fileStruct)
{
    auto make = [&](const QString& sub, const QString& failure) {
        // mkdir creates a single level, which is why the dated structures call this once for the
        // day and again for the patient.
        if (QFileInfo(DestRoot + sub).isDir() || QDir().mkdir(DestRoot + sub))
            return true;
        DebugTrace(failure);
        SubDir.clear();
        return false;
    };
    // Names from the patient row become one folder level each, never a path.
    auto level = [](QString text) {
        // "A/B" becomes "A_B", and a bare ".." becomes "_".
        text.replace('/', '_').replace('\\', '_');
        return text == "." || text == ".." ? QString("_") : text;
    };
    if (fileStruct == "date_patient_id" || fileStruct == "date_patient_name") {
        SubDir = "/" + QDate::currentDate().toString("yyMMdd");
        if (!make(SubDir, "Err Createdir " + DestRoot + SubDir))
            return;
        SubDir += "/" + (fileStruct == "date_patient_id" ? QString::number(record_.pkPat)
                                                        : level(record_.nom + "_" + record_.prenom));
        make(SubDir, "createdir err " + DestRoot + "/" + SubDir);
    } else if (fileStruct == "uniq_ident") {
        // The file in LinkPath is preferred; the one beside the application serves when LinkPath
        // is empty or has none.
        QString couplage = FileInFolder(LinkPath, "COUPLAGE.INI");
        if (LinkPath.isEmpty() || !QFileInfo::exists(couplage))
            couplage = FileInFolder(AppDir, "COUPLAGE.INI");
        if (!QFileInfo::exists(couplage)) {
            DebugTrace(Msg(64862) + " couplage.ini");
            return;
        }
        const QString dossier = IniFile(couplage).readString("Patient", "Dossier").trimmed();
        // Without a file number there is no subfolder and the files go into DestRoot.
        if (dossier.isEmpty())
            return;
        SubDir = "/" + level(dossier);
        make(SubDir, "Err Createdir " + DestRoot + SubDir);
    }
}

// Writes the Patient and Exam sections from the record taken at construction.
bool TKavtorExport::WritePatientIni(const QString& fileName)
{
    IniFile ini(fileName);
    // The values are collected and written together by flush, whose result is the method's result.
    ini.deferSaves();
    const KavtorRecord& r = record_;
    const QString m = Msg(64859);
    const std::pair<const char*, QString> patient[] = {
        {"PatientId", QString::number(r.pkPat)},
        {"UniqId", r.flag1},
        {"FirstName", r.nom},
        {"LastName", r.prenom},
        {"BirthDate", r.birth},
        {"Sex", r.sexe.toUpper() == m.toUpper() ? "male" : "female"},
        {"Weight", r.poids},
        {"Height", r.taille},
        {"ShoeSize", r.pointure},
        {"Address", r.adresse},
        {"ZipCode", r.cp},
        {"City", r.ville},
        {"Note", r.note}};
    for (const auto& [key, value] : patient)
        ini.writeString("Patient", key, IniValue(value));
    const std::pair<const char*, QString> exam[] = {
        {"ExamId", QString::number(r.pkExa)}, {"Date", r.examDate}, {"Description", r.intitule}, {"Note", r.examNote}};
    for (const auto& [key, value] : exam)
        ini.writeString("Exam", key, IniValue(value));
    return ini.flush();
}

// Fails when no renderer is set or when it returns a null image.
bool TKavtorExport::Save3DPicture(int foot, const QString& fileName)
{
    const QImage picture = Picture3D ? Picture3D(foot) : QImage();
    return !picture.isNull() && picture.save(fileName, "BMP");
}

// Draws each image to a temporary bitmap, reads it back and appends it to the AVI. Foot 0 is used
// for a track, 1 and 2 for the feet of a dynamic recording. Slots of type 'C' and a missing
// temporary folder return false without a message; failures of the writer are shown to the user.
bool TKavtorExport::SaveVideo(int foot, const QString& fileName)
{
    const int s = mesures_.CurSlot;
    const char type = mesures_.Slots[s].TypeMes;
    if (type == 'C')
        return false;
    const int handle = mesures_.Slots[s].Handle;
    // The default for one foot; the wider formats below depend on the slot's type and, for 'P', on
    // the recording's size.
    QSize size(500, 500);
    if (type == 'T')
        size = QSize(900, 300);
    else if (type == 'P' && Library().Size(handle) == 8192)
        size = QSize(1000, 500);
    const QString work = paint::programTempDir();
    if (work.isEmpty())
        return false;
    const QString frameFile = QDir(work).filePath("_system.bmp");
    // The extra one is the maximum image, which closes the video.
    const int count = mesures_.Slots[s].NbImages + 1;

    video::AviWriter writer;
    auto failed = [&] {
        DebugTrace("video " + fileName + ": " + writer.errorString());
        ui::messageBox(QString("La vidéo %1 n'a pas pu être enregistrée : %2").arg(QDir::toNativeSeparators(fileName),
                                                                                  writer.errorString()),
                       QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    };
    if (!writer.open(fileName, size, mesures_.Slots[s].Frequency * 1000))
        return failed();
    auto display = std::make_unique<TfmDisplay>();
    display->ProgressBar->setMaximum(count);
    display->ProgressBar->setValue(0);
    display->Show(Msg(64833), true);
    // A picture the library could not draw repeats the previous one, so the video keeps its length.
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::white);
    for (int i = 1; i <= count; ++i) {
        // The old bitmap must go first: if the library then writes nothing, loading fails and
        // `frame` keeps the previous picture.
        QFile::remove(frameFile);
        Library().SaveToFile(handle, i, foot, mesures_.Slots[s].ViewMode, size.width(), size.height(), frameFile);
        const QImage drawn(frameFile);
        // The writer was opened for one size, so a bitmap of another size is scaled to it.
        if (!drawn.isNull())
            frame = drawn.size() == size ? drawn : drawn.scaled(size);
        if (!writer.addFrame(frame))
            break;
        display->ProgressBar->setValue(writer.frameCount());
        QCoreApplication::processEvents();
    }
    QFile::remove(frameFile);
    // Reached after a complete loop or a broken one; a writer that is no longer open or cannot be
    // closed counts as a failed video.
    if (!writer.isOpen() || !writer.close())
        return failed();
    return true;
}

// Deletes the files in the folder and its subfolders but leaves the folders themselves. Empty and
// relative paths and the file system root are refused with false. A file that cannot be removed is
// passed over, and the result is still true.
bool TKavtorExport::EmptyFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (folder.isEmpty() || QDir::isRelativePath(clean) || QDir(clean).isRoot())
        return false;
    // Subdirectories alone does not follow links, so linked folders are not entered.
    QDirIterator it(clean, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QCoreApplication::processEvents();
        const QString path = it.next();
        // A link is removed itself; what it points at stays.
        QFile::remove(path);
    }
    return true;
}

// Posts `msg` to each outside window whose title contains the application's name, ignoring case:
// "viewer" matches "My Viewer 2". Returns true if at least one post succeeded, and false for an
// empty name, which would match every title.
bool TKavtorExport::NotifyApplication(const QString& application, int msg)
{
    if (application.isEmpty())
        return false;
    const QString prefix = OutsideWindowServer(QString());
    bool sent = false;
    // The windows are found through the entries their servers leave in the temporary folder.
    // QDir::System is needed because a local socket is not a regular file.
    const QStringList servers = QDir(QDir::tempPath()).entryList({prefix + "*"}, QDir::System | QDir::Files);
    for (const QString& server : servers) {
        // What follows the prefix is taken as the window title, cut to 128 characters.
        const QString title = server.mid(prefix.size()).left(128);
        if (!title.toLower().contains(application.toLower()))
            continue;
        DebugTrace(title + "    " + server);
        // The post stands before the `||`, so later windows are still told after one has
        // succeeded.
        sent = PostToOutsideWindow(title, std::uint32_t(msg), 0, 0) || sent;
    }
    return sent;
}

} // namespace norv::app
