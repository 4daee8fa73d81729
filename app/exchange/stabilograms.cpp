/*
 * Writes one ini file describing the patient, the practice and the measurements, and one binary
 * file of samples for each measurement. Every step runs even after an earlier one has failed. The
 * failures add up in one flag, which decides between the base name and an empty result, so an
 * empty result can still leave some files written.
 */
#include "app/exchange/stabilograms.h"

#include "platform/ini/inifile.h"

#include <QDir>
#include <QSaveFile>
#include <QtEndian>

namespace norv::app {

namespace {
constexpr char kBase[] = "Patient";

// An ini value ends with its line, so the line breaks of a multi-line text become spaces.
QString oneLine(QString text)
{
    text.replace("\r\n", " ");
    return text;
}

// Each sample takes 8 bytes: sample 2 has its X at byte 16 and its Y at byte 20. If the series
// differ in length, the shorter one sets the count.
bool writeSamples(const QString& path, const StabiloMesure& m)
{
    const qsizetype n = std::min(m.x.size(), m.y.size());
    QByteArray bytes(n * 8, '\0');
    char* out = bytes.data();
    for (qsizetype i = 0; i < n; ++i) {
        qToLittleEndian(m.x[i], out + i * 8);
        qToLittleEndian(m.y[i], out + i * 8 + 4);
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier file
    // whole.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
} // namespace

QString WriteStabilograms(const QString& folder, const StabiloPatient& p, const StabiloPractice& c,
                          const QList<StabiloMesure>& mesures, const QString& dateFormat)
{
    const QDir dir(folder);
    IniFile ini(dir.filePath(QString(kBase) + ".ini"));
    bool ok = true;
    ini.deferSaves();
    for (int n = 1; n <= 4; ++n)
        ini.eraseSection(QString("mesure%1").arg(n));
    const auto put = [&](const QString& section, const QString& key, const QString& value) {
        // The write stands before `&& ok`, so that an earlier failure does not skip it.
        ok = ini.writeString(section, key, value) && ok;
    };
    put("Patient", "Nom", p.nom);
    put("Patient", "Prenom", p.prenom);
    put("Patient", "Adresse", p.adresse + ' ' + p.cp + ' ' + p.ville);
    put("Patient", "Classe", p.classe == 1 ? "A" : "E");
    put("Patient", "Taille", p.taille);
    put("Patient", "Pointure", p.pointure);
    put("Patient", "DateNaissance", p.birth.isValid() ? p.birth.toString(dateFormat) : QString());
    put("Praticien", "Nom", c.nom);
    put("Praticien", "Adresse", oneLine(c.adresse));
    put("Praticien", "Telephone", c.tel);
    ok = ini.flush() && ok;
    int number = 0;
    ini.deferSaves();
    for (const StabiloMesure& m : mesures) {
        // Sections are numbered by place in the list and not by slot: slots 2 and 4 become Mesure1
        // and Mesure2. The file name carries the measurement key instead.
        const QString section = QString("Mesure%1").arg(++number);
        const QString fileName = QString("%1_%2.dat").arg(kBase).arg(m.pkMes);
        QString situation = m.condText;
        situation.replace('\r', '-');
        put(section, "Date", m.examDate + '-' + m.mesTime);
        put(section, "Frequence", QString::number(m.frequency));
        put(section, "Duree", QString::number(m.durationMs));
        put(section, "Situation", situation);
        put(section, "Commentaire", oneLine(m.note));
        put(section, "NomFichier", fileName);
        ok = writeSamples(dir.filePath(fileName), m) && ok;
    }
    ok = ini.flush() && ok;
    return ok ? QString(kBase) : QString();
}

} // namespace norv::app
