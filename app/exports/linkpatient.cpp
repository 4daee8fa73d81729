/*
 * Takes a snapshot of the current database rows and writes it as a settings file.
 * CurrentLinkPatient fills a plain struct, and WriteLinkPatientIni works from that struct without
 * touching the database. Values pass through IniValue on the way out, which keeps each on one
 * line.
 */
#include "app/exports/linkpatient.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/data/datamodule.h"
#include "platform/ini/inifile.h"

namespace norv::app {

QString IniValue(const QString& text)
{
    // The pair is replaced first: "a\r\nb" gets one mark, where replacing the single characters
    // first would give two.
    QString v = text;
    // A line break would end the value and let the rest read as keys of their own.
    v.replace("\r\n", "\\n").replace('\n', "\\n").replace('\r', "\\n");
    return v;
}

TLinkPatient CurrentLinkPatient(TF_Data& d)
{
    TLinkPatient p;
    p.pkPat = d.tPat.asInteger("PK_PAT");
    p.flag1 = d.tPat.asInteger("FLAG1");
    p.nom = d.tPat.asString("NOM");
    p.prenom = d.tPat.asString("PRENOM");
    p.birth = d.tPat.value("BIRTHDT").toDate();
    p.poids = d.tPat.asString("POIDS");
    p.pointure = d.tPat.asString("POINTURE");
    p.pkExa = d.tExa.asInteger("PK_Exa");
    p.title = d.tExa.asString("Intitule");
    p.examDate = d.tExa.value("DATE_EXA").toDate();
    p.examNote = d.tExa.asString("Note");
    p.pkMes = d.tMes.asInteger("PK_Mes");
    p.hour = d.tMes.value("Heure").toTime();
    p.mesureNote = d.tMes.asString("Note");
    p.nbImage = d.tMes.asInteger("NbImage");
    p.duration = d.tMes.value("Duree").toDouble();
    p.frequency = d.tMes.value("Frequence").toDouble();
    // locate moves the plate table to the row of the library's recording, whatever row tMes is on,
    // and leaves it there. Without a match, plate stays unset and the sensor keys are not written.
    if (d.tPlate.locate("ID_Pla", Library().GetPlateMeasure()))
        p.plate = TLinkPatient::Plate{d.tPlate.asInteger("NbCapX"), d.tPlate.asInteger("NbCapY"),
                                      d.tPlate.value("DimCapX").toDouble(), d.tPlate.value("DimCapY").toDouble()};
    const QString left = d.tMes.asString("VIDEO_LEFT"), right = d.tMes.asString("VIDEO_RIGHT");
    if (BrandId == kBrandZipArchive && (!left.isEmpty() || !right.isEmpty())) {
        p.videoLeft = MoviesDir + left;
        p.videoRight = MoviesDir + right;
    }
    return p;
}

bool WriteLinkPatientIni(const QString& path, const TLinkPatient& p)
{
    IniFile ini(path);
    ini.deferSaves();
    auto put = [&](const QString& section, const char* key, const QString& value) {
        ini.writeString(section, key, IniValue(value));
    };
    // An invalid date, such as a null column gives, becomes an empty value; the key is still
    // written.
    auto date = [](const QDate& d) { return d.isValid() ? d.toString(ShortDateFormat) : QString(); };
    // Doubles get six significant digits and a decimal point whatever the locale: 1234.5678
    // becomes 1234.57.
    auto num = [](auto v) { return QString::number(v); };
    put("Patient", "IDPatient", num(p.pkPat));
    put("Patient", "CleUnique", num(p.flag1));
    put("Patient", "Nom", p.nom);
    put("Patient", "Prenom", p.prenom);
    put("Patient", "DateNaissance", date(p.birth));
    put("Patient", "Weight", p.poids);
    put("Patient", "ShoeSize", p.pointure);
    // The section is named by the examination's key, so titles of several examinations can stand
    // side by side: key 12 writes to [12], while [Exam] holds just the last one written.
    put(num(p.pkExa), "TitreExamen", p.title);
    put("Exam", "IDExam", num(p.pkExa));
    put("Exam", "Date", date(p.examDate));
    put("Exam", "Description", p.title);
    put("Exam", "Note", p.examNote);
    put("Measurement", "IDMeasurement", num(p.pkMes));
    put("Measurement", "Hour", p.hour.isValid() ? p.hour.toString("HH:mm:ss") : QString());
    put("Measurement", "Note", p.mesureNote);
    put("Measurement", "NbImage", num(p.nbImage));
    put("Measurement", "Duration", num(p.duration));
    put("Measurement", "Frequency", num(p.frequency));
    if (p.plate) {
        put("Measurement", "NbSensorsX", num(p.plate->nbCapX));
        put("Measurement", "NbSensorsY", num(p.plate->nbCapY));
        put("Measurement", "SizeSensorX", num(p.plate->dimCapX));
        put("Measurement", "SizeSensorY", num(p.plate->dimCapY));
    }
    if (p.videoLeft)
        put("Measurement", "VideoLeft", *p.videoLeft);
    if (p.videoRight)
        put("Measurement", "VideoRight", *p.videoRight);
    // Saves were deferred above, so whether the file could be written is known only here.
    return ini.flush();
}

} // namespace norv::app
