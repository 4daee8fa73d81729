/*
 * Writes one patient's description to an ini file and each shown measurement's samples to a binary
 * file beside it. The patient and practitioner come from the current rows of the data module's
 * tables, which the export moves and does not restore. The data files are written during the loop,
 * the description is flushed after them, and the list of files made is noted only when everything
 * has succeeded.
 */
#include "app/exports/stabilograms.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/exports/linkfiles.h"
#include "platform/ini/inifile.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>
#include <QtEndian>
#include <vector>

namespace norv::app {

namespace {

// The pair is replaced first so that a Windows line end gives one space. An ini value must stay on
// a single line.
QString oneLine(QString text)
{
    text.replace("\r\n", " ");
    text.replace('\n', ' ');
    return text;
}

} // namespace

QString ExportStabilograms(const QString& folder, const TMesures& m, TF_Data& d,
                           const std::function<bool(int)>& shown, int base, QString* error)
{
    const QString name = "Patient";
    auto fail = [&](const QString& file) {
        if (error)
            *error = QString("Écriture impossible : %1").arg(file);
        return QString();
    };
    // The first shown slot decides the patient for the whole description.
    for (int n = 1; n <= 4; ++n)
        if (shown(n)) {
            d.tPat.first();
            d.tPat.locate("PK_PAT", m.Slots[std::size_t(n)].PkPat);
            break;
        }
    QDir().mkpath(folder);
    const QString iniPath = QDir(folder).filePath(name + ".ini");
    IniFile ini(iniPath);
    ini.deferSaves();
    // An earlier export may have had more measurements; without this its extra sections would
    // remain beside the new ones.
    for (const QString& s : ini.sectionNames())
        if (s.startsWith("mesure", Qt::CaseInsensitive))
            ini.eraseSection(s);
    const db::Table& p = d.tPat;
    const QDate birth = p.value("BIRTHDT").toDate();
    auto put = [&](const QString& section, const char* key, const QString& value) {
        ini.writeString(section, key, oneLine(value));
    };
    put("Patient", "Nom", p.asString("NOM"));
    put("Patient", "Prenom", p.asString("PRENOM"));
    put("Patient", "Adresse", p.asString("ADRESSE") + " " + p.asString("CP") + " " + p.asString("VILLE"));
    put("Patient", "Classe", p.asInteger("CLASSE") == 1 ? "A" : "E");
    put("Patient", "Taille", p.asString("TAILLE"));
    put("Patient", "Pointure", p.asString("POINTURE"));
    put("Patient", "DateNaissance", birth.isValid() ? birth.toString(ShortDateFormat) : QString());
    d.tClefs.first();
    put("Praticien", "Nom", d.tClefs.asString("Nom"));
    put("Praticien", "Adresse", d.tClefs.asString("Adresse"));
    put("Praticien", "Telephone", d.tClefs.asString("Tel"));

    QStringList made{name + ".ini"};
    int section = 0;
    for (int n = 1; n <= 4; ++n) {
        if (!shown(n))
            continue;
        const std::size_t s = std::size_t(n);
        // Sections are numbered without gaps, whatever the slots: with slots 2 and 4 shown, they
        // become Mesure1 and Mesure2.
        const QString sec = "Mesure" + QString::number(++section);
        const QString file = name + "_" + QString::number(m.Slots[s].PkMes) + ".dat";
        put(sec, "Date", m.Slots[s].ExamDate + "-" + m.Slots[s].MesTime);
        put(sec, "Frequence", QString::number(m.Slots[s].Frequency));
        put(sec, "Duree", QString::number(m.Slots[s].Duration));
        // Line ends become dashes here, before put would turn them into spaces.
        put(sec, "Situation", QString(m.Slots[s].CondText).replace("\r\n", "-").replace('\r', '-').replace('\n', '-'));
        put(sec, "Commentaire", m.Slots[s].MesNote);
        put(sec, "NomFichier", file);
        // A negative count is treated as zero, which gives an empty data file.
        const int count = std::max(0, m.Slots[s].NbImages);
        std::vector<float> x(static_cast<std::size_t>(count)), y(static_cast<std::size_t>(count));
        if (count > 0)
            Library().GraphPost(m.Slots[s].PostHandle, 0, base, x.data(), count * 4, y.data(), count * 4);
        // Each sample takes 8 bytes, X then Y as little-endian floats: 100 samples make 800 bytes,
        // and the sample at index 2 has X at byte 16 and Y at byte 20.
        QByteArray bytes(count * 8, '\0');
        for (int i = 0; i < count; ++i) {
            qToLittleEndian<float>(x[std::size_t(i)], bytes.data() + i * 8);
            qToLittleEndian<float>(y[std::size_t(i)], bytes.data() + i * 8 + 4);
        }
        // QSaveFile leaves an earlier file of that name untouched until commit succeeds.
        QSaveFile out(QDir(folder).filePath(file));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return fail(out.fileName());
        made << file;
    }
    if (!ini.flush())
        return fail(iniPath);
    NoteMadeFiles(folder, made);
    return name;
}

} // namespace norv::app
