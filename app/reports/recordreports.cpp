/*
 * Places and fills the items of three reports: the patient card, the examination sheet and the
 * patient list. A layout function creates named items at fixed positions, and its fill function
 * then finds them by name, so the layout must run first and both must build the same names. The
 * list differs in that filling it also creates its rows and further pages. Positions are report
 * pixels from the top left of a page, and pages count from 0.
 */
#include "app/reports/recordreports.h"

#include "app/core/fieldtexts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

constexpr double kWidth = 745;
constexpr double kPageHeight = 1060; // A4 less the margins, in report pixels
constexpr double kLine = 20;

// Base of the text items. It returns the added item for the caller to adjust; the callers here
// finish with that reference before they add another item.
ReportItem& text(Report& r, const QString& name, QRectF rect, double size = 9, bool bold = false, int page = 0)
{
    ReportItem i;
    i.name = name;
    i.rect = rect;
    i.pointSize = size;
    i.bold = bold;
    i.page = page;
    return r.add(std::move(i));
}

// A text item changed to the memo kind and aligned to the top left, for the longer free texts.
ReportItem& memo(Report& r, const QString& name, QRectF rect)
{
    ReportItem& i = text(r, name, rect);
    i.kind = Kind::Memo;
    i.align = Qt::AlignLeft | Qt::AlignTop;
    return i;
}

// A caption that the layout writes once.
void caption(Report& r, const QString& name, QRectF rect, const QString& words, int page = 0)
{
    ReportItem& i = text(r, name, rect, 9, false, page);
    i.text = words;
    i.colour = QColor(80, 80, 80);
}

// A patient whose sex was never chosen is printed without one rather than as a woman.
QString sexText(const QString& code) { return code.trimmed().isEmpty() ? QString() : SexWord(code); }

// A horizontal line, made as a filled shape one pixel high across the full width.
void rule(Report& r, const QString& name, double top, int page = 0)
{
    ReportItem i;
    i.kind = Kind::Shape;
    i.name = name;
    i.rect = {0, top, kWidth, 1};
    i.page = page;
    i.fill = Qt::black;
    r.add(std::move(i));
}

// Logo, practice and print date, then the report's title, on `page`.
void addHeader(Report& r, const QString& p, const QString& title, int page = 0)
{
    // The first page's names have no suffix and later ones carry the page number as people count
    // it: page index 1 gives "ppListLogo2". fillHeader builds the suffix the same way.
    const QString suffix = page ? QString::number(page + 1) : QString();
    ReportItem logo;
    logo.kind = Kind::Image;
    logo.name = p + "Logo" + suffix;
    logo.rect = {0, 0, 140, 80};
    logo.page = page;
    r.add(std::move(logo));
    text(r, p + "Cabinet" + suffix, {150, 0, 420, 40}, 12, true, page).align = Qt::AlignLeft | Qt::AlignTop;
    text(r, p + "SystemVariable" + suffix, {kWidth - 170, 0, 170, 16}, 8, false, page).align =
        Qt::AlignRight | Qt::AlignVCenter;
    ReportItem& t = text(r, p + "Titre" + suffix, {0, 90, kWidth, 28}, 14, true, page);
    t.text = title;
    t.align = Qt::AlignCenter;
    rule(r, p + "Trait" + suffix, 122, page);
}

// Needs the prefix and page that addHeader was given, since the items are found by name alone.
void fillHeader(Report& r, const QString& p, const RecordHeaderFacts& f, int page = 0)
{
    const QString suffix = page ? QString::number(page + 1) : QString();
    r.setImage(p + "Logo" + suffix, f.logo);
    r.setText(p + "Cabinet" + suffix, f.practice);
    // The date's text is set in either case; the flag only decides whether it shows.
    r.setVisible(p + "SystemVariable" + suffix, f.printDate);
    r.setText(p + "SystemVariable" + suffix, f.today.toString(f.dateFormat));
}

// The patient card's lines: label, caption, left, top, width.
struct Line {
    const char* name;
    const char* caption;
    // The width covers caption and value together: "ppFPNom" is 360 wide, of which the caption
    // takes 100 and the value the other 260.
    double left, top, width;
};
// The first column ends at 360, which leaves a gap of 20.
constexpr double kCol2 = 380;
// The names are those FillFichePatient writes to, so a renamed entry must be changed there too.
// Lines are 30 apart, with 50 between groups.
constexpr Line kFiche[] = {
    {"ppFPNom", "Nom", 0, 140, 360},          {"ppFPPrenom", "Prénom", kCol2, 140, 365},
    {"ppFPDateNais", "Né(e) le", 0, 170, 360}, {"ppFPLieuNais", "Lieu de nais.", kCol2, 170, 365},
    {"ppFPSexe", "Sexe", 0, 200, 360},         {"ppFPProfession", "Profession", kCol2, 200, 365},
    {"ppFPAdresse", "Adresse", 0, 250, 745},
    {"ppFPCPostal", "CP", 0, 280, 360},        {"ppFPVille", "Ville", kCol2, 280, 365},
    {"ppFPTelPerso", "Tél. privé", 0, 310, 360}, {"ppFPTelProf", "Bureau", kCol2, 310, 365},
    {"ppFPMobile", "Mobile", 0, 340, 360},     {"ppFPMail", "Mail", kCol2, 340, 365},
    {"ppFPTaille", "Taille", 0, 390, 240},     {"ppFPPoids", "Poids", 250, 390, 240},
    {"ppFPPointure", "Pointure", 500, 390, 245},
    {"ppFPPied", "Pied", 0, 420, 360},
};
constexpr double kCaptionWidth = 100;

} // namespace

// Each entry of kFiche makes two items: the fixed caption, named with "Lab" at the end, and the
// bold value under the plain name.
void FichePatientLayout(Report& r)
{
    addHeader(r, "ppFP", "Fiche patient");
    for (const Line& l : kFiche) {
        caption(r, QString(l.name) + "Lab", {l.left, l.top, kCaptionWidth, kLine}, l.caption);
        text(r, l.name, {l.left + kCaptionWidth, l.top, l.width - kCaptionWidth, kLine}, 10, true);
    }
}

// Sets only values, as the captions were written by the layout. Height and weight get their units
// here; the shoe size has none.
void FillFichePatient(Report& r, const FichePatientFacts& f)
{
    fillHeader(r, "ppFP", f.header);
    r.setText("ppFPNom", f.nom);
    r.setText("ppFPPrenom", f.prenom);
    r.setText("ppFPAdresse", f.adresse);
    r.setText("ppFPCPostal", f.cp);
    r.setText("ppFPVille", f.ville);
    r.setText("ppFPTelPerso", f.telPerso);
    r.setText("ppFPTelProf", f.telProf);
    r.setText("ppFPMobile", f.mobile);
    r.setText("ppFPMail", f.mail);
    r.setText("ppFPDateNais", f.dateNais);
    r.setText("ppFPLieuNais", f.lieuNais);
    r.setText("ppFPSexe", sexText(f.sexe));
    r.setText("ppFPTaille", WithUnit(f.taille, f.unitHeight));
    r.setText("ppFPPoids", WithUnit(f.poids, f.unitWeight));
    r.setText("ppFPPointure", f.pointure);
    r.setText("ppFPProfession", f.profession);
    r.setText("ppFPPied", f.pied);
}

// The order is relied on: ExamenLayout picks boxes by index, 0 to 3 for left wear, 4 to 7 for
// right wear and 8 to 14 for shoe kinds. The two wear groups list their rear boxes in opposite
// order. `field` is the column that TF_Print::FillExamen reads for the box.
const std::array<ExamCheck, 15> kExamChecks = {{
    {"cbAI_G", "USURE_AI_G", "Antéro interne"},
    {"cbAE_G", "USURE_AE_G", "Antéro externe"},
    {"cbPE_G", "USURE_PE_G", "Postéro externe"},
    {"cbPI_G", "USURE_PI_G", "Postéro interne"},
    {"cbAI_D", "USURE_AI_D", "Antéro interne"},
    {"cbAE_D", "USURE_AE_D", "Antéro externe"},
    {"cbPI_D", "USURE_PI_D", "Postéro interne"},
    {"cbPE_D", "USURE_PE_D", "Postéro externe"},
    {"cbVille", "CHAUSS_VILLE", "Ville"},
    {"cbSport", "CHAUSS_SPORT", "Sport"},
    {"cbTalon", "CHAUSS_TALON", "A talon"},
    {"cbPlates", "CHAUSS_PLAT", "Plates"},
    {"cbMedi", "CHAUSS_MEDI", "Médicales"},
    {"cbMesure", "CHAUSS_MES", "Sur mesure"},
    {"cbAutre", "CHAUSS_AUTRE", "Autre"},
}};

namespace {
// Top of the sheet's heading line; row n lies n * kParamLine below it, so row 1 is at 452 and row
// 11 at 672.
constexpr double kSheetTop = 430;
constexpr double kParamLine = 22;

// A check box: its frame, and a cross in it when ticked.
void addCheck(Report& r, const ExamCheck& c, double left, double top, bool withCaption)
{
    ReportItem frame;
    frame.kind = Kind::Shape;
    frame.name = QString(c.box) + "Cadre";
    frame.rect = {left, top + 4, 12, 12};
    frame.outline = Qt::black;
    r.add(std::move(frame));
    // The cross is an empty text item over the frame, named after the box itself; FillExamen puts
    // an "X" in it when ticked.
    ReportItem& cross = text(r, c.box, {left, top + 4, 12, 12}, 8, true);
    cross.align = Qt::AlignCenter;
    if (withCaption)
        caption(r, QString(c.box) + "Lab", {left + 18, top, 110, kLine}, c.caption);
}
} // namespace

// Lays the page out from top to bottom. Down to the sheet the positions are fixed; below it `top`
// is carried from block to block, so a changed height moves what follows. The last memo ends at
// 990, within the page's 1060.
void ExamenLayout(Report& r)
{
    addHeader(r, "ppExa", "Examen clinique");
    text(r, "ppExaPatient", {0, 130, 500, kLine}, 11, true);
    text(r, "ppExaAge", {500, 130, 245, kLine}, 10);
    text(r, "ppExaDate", {0, 152, 200, kLine}, 10, true);
    text(r, "ppExaIntitule", {200, 152, 545, kLine}, 10, true);
    text(r, "ppExaClasse", {0, 174, 120, kLine});
    text(r, "ppExaPoids", {120, 174, 200, kLine});
    text(r, "ppExaTaille", {320, 174, 200, kLine});
    text(r, "ppExaPointure", {520, 174, 225, kLine});
    text(r, "ppExaPresc", {0, 196, kWidth, kLine});
    text(r, "ppExaPath", {0, 218, kWidth, kLine}, 9, true);
    caption(r, "ppExaInterroLab", {0, 244, 200, kLine}, "Interrogatoire");
    memo(r, "ppExaInterro", {10, 264, kWidth - 10, 70});
    caption(r, "ppExaNoteLab", {0, 336, 200, kLine}, "Notes");
    memo(r, "ppExaNote", {10, 356, kWidth - 10, 70});

    caption(r, "ppExaGauche", {160, kSheetTop, 200, kLine}, "Gauche");
    caption(r, "ppExaDroite", {460, kSheetTop, 200, kLine}, "Droite");
    for (int n = 1; n <= 11; ++n) {
        const double top = kSheetTop + n * kParamLine;
        text(r, QString("ppExaLab_%1").arg(n), {0, top, 150, kLine}, 9, true);
        text(r, QString("ppExaParamG_%1").arg(n), {160, top, 290, kLine});
        text(r, QString("ppExaParamD_%1").arg(n), {460, top, 285, kLine});
    }
    // One line past row 11 and 6 more: 430 + 264 + 6 = 700.
    double top = kSheetTop + 12 * kParamLine + 6;
    caption(r, "ppExaFormuleLab", {0, top, 150, kLine}, "Type de pied");
    text(r, "ppExaFormule", {160, top, 300, kLine}, 9, true);

    top += 30;
    caption(r, "ppExaChaussLab", {0, top, 150, kLine}, "Chaussures");
    // Four boxes to a line, 145 apart: n = 8 is at 160 on the first line, n = 12 at 160 on the
    // second, and n = 14, "Autre", at 450 on the second.
    for (int n = 8; n < 15; ++n)
        addCheck(r, kExamChecks[n], 160 + ((n - 8) % 4) * 145, top + ((n - 8) / 4) * kLine, true);
    // The free text for "Autre" takes the eighth place of that grid, which has no box, on the same
    // line.
    text(r, "ppExaAutre", {160 + 3 * 145 + 18, top + kLine, 130, kLine});

    // Skips the two lines of shoe kinds.
    top += 2 * kLine + 10;
    caption(r, "ppExaUsureLab", {0, top, 150, kLine}, "Usure des chaussures");
    caption(r, "ppExaUsureG", {300, top, 60, kLine}, "Gauche");
    caption(r, "ppExaUsureD", {370, top, 60, kLine}, "Droite");
    // Rows: front inside, front outside, rear inside, rear outside; left then right column.
    const int rows[4][2] = {{0, 4}, {1, 5}, {3, 6}, {2, 7}};
    // Each pair of `rows` holds the left and the right box of one kind of wear. Both have the same
    // caption, so it is written once from the left one and the boxes go without.
    for (int row = 0; row < 4; ++row) {
        const double y = top + (row + 1) * kLine;
        caption(r, QString("ppExaUsure%1").arg(row + 1), {160, y, 140, kLine}, kExamChecks[rows[row][0]].caption);
        addCheck(r, kExamChecks[rows[row][0]], 315, y, false);
        addCheck(r, kExamChecks[rows[row][1]], 385, y, false);
    }
    // The heading line and the four wear rows take five lines.
    top += 5 * kLine + 10;
    caption(r, "ppExaDetailLab", {0, top, 150, kLine}, "Détail");
    memo(r, "ppExaDetail", {10, top + kLine, kWidth - 10, 80});
}

// Writes into the items that ExamenLayout made. Texts are replaced, not added to.
void FillExamen(Report& r, const ExamenFacts& f)
{
    fillHeader(r, "ppExa", f.header);
    // Trimming avoids a stray space when the name or first name is missing.
    r.setText("ppExaPatient", (f.nom + ' ' + f.prenom).trimmed());
    r.setText("ppExaAge", f.age);
    r.setText("ppExaDate", f.date);
    r.setText("ppExaIntitule", f.intitule);
    r.setText("ppExaClasse", f.classe);
    // These three values have no caption item, so the label is part of the text and goes away with
    // an empty value.
    r.setText("ppExaPoids", f.poids.isEmpty() ? QString() : "Poids : " + WithUnit(f.poids, f.unitWeight));
    r.setText("ppExaTaille", f.taille.isEmpty() ? QString() : "Taille : " + WithUnit(f.taille, f.unitHeight));
    r.setText("ppExaPointure", f.pointure.isEmpty() ? QString() : "Pointure : " + f.pointure);
    QString presc = f.presCaption + ' ' + f.prescriber;
    // The dash is added with the date, so it does not print alone.
    if (!f.prescDate.isEmpty())
        presc += " - " + f.prescDate;
    r.setText("ppExaPresc", presc);
    r.setText("ppExaPath", f.pathology);
    r.setText("ppExaInterro", f.interrogatoire);
    r.setText("ppExaNote", f.note);
    for (int n = 1; n <= 11; ++n) {
        r.setText(QString("ppExaLab_%1").arg(n), f.paramCaption[n] + " :");
        r.setText(QString("ppExaParamG_%1").arg(n), f.paramLeft[n]);
        r.setText(QString("ppExaParamD_%1").arg(n), f.paramRight[n]);
    }
    r.setText("ppExaFormule", f.formule);
    r.setText("ppExaAutre", f.autre);
    r.setText("ppExaDetail", f.detail);
    // All boxes are cleared first, so one that f.checks does not mention prints empty instead of
    // keeping an earlier cross.
    for (const ExamCheck& c : kExamChecks)
        r.setText(c.box, QString());
    for (const auto& [box, ticked] : f.checks)
        r.setText(box, ticked ? "X" : QString());
}

namespace {
// The list's columns: label, caption, left, width.
struct Column {
    // Used in two kinds of item names: "ppListHeadNom" for the heading and "ppListNom_1" for the
    // first patient's cell.
    const char* name;
    const char* caption;
    double left, width;
};
// "170 cm / 70 kg" needs the last column's width.
constexpr Column kColumns[] = {
    {"Nom", "Nom", 0, 120},       {"Prenom", "Prénom", 122, 100},   {"BirthDT", "Né(e) le", 224, 70},
    {"Age", "Âge", 296, 46},      {"Sex", "Sexe", 344, 62},         {"Ville", "CP / Ville", 408, 130},
    {"Tel", "Téléphone", 540, 90}, {"Mesures", "Taille / Poids", 632, 113},
};
constexpr double kListTop = 130;
constexpr double kRow = 18;
// The 30 pixels kept below hold the page number, which runs from 1038 to 1056.
constexpr double kListBottom = kPageHeight - 30;

// Makes the fixed parts of one list page: column headings, the line under them and the page
// number. Both the layout and the filling use it.
void listPage(Report& r, int page)
{
    // Page 0 gets its header from ListPatientLayout; adding it here too would make its items
    // twice.
    if (page > 0)
        addHeader(r, "ppList", "Liste des patients", page);
    const QString suffix = page ? QString::number(page + 1) : QString();
    for (const Column& c : kColumns) {
        ReportItem& head = text(r, QString("ppListHead%1%2").arg(c.name, suffix), {c.left, kListTop, c.width, kRow}, 8, true, page);
        head.text = c.caption;
    }
    rule(r, "ppListHeadTrait" + suffix, kListTop + kRow, page);
    ReportItem& number = text(r, page ? "ppListPatientPages" + suffix : QString("ppListPatientPages"),
                              {0, kListBottom + 8, kWidth, kRow}, 8, false, page);
    number.text = PageLabel(page + 1);
    number.align = Qt::AlignCenter;
}
} // namespace

// Makes the first page only, so an empty list still prints with its headings. The number of later
// pages depends on the patients, so FillListPatient adds them.
void ListPatientLayout(Report& r)
{
    addHeader(r, "ppList", "Liste des patients");
    listPage(r, 0);
}

// Adds one line of cells per patient and opens a new page when the next line would pass
// kListBottom. Rows start at 152 and are 18 high, so a page takes 48 and the 49th patient opens
// the second.
void FillListPatient(Report& r, const ListPatientFacts& f)
{
    static const QRegularExpression kDigit("\\d");
    fillHeader(r, "ppList", f.header);
    int page = 0;
    double top = kListTop + kRow + 4;
    for (int n = 0; n < f.patients.size(); ++n) {
        if (top + kRow > kListBottom) {
            ++page;
            // The page's items must exist before fillHeader can find them by name.
            listPage(r, page);
            fillHeader(r, "ppList", f.header, page);
            top = kListTop + kRow + 4;
        }
        const ListedPatient& p = f.patients[n];
        // The first day of 1900 counts as no birth date, like an invalid one; both the date and
        // the age then stay empty.
        const bool born = p.birth.isValid() && p.birth != QDate(1900, 1, 1);
        // Measures without a digit are dropped before joining, so a patient with only a height
        // gets "170 cm" with no slash or lone unit.
        const QString measures = QStringList{WithUnit(p.taille, f.unitHeight).trimmed(), WithUnit(p.poids, f.unitWeight).trimmed()}
                                     .filter(kDigit)
                                     .join(" / ");
        // The values must follow the order of kColumns, one for each column, because the loop
        // below pairs them by position. The private telephone comes first, and the mobile stands
        // in when it is empty.
        const QString values[] = {p.nom,
                                  p.prenom,
                                  born ? p.birth.toString(f.header.dateFormat) : QString(),
                                  born ? ListAgeLabel(p.birth, f.header.today) : QString(),
                                  sexText(p.sexe),
                                  (p.cp + ' ' + p.ville).trimmed(),
                                  p.telPerso.isEmpty() ? p.mobile : p.telPerso,
                                  measures};
        int column = 0;
        for (const Column& c : kColumns) {
            // The number in the name runs on across pages, which keeps the names distinct. Only
            // the first column, the name, is bold.
            ReportItem& cell = text(r, QString("ppList%1_%2").arg(c.name).arg(n + 1), {c.left, top, c.width, kRow}, 8,
                                    column == 0, page);
            cell.text = values[column++];
        }
        top += kRow;
    }
}

} // namespace norv::app
