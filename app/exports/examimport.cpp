/*
 * Merges one exchange archive at a time into the practice database, attended or from a watched
 * folder. A worker thread first unpacks the archive into a temporary folder and a scratch SQLite
 * database, while the calling thread keeps its event loop running. The merge then copies rows from
 * the scratch tables to the live ones inside one transaction, giving them new keys and copying the
 * carried files as it goes. Files, folders and the movie number changed on the way are noted in
 * members, so that a failure can undo them after the rollback. Errors inside the merge travel as
 * exceptions and end up in the text shown to the user.
 */
#include "app/exports/examimport.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/exports/exchangearchive.h"
#include "app/exports/rowcopy.h"
#include "app/exports/scratchdb.h"
#include "app/widgets/waitcursor.h"
#include "platform/db/database.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QDateTime>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <thread>
#include <stdexcept>

namespace norv::app {

namespace {

// The older name is tried when the column itself is absent, not when its value is null. A column
// under neither name gives a null QVariant, so callers test "missing" and "null" with the same
// isNull().
QVariant field(const QSqlRecord& r, const QString& name, const QString& older = {})
{
    if (r.indexOf(name) >= 0)
        return r.value(name);
    return older.isEmpty() || r.indexOf(older) < 0 ? QVariant() : r.value(older);
}

// Blanks count as empty, while "0" does not: a height of "  " is asked for or filled in, a height
// of "0" is kept.
bool empty(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// A failure of the running import, said in French.
struct Refusal : std::runtime_error {
    // The text is held as UTF-8 and mergeAll reads it back with fromStdString, so the accents
    // reach the message box intact.
    explicit Refusal(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// Wraps an InsertRow call: a negative key becomes a Refusal, which mergeAll answers with a
// rollback, and a good key passes through to be used in the rows that refer to it.
qint64 inserted(qint64 key, const QString& table)
{
    if (key < 0)
        throw Refusal(QString("Écriture impossible dans la table %1 de la base.").arg(table));
    return key;
}

// Table and column names cannot be bound in SQL and go into the statement as text, so pass
// literals here and nothing read from an archive. The value and the row's key are bound.
void update(QSqlDatabase db, const QString& table, const QString& column, const QString& key, const QVariant& value,
            qint64 id)
{
    QSqlQuery q(db);
    q.prepare(QString("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, column, key));
    q.addBindValue(value);
    q.addBindValue(id);
    q.exec();
}

// The live patient the archive's patient is: same birth date, names compared without regard to
// case, as the patient index compares them (SQLite folds only ASCII, so the names are compared here).
std::optional<QSqlRecord> livePatient(QSqlDatabase live, const QSqlRecord& archived)
{
    const QString nom = archived.value("NOM").toString().trimmed(), prenom = archived.value("PRENOM").toString().trimmed();
    // IS, unlike =, also matches null with null, so a patient archived without a birth date can be
    // found among the live ones without one. Of several matches the lowest key wins.
    for (const QSqlRecord& p : SelectRows(live, "SELECT * FROM Patient WHERE BIRTHDT IS ? ORDER BY PK_PAT", {archived.value("BIRTHDT")}))
        if (p.value("NOM").toString().trimmed().compare(nom, Qt::CaseInsensitive) == 0 &&
            p.value("PRENOM").toString().trimmed().compare(prenom, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

void say(const QString& text)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Information);
}

} // namespace

ExamImport::ExamImport(QString alias) : alias_(std::move(alias)) {}

// Each archive is moved aside, then imported from there, and the folder is listed again as long as
// a nested call asked for it. The two flags are static, so they hold across instances of the
// class. The result is 1 whatever became of the archives.
int ExamImport::ImportFolder(const QString& folder)
{
    // The window is served while an archive is read: a second call meanwhile would take the same
    // archives, so the running one takes them all, looking again for those that came meanwhile.
    static bool running = false, askedAgain = false;
    if (running) {
        askedAgain = true;
        return 1;
    }
    running = true;
    // Released by a guard, so that leaving by an exception does not keep later calls turned away.
    const auto done = qScopeGuard([] { running = false; });
    QSet<QString> tried;
    do {
        // Cleared before the folder is listed: a call that arrives during the pass sets it again
        // and brings one more pass.
        askedAgain = false;
        const QFileInfoList archives = QDir(folder).entryInfoList({"*.NRV", "*.nrv"}, QDir::Files, QDir::Name);
        for (const QFileInfo& f : archives) {
            // Path, size and modification time together identify an archive, so a new one arriving
            // under a name already handled in this call is still read, while the same unchanged
            // file is not tried twice.
            const QString seen = f.absoluteFilePath() + '|' + QString::number(f.size()) + '|' +
                                 QString::number(f.lastModified().toMSecsSinceEpoch());
            // An empty file stays where it is and is not noted as tried, so a later pass takes it
            // once it has content.
            if (f.size() <= 0 || f.suffix().toUpper() != "NRV" || tried.contains(seen))
                continue;
            tried << seen;
            // Put aside before it is read: an archive that fails, or that stops the program, is
            // never read again unattended; one imported goes.
            const QString aside = SetAside(f.absoluteFilePath());
            // Import adds this folder to its failure message. It is cleared after each archive, so
            // it does not outlive the one it belongs to.
            keptIn_ = aside.isEmpty() ? QString() : QFileInfo(aside).absolutePath();
            const QString path = aside.isEmpty() ? f.absoluteFilePath() : aside;
            if (Import(path, true) || aside.isEmpty())
                QFile::remove(path);
            keptIn_.clear();
        }
        QDir().rmdir(QDir(folder).filePath(kAsideFolder)); // only when nothing was left there
    } while (askedAgain);
    return 1;
}

// If "a.NRV" is taken, "a_1.NRV" and then "a_2.NRV" are tried. QFile::rename does not replace an
// existing file, so an archive put aside earlier is kept even if the name is taken between the
// test and the move.
QString ExamImport::SetAside(const QString& archive)
{
    const QFileInfo info(archive);
    const QDir aside(info.dir().filePath(kAsideFolder));
    if (!aside.exists() && !QDir().mkpath(aside.path()))
        return {};
    QString target = aside.filePath(info.fileName());
    for (int i = 1; QFileInfo::exists(target); ++i)
        target = aside.filePath(info.completeBaseName() + "_" + QString::number(i) + "." + info.suffix());
    return QFile::rename(archive, target) ? target : QString();
}

// The name was read from the archive's tables, so it has to be a plain file name before it is
// joined to the extraction folder. An empty result covers both a refused name and a file that was
// not extracted; the copying methods report it as -2.
QString ExamImport::source(const QString& name) const
{
    if (!IsBareEntryName(name))
        return {};
    const QString path = QDir(Extracted).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

// The stored name comes from the key of the new Data row, for instance key 57 gives "Scan57.jpg",
// so that row must be inserted first. QFile::copy refuses an existing target, which gives -3. With
// -1 the name is left as it was, and merge clears it itself.
int ExamImport::CopyScanFile(QString& name, qint64 key)
{
    if (name.isEmpty() || !QFileInfo::exists(FileInFolder(AppDir, IniName)))
        return -1;
    madeFolder(ScansDir);
    const QString from = source(name);
    const QString stored = QString("Scan%1.jpg").arg(key);
    const int r = from.isEmpty() ? -2 : QFile::copy(from, ScansDir + stored) ? 1 : -3;
    if (r == 1)
        made(ScansDir + stored);
    name = r == 1 ? stored : QString();
    return r;
}

// LastIndex is the number for the next film: at 7, "marche.avi" is stored as "media7.avi" and the
// setting becomes 8. The extension is taken as the last four characters, dot included. A failed
// copy leaves the number unused.
int ExamImport::CopyVideoFile(QString& name)
{
    if (name.isEmpty() || !QFileInfo::exists(FileInFolder(AppDir, IniName)))
        return -1;
    madeFolder(MoviesDir);
    IniFile ini(FileInFolder(AppDir, IniName));
    const int n = ini.readInteger("Video", "LastIndex", 1);
    const QString from = source(name);
    const QString stored = QString("media%1").arg(n) + name.right(4);
    const int r = from.isEmpty() ? -2 : QFile::copy(from, MoviesDir + stored) ? 1 : -3;
    if (r == 1) {
        made(MoviesDir + stored);
        // Only the first film of an import notes the number. Undoing after films 7, 8 and 9 must
        // go back to 7, not to 9.
        if (!videoIndex_)
            videoIndex_ = n;
        ini.writeInteger("Video", "LastIndex", n + 1);
    }
    name = r == 1 ? stored : QString();
    return r;
}

// Unlike scans and films, documents keep their archived name unless it is taken: with "Lettre.PDF"
// present, the copy becomes "Lettre_1.pdf", the extension being lowered in the renamed form. The
// caller must store the changed name, since the row's path is built from it.
int ExamImport::CopyDocFile(int kind, QString& name)
{
    if (name.isEmpty())
        return -1;
    const QString from = source(name);
    if (from.isEmpty())
        return -2;
    const QString folder = kind == 1 ? MailsDir : AttachedDir;
    madeFolder(folder);
    const QFileInfo info(name);
    QString target = name;
    for (int i = 1; QFileInfo::exists(folder + target); ++i)
        target = info.completeBaseName() + "_" + QString::number(i) + (info.suffix().isEmpty() ? "" : "." + info.suffix().toLower());
    if (!QFile::copy(from, folder + target))
        return -3;
    made(folder + target);
    name = target;
    return 1;
}

void ExamImport::made(const QString& path) { made_ << path; }

// A folder that was already there is not noted, so undo does not touch the installation's own
// folders.
void ExamImport::madeFolder(const QString& folder)
{
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        madeFolders_ << folder;
}

// Files go first, since a folder can only be removed once empty, and folders go in reverse order
// of their making. Clearing the records at the end makes a second call harmless.
void ExamImport::undo()
{
    for (const QString& f : std::as_const(made_))
        QFile::remove(f);
    for (auto it = madeFolders_.crbegin(); it != madeFolders_.crend(); ++it)
        QDir().rmdir(*it); // only when left empty
    if (videoIndex_)
        IniFile(FileInFolder(AppDir, IniName)).writeInteger("Video", "LastIndex", *videoIndex_);
    made_.clear();
    madeFolders_.clear();
    videoIndex_.reset();
}

// Checks the extension, unpacks, merges, then reports. ExamCount, MesureCount and Error are reset
// here, so they describe the latest archive that passed the first check. A wrong extension or a
// missing file returns false without a message.
bool ExamImport::Import(const QString& archive, bool unattended)
{
    const QFileInfo info(archive);
    if (!info.isFile() || info.suffix().toUpper() != "NRV")
        return false;
    WaitCursor cursor;
    ExamCount = MesureCount = 0;
    Error.clear();
    recordings_.clear();
    // The recordings can be large and serve this one archive, so they are freed on each way out.
    const auto forget = qScopeGuard([this] { recordings_.clear(); });
    const ArchiveLimits limits = ArchiveLimits::FromSettings();
    // Holds the scratch database and the extracted files, and is deleted on return. Extracted
    // keeps its text after that, but the folder is gone.
    QTemporaryDir work;
    const QString scratchFile = work.filePath("scratch.sqlite");
    Extracted = work.filePath("archive");
    bool ok = work.isValid() && QDir().mkpath(Extracted) && readArchive(archive, scratchFile, limits);
    if (ok) {
        // The inner block closes the scratch database before the temporary folder that contains it
        // is removed.
        ScratchDb scratch(scratchFile, false);
        ok = scratch.isOpen() && mergeAll(unattended, scratch.db());
        if (!scratch.isOpen())
            Error = "Tables de l'archive illisibles.";
    }
    // The normal cursor must be back before a message box waits for the user.
    cursor.restore();
    if (!ok) {
        QString text = Error.isEmpty() ? Msg(64938) : Msg(64938) + "\r\r" + Error;
        if (unattended && !keptIn_.isEmpty())
            text += "\r\r" + QString("L'archive %1 est gardée dans le dossier %2 : elle ne sera plus lue d'elle-même.")
                                  .arg(QFileInfo(archive).fileName(), QDir::toNativeSeparators(keptIn_));
        ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
    }
    else if (!unattended)
        say(Msg(64936) + "\r\r" + PatientName + "\r" + QString::number(ExamCount) + " " + Msg(64940) + "\r" +
            QString::number(MesureCount) + " " + Msg(64941));
    return ok;
}

// Extraction and table reading run on a worker thread, while this one stays in a local event loop
// until the worker posts its end. The lambdas capture locals by reference, so the function must
// not return before the join.
bool ExamImport::readArchive(const QString& archive, const QString& scratchFile, const ArchiveLimits& limits)
{
    // The archive comes from outside: however long its reading takes, the window keeps being
    // served and "Annuler" heard.
    std::atomic<qint64> done{0}, total{1};
    std::atomic<bool> stop{false};
    bool ok = false, finished = false;
    QString error;
    QEventLoop loop;
    QTimer tick;
    // Progress is called on the calling thread, from a timer every 50 ms; the worker only updates
    // the counters. Once it answers false, stop stays set and it is not asked again.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (Progress && !stop && !Progress(done, total))
            stop = true;
    });
    tick.start(50);
    std::thread worker([&] {
        const ArchiveProgress step = [&](qint64 d, qint64 t) {
            done = d;
            total = t;
            return !stop;
        };
        QStringList names;
        ParadoxFiles tables;
        ok = ExtractExchangeArchive(archive, Extracted, names, &tables, &error, limits, step);
        if (ok && !stop) {
            // A QSqlDatabase connection may only be used in the thread that made it, so the worker
            // opens its own and removes it, and the merge later opens the file afresh. The address
            // of the loop keeps the name unique among running imports.
            const QString connection = QString("norv-import-%1").arg(quintptr(&loop));
            {
                QSqlDatabase scratch = QSqlDatabase::addDatabase("QSQLITE", connection);
                scratch.setDatabaseName(scratchFile);
                ok = scratch.open();
                if (!ok)
                    error = "Tables de l'archive illisibles.";
                // The scratch file is thrown away after a failure, so it needs neither a journal
                // nor syncing. Both are set before the transaction, because SQLite does not change
                // them inside one.
                QSqlQuery(scratch).exec("PRAGMA journal_mode = OFF");
                QSqlQuery(scratch).exec("PRAGMA synchronous = OFF");
                ok = ok && scratch.transaction() &&
                     ReadScratchTables(tables, Extracted, scratch, limits.tableRows, &error, [&] { return stop.load(); },
                                       [&](const QString& table, const QString& field, const QVariant& key, const QByteArray& bytes) {
                                           // The first row of a key is the one the merge finds.
                                           if (table != "TmpData" || field.compare("Data", Qt::CaseInsensitive) != 0 ||
                                               key.isNull() || recordings_.contains(key.toLongLong()))
                                               return false;
                                           // Returning true tells the reader that the bytes are
                                           // taken, and merge puts them into the live row. No lock
                                           // is needed: the calling thread leaves recordings_
                                           // alone until the worker has been joined.
                                           recordings_.insert(key.toLongLong(), bytes);
                                           return true;
                                       });
                ok = ok && scratch.commit();
                scratch.close();
            }
            QSqlDatabase::removeDatabase(connection);
        }
        // A cancel that arrives after the last check inside the reading would otherwise pass as
        // success.
        if (ok && stop) {
            ok = false;
            error = "Importation annulée.";
        }
        // Posted to the loop's own thread, so finished is written and read there and needs no
        // atomic.
        QMetaObject::invokeMethod(&loop, [&] {
            finished = true;
            loop.quit();
        }, Qt::QueuedConnection);
    });
    // The loop is entered again if something else makes it quit early. Without a Progress callback
    // nothing could cancel, so clicks and keys are held back until the reading ends.
    while (!finished)
        loop.exec(Progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (!ok)
        Error = error;
    return ok;
}

// Asks its questions first, then runs merge between transaction and commit. Whichever step fails,
// the database is rolled back, the copied files are undone and the counters return to zero.
bool ExamImport::mergeAll(bool unattended, QSqlDatabase tmp)
{
    const auto archived = SelectRow(tmp, "SELECT * FROM TmpPat ORDER BY PK_PAT");
    if (!archived) {
        Error = "L'archive ne contient pas de patient.";
        return false;
    }
    QSqlDatabase live = db::open(alias_);
    // The operator is asked before anything is written, so that the database is never held
    // while a question waits.
    QStringList asked{QString(), QString()};
    if (!unattended) {
        const auto found = livePatient(live, *archived);
        // An existing patient's own values decide what is asked; the archived ones count only when
        // the patient is about to be made.
        const QSqlRecord& shown = found ? *found : *archived;
        int i = 0;
        for (auto [column, prompt] : {std::pair{"POINTURE", "La POINTURE du patient est obligatoire. Merci de renseigner ce champ."},
                                      std::pair{"TAILLE", "La TAILLE du patient est obligatoire. Merci de renseigner ce champ."}}) {
            QString value;
            // Slot 0 is the shoe size and slot 1 the height, the order merge relies on. Six
            // characters is the width of both columns in the exchange tables (T6). A dismissed
            // question leaves its slot empty and the import goes on.
            if (empty(field(shown, column)) && ui::inputQuery(QCoreApplication::applicationName(), prompt, value))
                asked[i] = value.left(6);
            ++i;
        }
    }
    // The undo records start empty, so a failure takes back this import's files and not those of
    // an earlier one that succeeded.
    made_.clear();
    madeFolders_.clear();
    videoIndex_.reset();
    if (!live.transaction()) {
        Error = "La base de données est occupée : réessayez plus tard.";
        return false;
    }
    bool ok = true;
    try {
        merge(unattended, tmp, asked);
    } catch (const std::exception& e) {
        Error = QString::fromStdString(e.what());
        ok = false;
    }
    if (ok && !live.commit()) {
        Error = "La base de données n'a pas pu enregistrer l'importation.";
        ok = false;
    }
    if (!ok) {
        live.rollback();
        undo();
        ExamCount = MesureCount = 0;
    }
    return ok;
}

// Finds or makes the patient, then appends each examination with its dependent rows. Parents are
// inserted before children, since each child needs its parent's new key. Failures and cancelling
// throw, so no partial result is returned; it must run inside the transaction of mergeAll, which
// has also checked that an archived patient exists.
void ExamImport::merge(bool unattended, QSqlDatabase tmp, const QStringList& asked)
{
    QSqlDatabase live = db::open(alias_);
    const auto archived = SelectRow(tmp, "SELECT * FROM TmpPat ORDER BY PK_PAT");
    // The presence of TmpProf stands for the three lookup tables. Without it, practitioner,
    // pathology and prescriber references become 0.
    const bool refs = SelectRow(tmp, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'TmpProf'").has_value();
    const auto hasTable = [&](const QString& name) {
        return SelectRow(tmp, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", {name}).has_value();
    };
    // The live key of a reference carried by name.
    auto reference = [&](const QVariant& key, const QString& tmpTable, const QString& tmpKey, const QString& table,
                         const QString& liveKey, const QString& nameField) -> QVariant {
        // Keys differ between installations, so an archived key only serves to find the archived
        // row, and its name then finds or adds the live one. No key, key 0 or a missing row gives
        // 0, meaning no reference.
        if (!refs || empty(key) || key.toLongLong() == 0)
            return 0;
        const auto row = SelectRow(tmp, QString("SELECT * FROM %1 WHERE %2 = ?").arg(tmpTable, tmpKey), {key});
        if (!row)
            return 0;
        return FindOrAddByName(live, table, liveKey, nameField, row->value(nameField).toString(), *row);
    };

    qint64 livePat = 0;
    if (!unattended) {
        const QVariant birth = archived->value("BIRTHDT");
        if (const auto found = livePatient(live, *archived)) {
            livePat = found->value("PK_PAT").toLongLong();
        } else {
            // When the archive has no class, it follows from the age: 1 above AgeAdulte, 0 at or
            // below it, and 0 too when the birth date cannot be read.
            QVariant classe = field(*archived, "CLASSE");
            if (classe.isNull()) {
                const QDate b = QDate::fromString(birth.toString(), Qt::ISODate);
                classe = b.isValid() && AgeFromBirthDate(b) > AgeAdulte ? 1 : 0;
            }
            livePat = inserted(InsertRow(live, "Patient", "PK_PAT", *archived,
                                         {{"DATE_PAT", field(*archived, "DATE_PAT", "DATE")},
                                          {"CLASSE", classe},
                                          {"FLAG2", QVariant()},
                                          {"FK_USE", User},
                                          {"FK_PRO", reference(archived->value("FK_PRO"), "TmpProf", "PK_PRO", "Prof",
                                                               "PK_PRO", "Nom")}}),
                               "Patient");
        }
        // Written before the examinations are copied: each one reads the patient row again and
        // takes its missing shoe size and height from there.
        if (!asked[0].isEmpty())
            update(live, "Patient", "POINTURE", "PK_PAT", asked[0], livePat);
        if (!asked[1].isEmpty())
            update(live, "Patient", "TAILLE", "PK_PAT", asked[1], livePat);
    }

    // An archive carries one patient; one written for a coupled program keeps its examinations on
    // the sending installation's patient key, which the archived patient row does not carry.
    const bool all = unattended || SelectRows(tmp, "SELECT PK_PAT FROM TmpPat").size() == 1;
    const auto exams = all ? SelectRows(tmp, "SELECT * FROM TmpExa ORDER BY PK_EXA")
                           : SelectRows(tmp, "SELECT * FROM TmpExa WHERE FK_PAT = ? ORDER BY PK_EXA", {archived->value("PK_PAT")});
    for (const QSqlRecord& e : exams) {
        const qint64 pat = unattended ? e.value("FK_PAT").toLongLong() : livePat;
        const auto patient = SelectRow(live, "SELECT * FROM Patient WHERE PK_PAT = ?", {pat});
        if (!patient) // a coupled program's archive for a patient this installation does not have
            continue;
        PatientName = patient->value("NOM").toString() + " " + patient->value("PRENOM").toString();
        const QVariant date = field(e, "DATE_EXA", "DATE");
        // Patient and date identify an examination, so importing the same archive twice adds
        // nothing the second time. It also means that, of two archived examinations with one date,
        // the second is skipped with its measurements.
        if (SelectRow(live, "SELECT PK_Exa FROM Examen WHERE FK_Pat = ? AND DATE_EXA = ?", {pat, date}))
            continue;
        QVariantMap set{{"DATE_EXA", date},
                        {"FK_USE", User},
                        {"FK_Pat", pat},
                        {"FK_PTH", reference(e.value("FK_PTH"), "TmpPath", "PK_PTH", "Path", "PK_PTH", "NOM")},
                        {"FK_PRE", reference(e.value("FK_PRE"), "TmpPres", "PK_PRE", "Pres", "PK_PRE", "NOM")}};
        // Measurements of the body missing from the examination are taken from the live patient,
        // not from the archived one.
        for (const char* c : {"POIDS", "TAILLE", "POINTURE"})
            if (empty(e.value(c)))
                set[c] = patient->value(c);
        if (field(e, "CLASSE").isNull())
            set["CLASSE"] = patient->value("CLASSE");
        const qint64 newExa = inserted(InsertRow(live, "Examen", "PK_Exa", e, set), "Examen");
        const QVariant oldExa = e.value("PK_EXA");

        if (hasTable("TmpBilan"))
            if (const auto bilan = SelectRow(tmp, "SELECT * FROM TmpBilan WHERE FK_EXA = ?", {oldExa}))
                inserted(InsertRow(live, "Bilan", "PK_BIL", *bilan, {{"FK_EXA", newExa}}), "Bilan");
        if (hasTable("TmpDocs"))
            for (const QSqlRecord& d : SelectRows(tmp, "SELECT * FROM TmpDocs WHERE FK_EXA = ?", {oldExa})) {
                QString name = d.value("NOM").toString();
                const int kind = d.value("TYPE").toInt();
                // A document whose file could not be copied gets no row, so the live table does
                // not point at a missing file. The import itself goes on.
                if (CopyDocFile(kind, name) != 1)
                    continue;
                inserted(InsertRow(live, "Docs", "PK_COURRIER", d,
                                   {{"FK_PAT", pat}, {"FK_EXA", newExa}, {"NOM", name},
                                    {"CHEMIN", (kind == 1 ? MailsDir : AttachedDir) + name}, {"FK_MES", QVariant()}}),
                         "Docs");
            }
        // Measurements of type "W" stay out, and so do those with a null type, as the comparison
        // is then null. Key order keeps the archived sequence.
        for (const QSqlRecord& m : SelectRows(tmp, "SELECT * FROM TmpMes WHERE FK_EXA = ? AND TYPE <> 'W' ORDER BY PK_MES", {oldExa})) {
            const QString type = m.value("TYPE").toString();
            QString left = field(m, "VIDEO_LEFT").toString(), right = field(m, "VIDEO_RIGHT").toString();
            // A film that cannot be copied only empties its column; the measurement is still
            // imported. For type "S" the right-hand name is a scan, which waits until the key of
            // the Data row is known.
            if (CopyVideoFile(left) < 0)
                left.clear();
            if (type != "S" && CopyVideoFile(right) < 0)
                right.clear();
            const auto data = SelectRow(tmp, "SELECT * FROM TmpData WHERE ID_Acq = ?", {m.value("FK_DAT")});
            // A missing film is tolerated, a missing recording is not: the whole import is
            // refused.
            if (!data)
                throw Refusal(QString("L'enregistrement de la mesure %1 de l'examen du %2 manque dans l'archive.")
                                  .arg(m.value("HEURE").toString(), date.toString()));
            QVariantMap dataSet{{"Zipped", field(*data, "Zipped").isNull() ? QVariant(0) : data->value("Zipped")}};
            // The bytes set aside during reading are used when the scratch row has none. An
            // archive in the earlier SQLite form keeps them in the row itself.
            if (const auto kept = recordings_.constFind(data->value("ID_Acq").toLongLong());
                kept != recordings_.cend() && field(*data, "Data").isNull())
                dataSet["Data"] = *kept;
            // For type "C", VP of the Data row holds the key of a Posturo row. That row goes in
            // first, so that its new key can replace the archived one.
            if (type == "C") {
                const auto post = hasTable("TmpPosturo")
                                      ? SelectRow(tmp, "SELECT * FROM TmpPosturo WHERE ID_Acq = ?", {data->value("VP")})
                                      : std::nullopt;
                if (!post)
                    throw Refusal(QString("La série posturologique de la mesure %1 de l'examen du %2 manque dans l'archive.")
                                      .arg(m.value("HEURE").toString(), date.toString()));
                QVariantMap postSet;
                // Read from the examination just inserted, which may itself have taken the height
                // from the patient.
                if (empty(field(*post, "Taille")))
                    postSet["Taille"] = SelectRow(live, "SELECT Taille FROM Examen WHERE PK_Exa = ?", {newExa})->value(0);
                dataSet["VP"] = inserted(InsertRow(live, "Posturo", "ID_Acq", *post, postSet), "Posturo");
            }
            const qint64 newData = inserted(InsertRow(live, "Data", "ID_Acq", *data, dataSet), "Data");
            if (type == "S" && !right.isEmpty() && CopyScanFile(right, newData) < 0)
                right.clear();
            inserted(InsertRow(live, "Mesure", "PK_Mes", m,
                               {{"FK_Exa", newExa}, {"FK_USE", User}, {"FK_Dat", newData}, {"VIDEO_LEFT", left},
                                {"VIDEO_RIGHT", right}}),
                     "Mesure");
            ++MesureCount;
            // Also called between measurements so that a cancel is heard early; the count moves
            // per examination. During the third of five new ones it says 2 of 5 each time.
            // Examinations skipped above are not counted, so it may end below the total.
            if (Progress && !Progress(ExamCount, qint64(exams.size())))
                throw Refusal("Importation annulée.");
        }
        ++ExamCount;
        if (Progress && !Progress(ExamCount, qint64(exams.size())))
            throw Refusal("Importation annulée.");
    }
}

} // namespace norv::app
