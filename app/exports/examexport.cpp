#include "app/exports/examexport.h"

#include "app/core/define.h"
#include "app/exports/exchangearchive.h"
#include "app/exports/rowcopy.h"
#include "app/exports/scratchdb.h"
#include "platform/db/blob.h"
#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>

namespace norv::app {

namespace {

struct Copier {
    QSqlDatabase live, tmp;
    qint64 tmpPat = 0;
    QStringList scans, videos, docs;
    ExamExportCounts* counts;
    // The recordings' bytes go from the practice's database straight into the archive's blob file:
    // the scratch rows of TmpData leave them out. Scratch key to live key, and their total size.
    QHash<qint64, qint64> recordings;
    qint64 recordingBytes = 0, zippedBytes = 0; // the latter those the library compressed
    QString dataColumns; // those of Data but its bytes

    std::optional<QSqlRecord> dataRow(const QVariant& key)
    {
        if (dataColumns.isEmpty()) {
            QStringList names;
            const QSqlRecord columns = live.record("Data");
            for (int i = 0; i < columns.count(); ++i)
                if (columns.fieldName(i).compare("Data", Qt::CaseInsensitive) != 0)
                    names << '"' + columns.fieldName(i) + '"';
            dataColumns = names.join(", ");
        }
        return SelectRow(live, QString("SELECT %1, LENGTH(Data) FROM Data WHERE ID_Acq = ?").arg(dataColumns), {key});
    }

    OutsideBlobs recordingBlobs()
    {
        // One buffer for every recording: each is handed over and done with before the next.
        auto buffer = std::make_shared<QByteArray>();
        return {[this, buffer](const QString& field, const QVariant& key) -> QByteArray {
                    const qint64 id = recordings.value(key.toLongLong(), -1);
                    if (field.compare("Data", Qt::CaseInsensitive) != 0 || id < 0)
                        return {};
                    const db::BlobReader blob(live, "Data", "Data", id);
                    if (blob.isOpen()) {
                        buffer->resize(qsizetype(blob.size()));
                        if (blob.read(0, blob.size(), buffer->data()))
                            return *buffer;
                    }
                    // Not a blob where SQLite keeps one (a text, say): as the query gives it.
                    const auto row = SelectRow(live, "SELECT Data FROM Data WHERE ID_Acq = ?", {id});
                    return row ? row->value(0).toByteArray() : QByteArray();
                },
                recordingBytes};
    }

    // The archived key of a reference (profession, pathology, prescriber) by its live name.
    qint64 reference(const QString& liveTable, const QString& liveKey, const QVariant& key, const QString& tmpTable,
                     const QString& tmpKey, const QString& nameField)
    {
        if (key.isNull() || key.toLongLong() == 0)
            return 0;
        const auto row = SelectRow(live, QString("SELECT * FROM %1 WHERE %2 = ?").arg(liveTable, liveKey), {key});
        if (!row)
            return 0;
        return FindOrAddByName(tmp, tmpTable, tmpKey, nameField, row->value(nameField).toString(), *row);
    }

    bool patient(const QSqlRecord& p)
    {
        QVariantMap set{{"FK_PRO", reference("Prof", "PK_PRO", p.value("FK_PRO"), "TmpProf", "PK_PRO", "Nom")}};
        tmpPat = InsertRow(tmp, "TmpPat", "PK_PAT", p, set);
        return tmpPat > 0;
    }

    void exam(const QSqlRecord& e, bool relink)
    {
        QVariantMap set{
            {"FK_PTH", reference("Path", "PK_PTH", e.value("FK_PTH"), "TmpPath", "PK_PTH", "NOM")},
            {"FK_PRE", reference("Pres", "PK_PRE", e.value("FK_PRE"), "TmpPres", "PK_PRE", "NOM")},
            {"FLAG2", 1}}; // the mark of a chosen examination
        if (relink)
            set["FK_PAT"] = tmpPat;
        const qint64 tmpExa = InsertRow(tmp, "TmpExa", "PK_EXA", e, set);
        const QVariant pkExa = e.value("PK_Exa");
        if (const auto bilan = SelectRow(live, "SELECT * FROM Bilan WHERE FK_EXA = ?", {pkExa}))
            InsertRow(tmp, "TmpBilan", "PK_BIL", *bilan, {{"FK_EXA", tmpExa}});
        for (const QSqlRecord& d : SelectRows(live, "SELECT * FROM Docs WHERE FK_EXA = ?", {pkExa})) {
            InsertRow(tmp, "TmpDocs", "PK_COURRIER", d, {{"FK_EXA", tmpExa}});
            const QString name = QFileInfo(d.value("NOM").toString()).fileName();
            if (!name.isEmpty())
                docs << (d.value("TYPE").toInt() == 1 ? MailsDir : AttachedDir) + name;
        }
        for (const QSqlRecord& m :
             SelectRows(live, "SELECT * FROM Mesure WHERE FK_Exa = ? AND Type <> 'W' ORDER BY PK_Mes", {pkExa})) {
            const QString type = m.value("Type").toString();
            const auto data = dataRow(m.value("FK_Dat"));
            QVariantMap dataSet;
            if (type == "C" && data) {
                if (const auto post = SelectRow(live, "SELECT * FROM Posturo WHERE ID_Acq = ?", {data->value("VP")}))
                    dataSet["VP"] = InsertRow(tmp, "TmpPosturo", "ID_Acq", *post);
            }
            const qint64 tmpData = data ? InsertRow(tmp, "TmpData", "ID_Acq", *data, dataSet) : 0;
            if (tmpData > 0) {
                recordings.insert(tmpData, data->value("ID_Acq").toLongLong());
                const qint64 length = data->value(data->count() - 1).toLongLong();
                recordingBytes += length;
                if (data->value("Zipped").toInt() != 0)
                    zippedBytes += length;
            }
            InsertRow(tmp, "TmpMes", "PK_MES", m, {{"FK_EXA", tmpExa}, {"FK_DAT", tmpData}});
            const QString left = m.value("VIDEO_LEFT").toString(), right = m.value("VIDEO_RIGHT").toString();
            if (!left.isEmpty())
                videos << left;
            if (!right.isEmpty())
                (type == "S" ? scans : videos) << right;
            ++counts->mesures;
        }
        ++counts->exams;
    }
};

// Only the bare name of a stored file name: the archive carries files of the installation's
// folders, nothing else.
QString inFolder(const QString& folder, const QString& name)
{
    const QString bare = QFileInfo(name).fileName();
    return bare.isEmpty() ? QString() : folder + bare;
}

} // namespace

ExamExport::ExamExport(QString alias) : alias_(std::move(alias)) {}

QString ExamExport::DefaultName(const QString& nom, const QString& prenom)
{
    return QString(nom + "_" + prenom).replace(' ', '_') + ".NRV";
}

int ExamExport::ExportExamen(const QString& folder, int pkPat, bool relink, int pkExa)
{
    QSqlDatabase live = db::open(alias_);
    const auto patient = SelectRow(live, "SELECT * FROM Patient WHERE PK_PAT = ?", {pkPat});
    if (!patient || (UserFilter && patient->value("FK_USE").toInt() != *UserFilter))
        return -2;
    // Only an examination of this patient: another's would be carried under the wrong name.
    if (!SelectRow(live, "SELECT PK_Exa FROM Examen WHERE PK_Exa = ? AND FK_Pat = ?", {pkExa, pkPat}))
        return -1;
    QString dest = folder;
    if (!dest.isEmpty() && !dest.endsWith('/'))
        dest += '/';
    Export(dest + QString("%1_%2.NRV").arg(pkPat).arg(pkExa), pkPat, {pkExa}, relink);
    return 1;
}

bool ExamExport::Export(const QString& destFile, int pkPat, const QList<int>& exams, bool relink)
{
    Counts = {};
    Error.clear();
    if (destFile.isEmpty() || QFileInfo(destFile).suffix().toUpper() != "NRV")
        return false;
    QSqlDatabase live = db::open(alias_);
    const auto patient = SelectRow(live, "SELECT * FROM Patient WHERE PK_PAT = ?", {pkPat});
    if (!patient)
        return false;
    // The rows are gathered in a private database in memory, then made into the archive's tables
    // in memory too: the patient's rows never lie unencrypted on a disk.
    ParadoxFiles tables;
    Copier copier;
    {
        ScratchDb scratch(":memory:", true);
        if (!scratch.isOpen())
            return false;
        copier.live = live;
        copier.tmp = scratch.db();
        copier.counts = &Counts;
        copier.tmp.transaction();
        if (!copier.patient(*patient)) {
            copier.tmp = QSqlDatabase();
            return false;
        }
        for (int pkExa : exams) {
            if (const auto e = SelectRow(live, "SELECT * FROM Examen WHERE PK_Exa = ? AND FK_Pat = ?", {pkExa, pkPat}))
                copier.exam(*e, relink);
            if (Progress && !Progress(Counts.exams, exams.size())) {
                Error = "Exportation annulée.";
                copier.tmp = QSqlDatabase();
                return false;
            }
        }
        copier.tmp.commit();
        const bool written = MakeScratchTables(copier.tmp, tables, &Error, {{"TmpData", copier.recordingBlobs()}});
        copier.tmp = QSqlDatabase(); // no handle outlives the scratch connection
        if (!written)
            return false;
        // A blob file that is mostly recordings the library compressed would not deflate.
        for (ParadoxFile& f : tables)
            if (f.name == "TmpData.MB")
                f.packed = copier.zippedBytes >= f.bytes.size() - f.bytes.size() / 8;
    }
    QStringList files;
    for (const QString& s : copier.scans)
        files << inFolder(ScansDir, s);
    for (const QString& v : copier.videos)
        files << inFolder(MoviesDir, v);
    files << copier.docs;
    files.removeAll(QString());
    QDir().mkpath(QFileInfo(destFile).absolutePath());
    Counts.added = WriteExchangeArchive(destFile, files, &Error, ArchiveStep, tables);
    return Counts.added > 0;
}

} // namespace norv::app
