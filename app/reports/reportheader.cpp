/*
 * Adds and fills the top of a report page: the practice's details and footer, and the patient with
 * the examination, either as full-width rows or as a narrow block on the right. Each adding
 * function has a filling one that must get the same prefix and item names, because filling a name
 * that was not added throws. The practice's text items have fixed names, so a report can hold this
 * header once.
 */
#include "app/reports/reportheader.h"

#include "app/core/define.h"
#include "app/core/fieldtexts.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

ReportItem text(const QString& name, QRectF rect, double size = 9, bool bold = false,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    ReportItem i;
    i.name = name;
    i.rect = rect;
    i.pointSize = size;
    i.bold = bold;
    i.align = align;
    return i;
}

// Serves both the full-width rows and the narrow block, which use the same suffixes for these
// items.
void fillPatient(Report& r, const QString& p, const HeaderFacts& f)
{
    const PatientFacts& pat = f.patient;
    r.setText(p + "PatNom", (pat.nom + ' ' + pat.prenom).trimmed());
    r.setText(p + "Age", AgeLabel(pat.birth, f.today));
    // 1 January 1900 counts as no birth date, like an invalid one, and leaves the line empty.
    r.setText(p + "Naissance", pat.birth.isValid() && pat.birth != QDate(1900, 1, 1)
                                   ? QStringLiteral("Né(e) le ") + pat.birth.toString(ShortDateFormat)
                                   : QString());
    r.setText(p + "Taille", WithUnit(pat.taille, f.unitHeight));
    r.setText(p + "Poids", WithUnit(pat.poids, f.unitWeight));
    r.setText(p + "ExaDate", pat.examDate.isValid() ? QStringLiteral("Examen du ") + pat.examDate.toString(ShortDateFormat)
                                                      : QString());
}

// The examination's title, prescriber, pathology and profession; a reference left unchosen prints
// nothing, caption included.
void fillExamination(Report& r, const QString& p, const QString& pres, const QString& path, const QString& prof,
                     const PatientFacts& pat)
{
    // The caption is added after trimming, so a name made only of blanks, such as the joined space
    // of two empty prescriber names, prints nothing at all.
    const auto captioned = [](const QString& caption, qint64 key, const QString& name) {
        const QString text = KeyedName(key, name).trimmed();
        return text.isEmpty() ? QString() : caption + text;
    };
    r.setText(p + "ExaTitre", pat.examTitle.trimmed());
    // The names of these three items come from the caller because the full-width header uses fixed
    // ones and the narrow block prefixed ones.
    r.setText(pres, captioned(QStringLiteral("Prescripteur : "), pat.prescriberKey,
                              pat.prescriber + ' ' + pat.prescriberFirstName));
    r.setText(path, captioned(QStringLiteral("Pathologie : "), pat.pathologyKey, pat.pathology));
    r.setText(prof, captioned(QStringLiteral("Profession : "), pat.professionKey, pat.profession));
}

} // namespace

void AddPracticeHeader(Report& r, const PracticeHeaderNames& n, double width, double footerTop)
{
    ReportItem logo;
    logo.kind = Kind::Image;
    logo.name = n.logo;
    logo.rect = {0, 0, 140, 90};
    r.add(logo);
    ReportItem name = text("ppDBNom", {150, 0, 420, 38}, 12, true, Qt::AlignLeft | Qt::AlignTop);
    // A memo wraps, so a long practice name can take a second line within its 38 pixels; the
    // address starts right below.
    name.kind = Kind::Memo;
    r.add(name);
    r.add(text("ppDBAdresse", {150, 38, 420, 16}));
    r.add(text("ppDBTel", {150, 54, 420, 16}));
    r.add(text("ppDBMail", {150, 70, 420, 16}));
    r.add(text("ppDBWeb", {150, 86, 420, 16}));
    // At a width of 745 the date starts at 575, just right of the practice texts, which end at
    // 570.
    r.add(text(n.printDate, {width - 170, 0, 170, 16}, 8, false, Qt::AlignRight | Qt::AlignVCenter));
    r.add(text(n.footer, {0, footerTop, width, 18}, 8, false, Qt::AlignHCenter | Qt::AlignVCenter));
}

void AddMeasureHeader(Report& r, const QString& p) { AddMeasureHeader(r, p, {p + "Logo", p + "PrintDate", p + "Footer"}); }

void AddMeasureHeader(Report& r, const QString& p, const PracticeHeaderNames& names, double footerTop)
{
    AddPracticeHeader(r, names, 745, footerTop);
    // The columns of this row add up to the full width: 360 + 120 + 265 = 745. Widening one means
    // narrowing another.
    r.add(text(p + "PatNom", {0, 150, 360, 20}, 11, true));
    r.add(text(p + "Age", {360, 150, 120, 20}, 10));
    r.add(text(p + "Naissance", {480, 150, 265, 20}, 9));
    r.add(text(p + "Taille", {0, 172, 180, 18}));
    r.add(text(p + "Poids", {180, 172, 180, 18}));
    r.add(text(p + "ExaDate", {360, 172, 385, 18}));
    r.add(text(p + "ExaTitre", {0, 190, 745, 18}, 9, true));
    r.add(text("ppDBPres", {0, 208, 250, 18}));
    r.add(text("ppDBPath", {250, 208, 250, 18}));
    r.add(text("ppDBProf", {500, 208, 245, 18}));
}

void FillPracticeHeader(Report& r, const PracticeHeaderNames& n, const HeaderFacts& f)
{
    r.setImage(n.logo, f.practice.logo);
    r.setVisible(n.printDate, f.printDate);
    // The date is written even when its item is hidden; only the visibility follows the setting.
    r.setText(n.printDate, f.today.toString(ShortDateFormat));

    QString address = f.practice.address;
    // The address item keeps one line, so line breaks become spaces. The pair "\r\n" is replaced
    // first, or it would leave two spaces.
    address.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace('\n', ' ').replace('\r', ' ');
    r.setText("ppDBNom", f.practice.name);
    r.setText("ppDBAdresse", address);
    r.setText("ppDBTel", f.practice.tel);
    r.setText("ppDBMail", f.practice.mail);
    r.setText("ppDBWeb", f.practice.web);
    r.setText(n.footer, f.footer);
}

void FillMeasureHeader(Report& r, const QString& p, const HeaderFacts& f)
{
    FillMeasureHeader(r, p, {p + "Logo", p + "PrintDate", p + "Footer"}, f);
}

void FillMeasureHeader(Report& r, const QString& p, const PracticeHeaderNames& names, const HeaderFacts& f)
{
    FillPracticeHeader(r, names, f);
    fillPatient(r, p, f);
    fillExamination(r, p, "ppDBPres", "ppDBPath", "ppDBProf", f.patient);
}

// Call it after the practice header has been added: texts not yet in the report are skipped by the
// loop and would keep their full width, running under this block.
void AddPatientBlock(Report& r, const QString& p, double width)
{
    constexpr double kBlock = 250;
    const double left = width - kBlock;
    for (const char* name : {"ppDBNom", "ppDBAdresse", "ppDBTel", "ppDBMail", "ppDBWeb"})
        if (r.find(name))
            r.item(name).rect.setRight(left - 10);
    // Rows of 13 under the print date, the last ones level with the page's title, which is centred
    // and short enough to stay clear of the block.
    constexpr double kRow = 13, kSize = 8;
    r.add(text(p + "PatNom", {left, 16, kBlock, 16}, 10, true));
    r.add(text(p + "Age", {left, 32, 70, kRow}, kSize));
    r.add(text(p + "Naissance", {left + 70, 32, kBlock - 70, kRow}, kSize));
    r.add(text(p + "Taille", {left, 32 + kRow, kBlock / 2, kRow}, kSize));
    r.add(text(p + "Poids", {left + kBlock / 2, 32 + kRow, kBlock / 2, kRow}, kSize));
    const char* rows[] = {"ExaDate", "ExaTitre", "Pres", "Path", "Prof"};
    // The rows follow the two above: k = 0 stands at 58 and k = 4 at 110, ending at 123. Only k =
    // 1, the examination's title, is bold.
    for (int k = 0; k < 5; ++k)
        r.add(text(p + rows[k], {left, 32 + (k + 2) * kRow, kBlock, kRow}, kSize, k == 1));
}

void FillPatientBlock(Report& r, const QString& p, const HeaderFacts& f)
{
    fillPatient(r, p, f);
    // The prefixed names match those the loop in AddPatientBlock makes from "Pres", "Path" and
    // "Prof".
    fillExamination(r, p, p + "Pres", p + "Path", p + "Prof", f.patient);
}

} // namespace norv::app
