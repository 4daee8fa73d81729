/*
 * Turns loaded measurements into spreadsheet cells, one column or group of columns per exported
 * slot. The data sheets follow one pattern: find the row where their headings start, find how many
 * columns are already taken, then write headings in column A or above the slot's columns and the
 * values beside or below them. Both offsets come from `Acquisition`, `Existing` and what the sheet
 * already holds, so those flags and `Database` must be set before a writer is called. The same
 * column offset goes to the acquisition block, which keeps a slot's identity directly above its
 * figures. Values come from the slots, the measurement library, two small database readers and the
 * callbacks in `sources_`, and a missing callback yields empty content.
 */
#include "app/exchange/xlsheets.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/textfloat.h"
#include "app/core/units.h"
#include "platform/db/query.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace norv::app {

namespace {

// The captions are accented French literals, so their bytes are decoded as UTF-8 explicitly.
QString T(const char* text) { return QString::fromUtf8(text); }
QString withUnit(const QString& caption, const QString& unit) { return caption + " (" + unit + ")"; }

// A single as the shortest decimal that reads back as that single, so 0.1f stays 0.1.
double single(float v)
{
    // The conversion is given one byte less than the buffer holds, because `to_chars` writes no
    // terminator and `strtod` needs one at `*end`.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text - 1, v).ptr;
    *end = 0;
    // Widening the float directly would carry its binary error into the sheet: 0.1f would show as
    // 0.10000000149.
    return std::strtod(text, nullptr);
}

// Rounded halves to even, as the spreadsheet's figures were always rounded here.
double roundEven(double v) { return std::nearbyint(v); }

// The letter is a slot's `TypeMes`. An unknown letter, or 0 for none, gives an empty string, so
// the kind cell shows nothing.
QString kindName(char kind)
{
    switch (kind) {
    case 'S':
        return Msg(65008);
    case 'D':
        return Msg(65009);
    case 'P':
        return Msg(65010);
    case 'C':
        return Msg(65011);
    case 'T':
        return Msg(65012);
    default:
        return {};
    }
}

// Writes a number only when the source call succeeded and the value is finite. Otherwise the cell
// is set empty, so a failed library call shows as a blank and not as the zero its buffer was
// initialised with.
void putFormatted(TSheet& sheet, int row, int column, double value, const QString& format, bool valid = true)
{
    if (!valid || !std::isfinite(value))
        sheet.Set(row, column, TCell{});
    else
        sheet.SetNumber(row, column, Formatted(value, format));
}

// Accepts a real date value or ISO text such as "1980-05-17". Text that is neither is shown as it
// was stored, so an unusual entry in the patient file is not lost.
QString shownDate(const QVariant& value)
{
    const QDate d = value.toDate().isValid() ? value.toDate() : QDate::fromString(value.toString(), Qt::ISODate);
    return d.isValid() ? d.toString(ShortDateFormat) : value.toString();
}

} // namespace

// Rounds by printing with the format's decimals and reading the text back: 3.14159 with "%.2f"
// gives 3.14. The result stays a number, so the spreadsheet can still calculate with it. A format
// with no f conversion in it, the empty one included, returns the value untouched; the calculation
// sheet relies on this for figures it has already rounded.
double Formatted(double value, const QString& format)
{
    static const QRegularExpression spec(QStringLiteral("%[-+ 0#]*\\d*(?:\\.(\\d*))?[fF]"));
    const auto m = spec.match(format);
    if (!m.hasMatch())
        return value;
    // As in C, "%f" without a precision means six decimals, while "%.f" captures an empty
    // precision, which converts to 0. More than 15 decimals are cut to 15, about what a double can
    // hold.
    const int decimals = m.captured(1).isNull() ? 6 : m.captured(1).toInt();
    return QString::number(value, 'f', std::clamp(decimals, 0, 15)).toDouble();
}

// Stops at the first gap, so filled cells to the right of an empty one are not counted. Because
// columns start at 1, the result is also the number of the last column of that unbroken block.
int FilledFromA(const TSheet& sheet, int row)
{
    int n = 0;
    while (!sheet.IsEmpty(row, n + 1))
        ++n;
    return n;
}

// With cells 1, 2 and 4 filled and a run of 3, column 3 offers only one empty cell, the search
// resumes at 5, and 5 is returned. The loop has no upper bound: it ends because cells beyond the
// data read as empty.
int FirstEmptyRun(const TSheet& sheet, int row, int run)
{
    for (int column = 1;; ++column) {
        int k = 0;
        while (k < run && sheet.IsEmpty(row, column + k))
            ++k;
        if (k == run)
            return column;
        // Cell `column + k` is known to be filled, so adding k and then the loop's own step
        // resumes just past it. No run can start among the cells skipped.
        column += k;
    }
}

// The patient's fields as display text, ready for cells. While `found` is false the texts are all
// empty, so callers test it before writing anything.
struct TXLExport::PatientRow {
    bool found = false;
    QString nom, prenom, sexe, birth, birthPlace, age, taille, pointure, poids, profession, address, telPrv, telOff,
        note;
};

// `Database` starts as the default alias and can be replaced before writing. The sensor sheet's
// name is taken from the message table here, while the other names have fixed defaults.
TXLExport::TXLExport(TMesures& mesures, LibraryApi& library, TXLSources sources)
    : Database(AliasName), mesures_(mesures), lib_(library), sources_(std::move(sources))
{
    Names.sensor = Msg(64860);
}

char TXLExport::CurrentKind() const { return mesures_.Slots[mesures_.CurSlot].TypeMes; }

// The numbers index `mesures_.Slots`, and their order sets the left-to-right order of the columns.
// For kind 'C' a supplied `SlotShown` decides alone; without it, a slot must be loaded and itself
// of kind 'C'. The list can then be empty, and the writers' loops simply do nothing.
std::vector<int> TXLExport::ExportedSlots() const
{
    if (CurrentKind() != 'C')
        return {int(mesures_.CurSlot)};
    std::vector<int> picked;
    for (int n = 1; n <= 4; ++n)
        if (sources_.SlotShown ? sources_.SlotShown(n) : mesures_.IsLoaded(n) && mesures_.Slots[n].TypeMes == 'C')
            picked.push_back(n);
    return picked;
}

// Only a whole value is shortened; "42,5" stays as typed. Text that `TextToFloat` rejects with
// `ConvertError` reaches the last line and is also kept unchanged, so a free-form entry never
// stops the export.
TCell TXLExport::ShoeSize(const QString& text)
{
    try {
        const float v = TextToFloat(text);
        if (v == std::nearbyint(v))
            return TCell::Auto(text.left(2));
    } catch (const ConvertError&) {
    }
    return TCell::Auto(text);
}

// Returns a row with `found` false when the key is not positive, no database is set, the query
// fails or no record matches. Callers need no error handling beyond that flag.
TXLExport::PatientRow TXLExport::patient(int pkPat) const
{
    PatientRow p;
    if (pkPat <= 0 || Database.isEmpty())
        return p;
    // The patient is read on its own, so the data module's current patient stays where it is.
    db::Query q(Database, QStringLiteral("SELECT NOM, PRENOM, SEXE, BIRTHDT, BIRTHPLACE, TAILLE, POINTURE, POIDS, "
                                         "FK_PRO, ADRESSE, CP, VILLE, TELPRV, TELOFF, NOTE FROM Patient "
                                         "WHERE PK_PAT = ?"));
    q.setParams({pkPat});
    if (!q.open() || q.isEmpty())
        return p;
    q.first();
    p.found = true;
    p.nom = q.asString("NOM");
    p.prenom = q.asString("PRENOM");
    p.sexe = q.asString("SEXE");
    const QVariant birth = q.value("BIRTHDT");
    p.birth = shownDate(birth);
    // The age needs a real date, so the birth value is parsed again here instead of reading back
    // the text made by `shownDate`. An unreadable date leaves the age empty while the stored text
    // is still shown.
    const QDate b = birth.toDate().isValid() ? birth.toDate() : QDate::fromString(birth.toString(), Qt::ISODate);
    p.age = b.isValid() ? QString::number(AgeFromBirthDate(b)) : QString();
    p.birthPlace = q.asString("BIRTHPLACE");
    p.taille = q.asString("TAILLE");
    p.pointure = q.asString("POINTURE");
    p.poids = q.asString("POIDS");
    p.address = q.asString("ADRESSE") + " " + q.asString("CP") + " " + q.asString("VILLE");
    p.telPrv = q.asString("TELPRV");
    p.telOff = q.asString("TELOFF");
    p.note = q.asString("NOTE");
    const int prof = q.asInteger("FK_PRO");
    // The profession is only a key in the patient record, and its name comes from a second query.
    // If that query fails or finds nothing, the name stays empty and the patient still counts as
    // found.
    if (prof > 0) {
        db::Query pq(Database, QStringLiteral("SELECT Nom FROM Prof WHERE PK_PRO = ?"));
        pq.setParams({prof});
        if (pq.open() && !pq.isEmpty()) {
            pq.first();
            p.profession = pq.asString("Nom");
        }
    }
    return p;
}

// Reads the measures taken at one examination, with the same failure rule as `patient`: anything
// short of a matching record leaves `found` false, and `writePatientRows` then falls back on the
// patient's own figures.
TXLExport::ExamRow TXLExport::exam(int pkExa) const
{
    ExamRow e;
    if (pkExa <= 0 || Database.isEmpty())
        return e;
    db::Query q(Database, QStringLiteral("SELECT Taille, Pointure, Poids FROM Examen WHERE PK_Exa = ?"));
    q.setParams({pkExa});
    if (!q.open() || q.isEmpty())
        return e;
    q.first();
    e.found = true;
    e.taille = q.asString("Taille");
    e.pointure = q.asString("Pointure");
    e.poids = q.asString("Poids");
    return e;
}

// Gives the number of rows above a sheet's headings, so `r + 1` is the heading row. The
// acquisition block fills rows 1 to 16 and row 17 stays empty, hence 17. When appending without
// the block, a sheet whose row 1 does not hold the expected heading is taken to begin with one,
// and the new data lines up with the old below it. `testColumn` is 1 where headings stand in
// column A and 2 where they stand above the data.
int TXLExport::rowOffset(const TSheet& sheet, int testColumn, const std::function<bool(const TCell&)>& isHeading) const
{
    int r = Acquisition ? 17 : 0;
    if (Existing && testColumn > 0 && !isHeading(sheet.Value(r + 1, testColumn)))
        r = 17;
    return r;
}

void TXLExport::WritePatientSheet(TSheet& sheet)
{
    sheet.SetColumnWidth(1, 25);
    const QStringList captions{T("Nom"),
                               T("Prénom"),
                               T("Sexe"),
                               T("Né(e) le"),
                               T("Lieu de nais."),
                               Msg(64843),
                               T("Taille"),
                               T("Pointure"),
                               T("Poids"),
                               T("Profession"),
                               QString(),
                               T("Coordonnées"),
                               T("Téléphone") + " " + T("Fixe"),
                               T("Téléphone") + " " + T("Professionnel"),
                               QString(),
                               T("Notes du patient")};
    // The number of columns already in use. With captions in A and patients in B and C this is 3,
    // so the next patient goes to D; a fresh sheet counts just the caption column and starts at B.
    const int c = Existing ? FilledFromA(sheet, 1) : 1;
    for (int i = 0; i < captions.size(); ++i)
        sheet.Set(i + 1, 1, captions[i].isEmpty() ? TCell{} : TCell::Of(captions[i]));
    const std::vector<int> picked = ExportedSlots();
    for (size_t k = 1; k <= picked.size(); ++k) {
        const PatientRow p = patient(mesures_.Slots[picked[k - 1]].PkPat);
        if (!p.found)
            continue; // the column stays empty
        const int column = int(k) + c;
        // The order must match `captions` entry for entry, as both are written by index. The two
        // empty cells stand opposite the two empty captions in rows 11 and 15. `Auto` is used for
        // figures, `Of` for plain text.
        const std::vector<TCell> cells{TCell::Of(p.nom),        TCell::Of(p.prenom),   TCell::Of(p.sexe),
                                       TCell::Of(p.birth),      TCell::Of(p.birthPlace), TCell::Auto(p.age),
                                       TCell::Auto(p.taille),   ShoeSize(p.pointure),  TCell::Auto(p.poids),
                                       TCell::Of(p.profession), TCell{},               TCell::Of(p.address),
                                       TCell::Of(p.telPrv),     TCell::Of(p.telOff),   TCell{},
                                       TCell::Of(p.note)};
        for (size_t i = 0; i < cells.size(); ++i)
            sheet.Set(int(i) + 1, column, cells[i]);
    }
}

// `stride` is how many columns each slot takes on the sheet below, and `firstColumn` is the
// caller's column offset. Slot k starts at `stride * (k - 1) + firstColumn + 2`, the formula the
// data writers use as well: a stride of 7 on a fresh sheet gives columns 2, 9 and 16. Changing it
// on one side only would shift the headers away from their data.
void TXLExport::WriteAcquisitionBlock(TSheet& sheet, int stride, int firstColumn)
{
    sheet.SetColumnWidth(1, 25);
    const char kind = CurrentKind();
    QStringList captions{T("Nom"),    T("Prénom"), Msg(64843),  T("Taille"), T("Pointure"), T("Poids"),
                         Msg(65039),  T("Date"),   T("Heure"),  T("Durée"),  T("Fréquence")};
    if (kind == 'C')
        captions << T("Protocole") << T("Situation") << T("Référentiel") << Msg(64922);
    for (int i = 0; i < captions.size(); ++i)
        sheet.SetText(i + 1, 1, captions[i]);
    // The note has a fixed row for every kind. Rows 12 to 15 are filled for kind 'C' and left
    // untouched otherwise, so the block's height, and with it the 17 of `rowOffset`, does not
    // depend on the kind.
    sheet.SetText(16, 1, T("Notes de la mesure"));
    const std::vector<int> picked = ExportedSlots();
    for (size_t k = 1; k <= picked.size(); ++k) {
        const TMesures::TSlot& s = mesures_.Slots[picked[k - 1]];
        const int column = stride * int(k - 1) + firstColumn + 2;
        writePatientRows(sheet, s.PkPat, s.PkExa, column);
        // A slot without a kind of its own is labelled with the current slot's kind.
        sheet.SetText(7, column, kindName(s.TypeMes ? s.TypeMes : kind));
        sheet.SetText(8, column, s.ExamDate);
        sheet.SetText(9, column, s.MesTime);
        // The duration is stored in milliseconds and written in seconds: 12500 becomes 12.5.
        sheet.SetNumber(10, column, s.Duration / 1000.0);
        sheet.SetNumber(11, column, s.Frequency);
        if (kind == 'C') {
            sheet.SetText(12, column, s.CodeType);
            QString cond = s.CondText;
            // The pair is replaced before the lone carriage return. In the other order each "\r\n"
            // would give a separator followed by a stray line feed.
            cond.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
            cond.replace('\r', QStringLiteral(" - "));
            sheet.SetText(13, column, cond);
            sheet.SetText(14, column, sources_.BaseChoiceText ? sources_.BaseChoiceText() : QString());
            const QString filter = sources_.FilterCaption ? sources_.FilterCaption() : QString();
            // No pressed filter is stated with a message of its own, so the row is not left blank.
            sheet.SetText(15, column, filter.isEmpty() ? Msg(64923) : filter);
        }
        QString note = s.MesNote;
        note.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        sheet.SetText(16, column, note);
    }
}

void TXLExport::writePatientRows(TSheet& sheet, int pkPat, int pkExa, int column) const
{
    // Without a patient record nothing is written, not even the examination's measures.
    const PatientRow p = patient(pkPat);
    if (!p.found)
        return;
    // The height, size and weight of the slot's own examination, the patient's when none.
    const ExamRow e = exam(pkExa);
    sheet.SetText(1, column, p.nom);
    sheet.SetText(2, column, p.prenom);
    sheet.Set(3, column, TCell::Auto(p.age));
    // The examination replaces the patient's height, shoe size and weight as a set. A field left
    // empty in an examination that exists therefore stays empty and is not filled from the patient
    // record.
    sheet.Set(4, column, TCell::Auto(e.found ? e.taille : p.taille));
    sheet.Set(5, column, ShoeSize(e.found ? e.pointure : p.pointure));
    sheet.Set(6, column, TCell::Auto(e.found ? e.poids : p.poids));
}

// Describes the current slot only. The row order differs from `WriteAcquisitionBlock`: the kind
// comes after the frequency, in row 11, so the two blocks cannot be swapped under the same data.
void TXLExport::WriteSequenceHeader(TSheet& sheet, int column)
{
    sheet.SetColumnWidth(1, 25);
    const TMesures::TSlot& s = mesures_.Slots[mesures_.CurSlot];
    const QStringList captions{T("Nom"),      T("Prénom"), Msg(64843),          T("Taille"),
                               T("Pointure"), T("Poids"),  T("Date"),           T("Heure"),
                               T("Durée") + "(s)", T("Fréquence") + "(Hz)", Msg(65039)};
    for (int i = 0; i < captions.size(); ++i)
        sheet.SetText(i + 1, 1, captions[i]);
    writePatientRows(sheet, s.PkPat, s.PkExa, column);
    sheet.SetText(7, column, s.ExamDate);
    sheet.SetText(8, column, s.MesTime);
    sheet.SetNumber(9, column, s.Duration / 1000.0);
    sheet.SetNumber(10, column, s.Frequency);
    sheet.SetText(11, column, s.TypeMes == 'T' ? QString() : kindName(s.TypeMes));
    // A `FootSide` of 0 means no single foot is selected, and row 12 is then left out, caption
    // included. The note keeps row 13 either way.
    if (s.FootSide != 0) {
        sheet.SetText(12, 1, Msg(64819));
        sheet.SetText(12, column, Msg(s.FootSide == 1 ? 64870 : 64871));
    }
    sheet.SetText(13, 1, T("Notes de la mesure"));
    QString note = s.MesNote;
    note.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    sheet.SetText(13, column, note);
}

void TXLExport::WriteMeasureBlock(TSheet& sheet, int slot, int column)
{
    sheet.SetColumnWidth(1, 25);
    const QStringList captions{T("Nom"),  T("Prénom"), Msg(64843), T("Taille"), T("Pointure"), T("Poids"),
                               Msg(65039), T("Date"),  T("Heure"), T("Durée"),  T("Fréquence"), T("Notes de la mesure")};
    for (int i = 0; i < captions.size(); ++i)
        sheet.SetText(i + 1, 1, captions[i]);
    // The slot number is forced into 1 to 4, so a number outside that range describes the nearest
    // slot instead of reading past the valid ones.
    const TMesures::TSlot& s = mesures_.Slots[std::size_t(std::clamp(slot, 1, 4))];
    writePatientRows(sheet, s.PkPat, s.PkExa, column);
    // The kind is fixed here: this is the text `kindName` gives for 'D', whatever the slot's own
    // `TypeMes` is.
    sheet.SetText(7, column, Msg(65009));
    sheet.SetText(8, column, s.ExamDate);
    sheet.SetText(9, column, s.MesTime);
    sheet.SetNumber(10, column, s.Duration / 1000.0);
    sheet.SetNumber(11, column, s.Frequency);
    QString note = s.MesNote;
    // Once the pairs are gone, lone line feeds and carriage returns are replaced too, so every
    // line break becomes exactly one space.
    note.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace('\n', ' ').replace('\r', ' ');
    sheet.SetText(12, column, note);
}

// Headings and values are tied by row number alone: the position of an entry in `head` must equal
// the number given to `put`. Rows 1 to 3 hold the whole print, 4 to 14 and 15 to 25 the two feet,
// 26 is empty, and 27 onwards depends on the kind. Inserting a heading means renumbering every
// `put` below it.
void TXLExport::WriteCalculationSheet(TSheet& sheet)
{
    const char kind = CurrentKind();
    if (kind == 'T') {
        const int r = Acquisition ? 17 : 0;
        writeWalkwaySheet(sheet, r);
        return;
    }
    const QString surfFormat = lib_.SurfFormat(), pressureFormat = lib_.PressureFormat(),
                  pathFormat = lib_.PathFieldFormat();
    const QString surface = withUnit(T("Surface"), UnitArea);
    const int r = rowOffset(sheet, 1, [&](const TCell& cell) { return cell.Display() == surface; });
    // The number of measurement columns already present, column A left out. Two of them give c =
    // 2, so the next slot goes to column 4. It is read before the acquisition block is written,
    // since that block fills row 1 and would change the count.
    const int c = Existing ? std::max(FilledFromA(sheet, 1) - 1, 0) : 0;
    if (Acquisition)
        WriteAcquisitionBlock(sheet, 1, c);

    // Headings.
    QList<QString> head{surface, withUnit(T("P.Max."), UnitPressure), withUnit(T("P.Moy."), UnitPressure)};
    // Adds eleven headings per foot: a title and three figures for each of its two parts, then the
    // foot's name and two totals. The titles sit at `base`, `base + 4` and `base + 8` and get no
    // value.
    auto footHeads = [&](const QString& foot, const QString& footName) {
        head << foot + " - " + Msg(64875) << surface << T("Poussée (%)") << T("Répartition (%)")
             << foot + " - " + Msg(64876) << surface << T("Poussée (%)") << T("Répartition (%)") << footName << surface
             << T("Poussée (%)");
    };
    footHeads(Msg(64873), Msg(64870));
    footHeads(Msg(64874), Msg(64871));
    head << QString(); // row 26
    if (kind == 'P') {
        head << withUnit(T("Longueur"), UnitLength) << withUnit(T("Surface"), UnitArea)
             << withUnit(T("L/S"), UnitPerLength) << withUnit(T("Vit.Moy.Q."), UnitSpeed)
             << withUnit(T("Vit.Lat."), UnitSpeed) << withUnit(T("Vit.Ant."), UnitSpeed)
             << withUnit(T("Var.Lat."), UnitLength) << withUnit(T("Var.Ant."), UnitLength)
             << withUnit(T("X moyen"), UnitLength) << withUnit(T("Y moyen"), UnitLength);
    } else if (kind == 'C') {
        head << T("Surface (mm²)") << T("Longueur XY (mm)") << T("X moyen (mm)") << T("Y moyen (mm)") << T("LFS")
             << T("VFY") << T("Var. vit. (mm/s)") << T("AN02X %") << T("AN02Y %") << T("Longueur X (mm) ")
             << T("Longueur Y (mm) ") << T("X max (mm) ") << T("X min (mm) ") << T("Y max (mm) ") << T("Y min (mm) ")
             << T("E. type X (mm) ") << T("E. type Y (mm) ") << T("Vitesse moy (mm/s) ") << T("AN03X %")
             << T("AN03Y % ") << T("Corrélation ") << T("Inclin. moy. (°) ") << T("Inclin. std. (°) ")
             << T("Déport (°) ") << T("Pente (°) ") << T("IAO (°)") << QString() << T("Centre de gravité")
             << T("Surface (mm²)") << T("Longueur XY (mm)") << T("X moyen (mm)") << T("Y moyen (mm)")
             << T("Vitesse moy (mm/s) ") << T("AN02X %") << T("AN02Y %");
    }
    for (int i = 0; i < head.size(); ++i)
        sheet.Set(r + 1 + i, 1, head[i].isEmpty() ? TCell{} : TCell::Of(head[i]));

    const std::vector<int> picked = ExportedSlots();
    for (size_t k = 1; k <= picked.size(); ++k) {
        const TMesures::TSlot& s = mesures_.Slots[picked[k - 1]];
        const int column = int(k) + c + 1;
        auto put = [&](int row, double value, const QString& format, bool valid = true) {
            putFormatted(sheet, r + row, column, value, format, valid);
        };
        float res[3] = {};
        const bool resOk = lib_.Result(s.Handle, s.CurImage, s.FootSide, res) >= 0;
        put(1, res[0], surfFormat, resOk);
        put(2, res[1], pressureFormat, resOk);
        put(3, res[2], pressureFormat, resOk);
        for (int foot = 1; foot <= 2; ++foot) {
            float up[3] = {}, low[3] = {};
            const bool ok = lib_.ResultRepart(s.Handle, s.CurImage, foot, mesures_.LinePos, up, low) >= 0;
            // The row of the foot's first title; the second foot starts eleven rows below the
            // first.
            const int base = foot == 1 ? 4 : 15;
            put(base + 1, up[0], surfFormat, ok);
            put(base + 2, roundEven(up[1]), {}, ok);
            put(base + 3, roundEven(up[2]), {}, ok);
            put(base + 5, low[0], surfFormat, ok);
            put(base + 6, roundEven(low[1]), {}, ok);
            put(base + 7, roundEven(low[2]), {}, ok);
            put(base + 9, double(up[0]) + double(low[0]), surfFormat, ok);
            // The total is rounded from the unrounded parts, so it may differ from the sum of the
            // cells above: 30.5 and 20.4 show as 30 and 20, but their total of 50.9 shows as 51.
            put(base + 10, roundEven(double(up[1]) + double(low[1])), {}, ok);
        }
        const auto& P = s.PostResults;
        const auto& K = s.CalcResults;
        if (kind == 'P') {
            put(27, P[0], pathFormat);
            put(28, P[1], pathFormat);
            // Length over surface has no value for a zero surface, so a "#" marks the cell instead
            // of the blank that an infinite result would leave.
            if (P[1] == 0)
                sheet.SetText(r + 29, column, QStringLiteral("#"));
            else
                put(29, double(P[0]) / double(P[1]), pathFormat);
            // Indices into the results for rows 30 to 36, in heading order. The library's order
            // differs: row 32 takes entry 7 and row 33 entry 5.
            const int cells[] = {2, 3, 7, 5, 9, 11, 12};
            for (int i = 0; i < 7; ++i)
                put(30 + i, P[size_t(cells[i])], pathFormat);
        } else if (kind == 'C') {
            const QString f2 = QStringLiteral("%.02f"), f1 = QStringLiteral("%.01f");
            put(27, P[1], pathFormat);
            put(28, P[0], pathFormat);
            put(29, P[11], pathFormat);
            put(30, P[12], pathFormat);
            put(31, P[25], pathFormat);
            put(32, P[24], pathFormat);
            put(33, P[26], pathFormat);
            put(34, K[2], f2);
            put(35, K[3], f2);
            put(36, P[31], f1);
            put(37, P[32], f1);
            put(38, P[18], f2);
            put(39, P[20], f2);
            put(40, P[19], f2);
            put(41, P[21], f2);
            put(42, P[22], pathFormat);
            put(43, P[23], pathFormat);
            put(44, P[2], pathFormat);
            put(45, K[4], f2);
            put(46, K[5], f2);
            put(47, P[30], f2);
            put(48, P[33], f2);
            put(49, P[34], f2);
            put(50, P[35], f2);
            // The last two angles of this group are held in radians and shown in degrees: 0.1
            // becomes 5.73.
            put(51, double(P[29]) * 180 / M_PI, f2);
            put(52, double(P[36]) * 180 / M_PI, f2);
            // These results are doubles stored across two neighbouring entries, which is why the
            // indices go up in twos. The eight bytes are copied as they are; reading a single
            // entry would give an unrelated number.
            auto real8 = [&](size_t first) {
                double d = 0;
                std::memcpy(&d, &P[first], sizeof d);
                return d;
            };
            put(55, real8(44), pathFormat);
            put(56, real8(42), pathFormat);
            put(57, real8(38), pathFormat);
            put(58, real8(40), pathFormat);
            put(59, real8(46), pathFormat);
            put(60, K[0], f2);
            put(61, K[1], f2);
        }
    }
}

void TXLExport::writeWalkwaySheet(TSheet& sheet, int r)
{
    // The heading row leaves the caption column empty, and a run of three keeps that single gap
    // from being taken for free space. With four steps headed in B to E, the search gives 6 and
    // the new tables begin in column 7, one empty column after the old ones.
    const int c = Existing ? FirstEmptyRun(sheet, r + 1, 3) : 0;
    if (Acquisition)
        WriteAcquisitionBlock(sheet, 1, c);
    const TMesures::TSlot& s = mesures_.Slots[mesures_.CurSlot];
    sheet.SetColumnWidth(c + 1, 25);
    int firstFoot = 0, steps = 0;
    // A failed summary counts as no steps, which leaves just the caption column of the result grid
    // to be written.
    if (lib_.SummaryLU(s.Handle, firstFoot, steps) < 0)
        steps = 0;
    int row = r + 1;
    for (int j = 1; j <= steps; ++j)
        sheet.SetText(row, c + 1 + j, Msg(64819) + QString::number(j));
    ++row;
    const TXLGrid results = sources_.WalkResults ? sources_.WalkResults() : TXLGrid{};
    for (const QStringList& line : results) {
        // Column 0 of the grid holds the row captions, so it is copied together with one column
        // per step; columns beyond the step count are dropped.
        for (int j = 0; j <= steps && j < line.size(); ++j)
            sheet.Set(row, c + 1 + j, TCell::Auto(line[j]));
        ++row;
    }
    ++row; // an empty row
    const TXLGrid table = sources_.SpatioTemporal ? sources_.SpatioTemporal() : TXLGrid{};
    for (const QStringList& line : table) {
        for (int j = 0; j < 3 && j < line.size(); ++j)
            sheet.Set(row, c + 1 + j, TCell::Auto(line[j]));
        ++row;
    }
}

// Stacks four tables per slot: X spectrum, Y spectrum, X peaks and Y peaks. All grids are fetched
// before anything is written, because the starting rows depend on the tallest of them. With R =
// 10, Q = 3 and r = 0 the tables start at rows 1, 12, 23 and 27, each separated by an empty row.
void TXLExport::WriteFftSheet(TSheet& sheet)
{
    const QString titleX = T("Calculs FFT") + " X";
    const int r = rowOffset(sheet, 1, [&](const TCell& cell) { return cell.Display() == titleX; });
    const int c = Existing ? FirstEmptyRun(sheet, r + 1, 3) - 1 : 0;
    const std::vector<int> picked = ExportedSlots();
    std::vector<TXLFftGrids> grids;
    int R = 0, Q = 0;
    for (int n : picked) {
        grids.push_back(sources_.Fft ? sources_.Fft(n) : TXLFftGrids{});
        // Every slot's grids get the rows of the largest, so no table runs into the next.
        R = std::max({R, int(grids.back().x.size()), int(grids.back().y.size())});
        Q = std::max({Q, int(grids.back().peaksX.size()), int(grids.back().peaksY.size())});
    }
    sheet.SetText(r + 1, 1, titleX);
    sheet.SetText(r + R + 2, 1, T("Calculs FFT") + " Y");
    sheet.SetText(r + 2 * R + 3, 1, T("Pics FFT") + " X");
    sheet.SetText(r + 2 * R + Q + 4, 1, T("Pics FFT") + " Y");
    int stride = 1;
    for (size_t k = 1; k <= picked.size(); ++k) {
        const TXLFftGrids& g = grids[k - 1];
        const int origin = stride * int(k - 1) + c + 2;
        auto columns = [&](const TXLGrid& grid, int firstRow) {
            int j = 0;
            // Rows may differ in length, so the widest one sets how many columns are examined.
            const int width = grid.isEmpty() ? 0 : int(std::max_element(grid.begin(), grid.end(), [](auto& a, auto& b) {
                                                           return a.size() < b.size();
                                                       })->size());
            for (int col = 0; col < width; ++col) {
                // A column counts as used only if its second row has text. Unused ones are skipped
                // and the rest move left without gaps, which is why the target column follows `j`
                // and not `col`.
                if (grid.size() < 2 || col >= grid[1].size() || grid[1][col].isEmpty())
                    continue;
                for (int row = 0; row < grid.size(); ++row)
                    if (col < grid[row].size())
                        sheet.Set(firstRow + row, origin + j, TCell::Auto(grid[row][col]));
                ++j;
            }
            return j;
        };
        columns(g.x, r + 1);
        const int j = columns(g.y, r + R + 2);
        auto cells = [&](const TXLGrid& grid, int firstRow) {
            for (int row = 0; row < grid.size(); ++row)
                for (int col = 0; col < grid[row].size(); ++col)
                    sheet.Set(firstRow + row, origin + col, TCell::Auto(grid[row][col]));
        };
        cells(g.peaksX, r + 2 * R + 3);
        cells(g.peaksY, r + 2 * R + Q + 4);
        stride = std::max(j, 3) + 1;
    }
    // Comes after the tables here, unlike on the other sheets, because the stride it needs is
    // worked out while they are written.
    if (Acquisition)
        WriteAcquisitionBlock(sheet, stride, c);
}

// Writes one row per image and a pair of X and Y columns per foot or walking step. A slot takes
// seven columns, up to three pairs and a gap, while kind 'T' has a single slot and can spread over
// as many steps as it has. Points the library does not return leave their cells untouched, so gaps
// in contact stay visible.
bool TXLExport::WriteCopSheet(TSheet& sheet)
{
    const char kind = CurrentKind();
    const int r = rowOffset(sheet, 2, [](const TCell& cell) { return cell.Display().startsWith(QStringLiteral("X - ")); });
    // A run of two steps over the single empty column between slots. With B to G filled the search
    // gives 8, c becomes 7 and the next slot starts at column 9, the same place a second slot
    // would get on a fresh sheet.
    const int c = Existing ? FirstEmptyRun(sheet, r + 1, 2) - 1 : 0;
    if (Acquisition)
        WriteAcquisitionBlock(sheet, 7, c);
    const std::vector<int> picked = ExportedSlots();
    for (size_t k = 1; k <= picked.size(); ++k) {
        const TMesures::TSlot& s = mesures_.Slots[picked[k - 1]];
        const int origin = 7 * int(k - 1) + c + 2;
        int steps = 0;
        if (kind == 'T') {
            int firstFoot = 0;
            if (lib_.SummaryLU(s.Handle, firstFoot, steps) < 0)
                steps = 0;
            for (int j = 1; j <= steps; ++j) {
                sheet.SetText(r + 1, origin + 2 * (j - 1), "X - " + Msg(64819) + QString::number(j));
                sheet.SetText(r + 1, origin + 2 * (j - 1) + 1, "Y - " + Msg(64819) + QString::number(j));
            }
        } else {
            QStringList heads{"X - " + Msg(64870), "Y - " + Msg(64870), "X - " + Msg(64871), "Y - " + Msg(64871)};
            if (kind != 'D')
                heads << "X - " + Msg(64872) << "Y - " + Msg(64872);
            for (int i = 0; i < heads.size(); ++i)
                sheet.SetText(r + 1, origin + i, heads[i]);
        }
        std::vector<float> platX, platY;
        if (kind == 'C' && s.NbImages > 0) {
            platX.assign(size_t(s.NbImages), 0);
            platY.assign(size_t(s.NbImages), 0);
            // The buffer sizes are passed in bytes, four per float. On failure both vectors are
            // emptied, and the size test in the image loop then skips the third pair.
            if (lib_.GraphPost(s.PostHandle, 0, mesures_.BaseReferential, platX.data(), 4 * s.NbImages, platY.data(),
                               4 * s.NbImages) < 0) {
                platX.clear();
                platY.clear();
            }
        }
        for (int i = 1; i <= s.NbImages; ++i) {
            // The caller is asked every 256 images, which keeps the check cheap on long
            // recordings. Cancelling leaves the rows written so far in the sheet.
            if (i % 256 == 0 && !keepGoing())
                return false;
            const int row = r + 1 + i;
            float x = 0, y = 0;
            if (kind == 'T') {
                for (int j = 1; j <= steps; ++j)
                    if (lib_.GetCgCoordLU(s.Handle, i - 1, j - 1, x, y) >= 1) {
                        sheet.SetNumber(row, origin + 2 * (j - 1), single(x));
                        sheet.SetNumber(row, origin + 2 * (j - 1) + 1, single(y));
                    }
                continue;
            }
            for (int foot = 1; foot <= 2; ++foot)
                if (lib_.GetCgCoord(s.Handle, i, foot, x, y) > 0) {
                    sheet.SetNumber(row, origin + 2 * (foot - 1), single(x));
                    sheet.SetNumber(row, origin + 2 * (foot - 1) + 1, single(y));
                }
            // Foot number 0 asks for the point of both feet together, which fills the third pair
            // of columns.
            if (kind == 'P' && lib_.GetCgCoord(s.Handle, i, 0, x, y) > 0) {
                sheet.SetNumber(row, origin + 4, single(x));
                sheet.SetNumber(row, origin + 5, single(y));
            }
            if (kind == 'C' && size_t(i) <= platX.size()) {
                sheet.SetNumber(row, origin + 4, single(platX[size_t(i - 1)]));
                sheet.SetNumber(row, origin + 5, single(platY[size_t(i - 1)]));
            }
        }
    }
    return true;
}

void TXLExport::WriteSensorSheet(TSheet& sheet)
{
    const int r = rowOffset(sheet, 2, [](const TCell& cell) { return !cell.IsEmpty(); });
    const int c = Existing ? FirstEmptyRun(sheet, r + 1, 2) - 1 : 0;
    // Sensor logs are not tied to kind 'C', so the slots are chosen here and not by
    // `ExportedSlots`: without `SlotShown`, any loaded slot is taken.
    std::vector<int> picked;
    for (int n = 1; n <= 4; ++n)
        if (sources_.SlotShown ? sources_.SlotShown(n) : mesures_.IsLoaded(n))
            picked.push_back(n);
    if (Acquisition)
        WriteAcquisitionBlock(sheet, 4, c);
    for (size_t k = 1; k <= picked.size(); ++k) {
        const TMesures::TSlot& s = mesures_.Slots[picked[k - 1]];
        // Three fields and an empty column per slot. This equals `4 * (k - 1) + c + 2`, the column
        // the acquisition block computes for a stride of 4.
        const int column = 4 * int(k) + c - 2;
        QFile file(DataPath + QStringLiteral("Sensor/") + QString::number(s.Handle) + QStringLiteral(".log"));
        // The log is named after the slot's handle, so a slot without a positive handle has none.
        // The message takes the place of the data and the other slots are still written.
        if (s.Handle <= 0 || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            sheet.SetText(r + 1, column, T("Données non trouvées"));
            continue;
        }
        QTextStream in(&file);
        for (int line = 0; !in.atEnd(); ++line) {
            const QString text = in.readLine();
            if (line == 0 || line == 2 || line == 4) {
                sheet.SetText(r + line + 1, column, text);
                continue;
            }
            const int first = int(text.indexOf(';'));
            const int second = first < 0 ? -1 : int(text.indexOf(';', first + 1));
            if (second < 0) { // not three fields: the line as it stands
                sheet.Set(r + line + 1, column, TCell::Auto(text));
                continue;
            }
            sheet.Set(r + line + 1, column, TCell::Auto(text.left(first)));
            sheet.Set(r + line + 1, column + 1, TCell::Auto(text.mid(first + 1, second - first - 1)));
            // The third field is everything after the second semicolon, further semicolons
            // included.
            sheet.Set(r + line + 1, column + 2, TCell::Auto(text.mid(second + 1)));
        }
    }
}

void TXLExport::WriteGraphSheet(TSheet& sheet, int index)
{
    const char kind = CurrentKind();
    // The page must be switched before `Graph` is called, since the curves are those of the graph
    // selected there. `Restore` at the end undoes the switch, so a return added in between would
    // leave the page changed.
    if (sources_.SelectGraph)
        sources_.SelectGraph(kind, index);
    const std::vector<int> picked = ExportedSlots();
    // These two graphs use one chart only. Each chart takes two columns and each slot one empty
    // column after them, which gives a stride of 3 instead of 5. The name hides the `single`
    // helper inside this function.
    const bool single = (index == 5 && kind == 'C') || (index == 1 && kind == 'P');
    const int e = single ? 3 : 5;
    // Removes one line break from the end of a title. The line feed goes first, so that a "\r\n"
    // ending is removed completely.
    auto chopped = [](QString t) {
        if (t.endsWith('\n'))
            t.chop(1);
        if (t.endsWith('\r'))
            t.chop(1);
        return t;
    };
    const QString firstTitle =
        sources_.Graph ? chopped(sources_.Graph(kind == 'C' && !picked.empty() ? picked[0] : 1).upper.title) : QString();
    const int r = rowOffset(sheet, 2, [&](const TCell& cell) { return cell.Display() == firstTitle; });
    // Titles stand above the first column of each chart only, so the last data column looks empty
    // in this row. With titles in B and D the search gives 5, and the new origin is column 7,
    // after the data in E and an empty F. A run of three is needed because two untitled columns
    // lie between neighbouring slots.
    const int c = Existing ? FirstEmptyRun(sheet, r + 1, 3) : 0;
    if (Acquisition)
        WriteAcquisitionBlock(sheet, e, c);
    for (size_t k = 1; k <= picked.size(); ++k) {
        // Coupled captures have one series per slot, numbered like the slots; the other kinds read
        // series 1.
        const TXLGraph g = sources_.Graph ? sources_.Graph(kind == 'C' ? picked[k - 1] : 1) : TXLGraph{};
        const bool two = !single && g.twoCharts;
        const int origin = e * int(k - 1) + c + 2;
        sheet.SetText(r + 1, origin, chopped(g.upper.title));
        if (two)
            sheet.SetText(r + 1, origin + 2, chopped(g.lower.title));
        sheet.SetText(r + 2, origin, g.upper.bottomTitle);
        sheet.SetText(r + 2, origin + 1, g.upper.leftTitle);
        if (two) {
            sheet.SetText(r + 2, origin + 2, g.lower.bottomTitle);
            sheet.SetText(r + 2, origin + 3, g.lower.leftTitle);
        }
        for (int i = 0; i < g.upper.points.size(); ++i) {
            sheet.SetNumber(r + 3 + i, origin, g.upper.points[i].x());
            sheet.SetNumber(r + 3 + i, origin + 1, g.upper.points[i].y());
            // The upper chart drives the rows, and the lower one may have fewer points, so its
            // index is checked separately.
            if (two && i < g.lower.points.size()) {
                sheet.SetNumber(r + 3 + i, origin + 2, g.lower.points[i].x());
                sheet.SetNumber(r + 3 + i, origin + 3, g.lower.points[i].y());
            }
        }
    }
    if (sources_.Restore)
        sources_.Restore();
}

} // namespace norv::app
