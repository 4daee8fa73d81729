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
#include <QSqlQuery>
#include <QTemporaryDir>
#include <stdexcept>

namespace norv::app {

namespace {

QVariant field(const QSqlRecord& r, const QString& name, const QString& older = {})
{
    if (r.indexOf(name) >= 0)
        return r.value(name);
    return older.isEmpty() || r.indexOf(older) < 0 ? QVariant() : r.value(older);
}

bool empty(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

qint64 inserted(qint64 key, const QString& table)
{
    if (key < 0)
        throw std::runtime_error(table.toStdString());
    return key;
}

void update(QSqlDatabase db, const QString& table, const QString& column, const QString& key, const QVariant& value,
            qint64 id)
{
    QSqlQuery q(db);
    q.prepare(QString("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, column, key));
    q.addBindValue(value);
    q.addBindValue(id);
    q.exec();
}

void say(const QString& text)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Information);
}

} // namespace

ExamImport::ExamImport(QString alias) : alias_(std::move(alias)) {}

int ExamImport::ImportFolder(const QString& folder)
{
    const QFileInfoList archives = QDir(folder).entryInfoList({"*.NRV", "*.nrv"}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : archives) {
        if (f.size() <= 0 || f.suffix().toUpper() != "NRV")
            continue;
        Import(f.absoluteFilePath(), true);
        QFile::remove(f.absoluteFilePath());
    }
    return 1;
}

QString ExamImport::source(const QString& name) const
{
    if (!IsBareEntryName(name))
        return {};
    const QString path = QDir(Extracted).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

int ExamImport::CopyScanFile(QString& name, qint64 key)
{
    if (name.isEmpty() || !QFileInfo::exists(FileInFolder(AppDir, IniName)))
        return -1;
    QDir().mkpath(ScansDir);
    const QString from = source(name);
    const QString stored = QString("Scan%1.jpg").arg(key);
    const int r = from.isEmpty() ? -2 : QFile::copy(from, ScansDir + stored) ? 1 : -3;
    name = r == 1 ? stored : QString();
    return r;
}

int ExamImport::CopyVideoFile(QString& name)
{
    if (name.isEmpty() || !QFileInfo::exists(FileInFolder(AppDir, IniName)))
        return -1;
    QDir().mkpath(MoviesDir);
    IniFile ini(FileInFolder(AppDir, IniName));
    const int n = ini.readInteger("Video", "LastIndex", 1);
    const QString from = source(name);
    const QString stored = QString("media%1").arg(n) + name.right(4);
    const int r = from.isEmpty() ? -2 : QFile::copy(from, MoviesDir + stored) ? 1 : -3;
    if (r == 1)
        ini.writeInteger("Video", "LastIndex", n + 1);
    name = r == 1 ? stored : QString();
    return r;
}

int ExamImport::CopyDocFile(int kind, QString& name)
{
    if (name.isEmpty())
        return -1;
    const QString from = source(name);
    if (from.isEmpty())
        return -2;
    const QString folder = kind == 1 ? MailsDir : AttachedDir;
    QDir().mkpath(folder);
    const QFileInfo info(name);
    QString target = name;
    for (int i = 1; QFileInfo::exists(folder + target); ++i)
        target = info.completeBaseName() + "_" + QString::number(i) + (info.suffix().isEmpty() ? "" : "." + info.suffix().toLower());
    if (!QFile::copy(from, folder + target))
        return -3;
    name = target;
    return 1;
}

bool ExamImport::Import(const QString& archive, bool unattended)
{
    const QFileInfo info(archive);
    if (!info.isFile() || info.suffix().toUpper() != "NRV")
        return false;
    WaitCursor cursor;
    ExamCount = MesureCount = 0;
    QTemporaryDir work;
    QStringList names;
    bool ok = work.isValid() && ExtractExchangeArchive(archive, work.path(), names) && names.contains(kScratchFile);
    Extracted = work.path();
    if (ok) {
        try {
            ok = merge(unattended);
        } catch (const std::exception&) {
            ok = false;
        }
    }
    cursor.restore();
    if (!ok)
        ui::messageBox(Msg(64938), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
    else if (!unattended)
        say(Msg(64936) + "\r\r" + PatientName + "\r" + QString::number(ExamCount) + " " + Msg(64940) + "\r" +
            QString::number(MesureCount) + " " + Msg(64941));
    return ok;
}

bool ExamImport::merge(bool unattended)
{
    ScratchDb scratch(QDir(Extracted).filePath(kScratchFile), false);
    if (!scratch.isOpen())
        return false;
    QSqlDatabase tmp = scratch.db(), live = db::open(alias_);
    const auto archived = SelectRow(tmp, "SELECT * FROM TmpPat ORDER BY PK_PAT");
    if (!archived)
        return false;
    const bool refs = scratch.hasTable("TmpProf");
    // The live key of a reference carried by name.
    auto reference = [&](const QVariant& key, const QString& tmpTable, const QString& tmpKey, const QString& table,
                         const QString& liveKey, const QString& nameField) -> QVariant {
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
        if (const auto found = SelectRow(live, "SELECT PK_PAT FROM Patient WHERE NOM = ? AND PRENOM = ? AND BIRTHDT = ?",
                                         {archived->value("NOM"), archived->value("PRENOM"), birth})) {
            livePat = found->value(0).toLongLong();
        } else {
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
        const auto current = SelectRow(live, "SELECT * FROM Patient WHERE PK_PAT = ?", {livePat});
        for (auto [column, prompt] : {std::pair{"POINTURE", "La POINTURE du patient est obligatoire. Merci de renseigner ce champ."},
                                      std::pair{"TAILLE", "La TAILLE du patient est obligatoire. Merci de renseigner ce champ."}}) {
            QString value;
            if (current && empty(current->value(column)) &&
                ui::inputQuery(QCoreApplication::applicationName(), prompt, value))
                update(live, "Patient", column, "PK_PAT", value.left(6), livePat);
        }
    }

    const auto exams = unattended
                           ? SelectRows(tmp, "SELECT * FROM TmpExa ORDER BY PK_EXA")
                           : SelectRows(tmp, "SELECT * FROM TmpExa WHERE FK_PAT = ? ORDER BY PK_EXA", {archived->value("PK_PAT")});
    for (const QSqlRecord& e : exams) {
        const qint64 pat = unattended ? e.value("FK_PAT").toLongLong() : livePat;
        const auto patient = SelectRow(live, "SELECT * FROM Patient WHERE PK_PAT = ?", {pat});
        if (!patient) // a coupled program's archive for a patient this installation does not have
            continue;
        PatientName = patient->value("NOM").toString() + " " + patient->value("PRENOM").toString();
        const QVariant date = field(e, "DATE_EXA", "DATE");
        if (SelectRow(live, "SELECT PK_Exa FROM Examen WHERE FK_Pat = ? AND DATE_EXA = ?", {pat, date}))
            continue;
        QVariantMap set{{"DATE_EXA", date},
                        {"FK_USE", User},
                        {"FK_Pat", pat},
                        {"FK_PTH", reference(e.value("FK_PTH"), "TmpPath", "PK_PTH", "Path", "PK_PTH", "NOM")},
                        {"FK_PRE", reference(e.value("FK_PRE"), "TmpPres", "PK_PRE", "Pres", "PK_PRE", "NOM")}};
        for (const char* c : {"POIDS", "TAILLE", "POINTURE"})
            if (empty(e.value(c)))
                set[c] = patient->value(c);
        if (field(e, "CLASSE").isNull())
            set["CLASSE"] = patient->value("CLASSE");
        const qint64 newExa = inserted(InsertRow(live, "Examen", "PK_Exa", e, set), "Examen");
        const QVariant oldExa = e.value("PK_EXA");

        if (scratch.hasTable("TmpBilan"))
            if (const auto bilan = SelectRow(tmp, "SELECT * FROM TmpBilan WHERE FK_EXA = ?", {oldExa}))
                inserted(InsertRow(live, "Bilan", "PK_BIL", *bilan, {{"FK_EXA", newExa}}), "Bilan");
        if (scratch.hasTable("TmpDocs"))
            for (const QSqlRecord& d : SelectRows(tmp, "SELECT * FROM TmpDocs WHERE FK_EXA = ?", {oldExa})) {
                QString name = d.value("NOM").toString();
                const int kind = d.value("TYPE").toInt();
                if (CopyDocFile(kind, name) != 1)
                    continue;
                inserted(InsertRow(live, "Docs", "PK_COURRIER", d,
                                   {{"FK_PAT", pat}, {"FK_EXA", newExa}, {"NOM", name},
                                    {"CHEMIN", (kind == 1 ? MailsDir : AttachedDir) + name}, {"FK_MES", QVariant()}}),
                         "Docs");
            }
        for (const QSqlRecord& m : SelectRows(tmp, "SELECT * FROM TmpMes WHERE FK_EXA = ? AND TYPE <> 'W' ORDER BY PK_MES", {oldExa})) {
            const QString type = m.value("TYPE").toString();
            QString left = field(m, "VIDEO_LEFT").toString(), right = field(m, "VIDEO_RIGHT").toString();
            if (CopyVideoFile(left) < 0)
                left.clear();
            if (type != "S" && CopyVideoFile(right) < 0)
                right.clear();
            const auto data = SelectRow(tmp, "SELECT * FROM TmpData WHERE ID_Acq = ?", {m.value("FK_DAT")});
            if (!data)
                throw std::runtime_error("TmpData");
            QVariantMap dataSet{{"Zipped", field(*data, "Zipped").isNull() ? QVariant(0) : data->value("Zipped")}};
            if (type == "C") {
                const auto post = scratch.hasTable("TmpPosturo")
                                      ? SelectRow(tmp, "SELECT * FROM TmpPosturo WHERE ID_Acq = ?", {data->value("VP")})
                                      : std::nullopt;
                if (!post)
                    throw std::runtime_error("TmpPosturo");
                QVariantMap postSet;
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
        }
        ++ExamCount;
    }
    return true;
}

} // namespace norv::app
