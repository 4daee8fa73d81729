/*
 * Words a footprint measurement's results as Spanish paragraphs, or has an outside program write
 * them, and sets out and fills three report pages. A page takes two calls on the same Report: the
 * layout function adds the named items, then the filler writes into them by name. A name that was
 * not added makes the filler throw, so the layout has to come first. The interpretation is not
 * built while filling: it reaches the fillers ready-made in the facts, whereas the figures are
 * asked of the ReportLibrary at that point.
 */
#include "app/reports/referreport.h"

#include "app/reports/reportformat.h"
#include "app/reports/reportlegend.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/staticreport.h"
#include "platform/ini/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

// Halves go to the even neighbour, so two percentages that make up 100 still do after rounding:
// 12.5 and 87.5 give 12 and 88, where rounding halves up would give 13 and 88.
int whole(double v) { return int(RoundHalfEven(v)); }

const QString kClosing = QString::fromUtf8(
    "Todas aquellas zonas de máxima presión están representadas con el color rojo degradándose según la "
    "presión ejercida por su pisada hasta las zonas en color azul que comprenden las áreas con una menor "
    "presión total.");

QString footSentence(const NBResultRec& r, const QString& area, const QString& pressure)
{
    // Each arg() call fills the lowest-numbered marker left, so the calls have to follow the order
    // of the numbers, value before unit.
    return QString::fromUtf8("la superficie total del pie es %1 %2, la presión media es de %3 %4 y su presión "
                             "máxima es de %5 %6 representada en la colorimetría de la dinámica con la letra ")
               .arg(whole(r.surface))
               .arg(area)
               .arg(whole(r.meanPressure))
               .arg(pressure)
               .arg(whole(r.maxPressure))
               .arg(pressure) +
           "\"M\". ";
}

void title(Report& r, const QString& name, const QString& text)
{
    ReportItem t = NewText(name, {0, 115, 745, 28}, text, true, Qt::AlignCenter);
    t.pointSize = 14;
    r.add(t);
}

ReportItem memo(const QString& name, QRectF rect, const QString& text = {})
{
    ReportItem m = NewItem(Kind::Memo, name, rect);
    m.text = text;
    return m;
}

} // namespace

// A failed call has its records reset, whatever it left in them, so the sentences are not built
// from half-written figures. Front and rear come from one call and are dropped together.
ReferValues ReferValuesOf(const PrintSlot& s, float linePos, ReportLibrary& lib)
{
    ReferValues v;
    for (int part = 0; part <= 2; ++part) {
        const auto p = std::size_t(part);
        if (!lib.Result(s.handle, s.curImage, part, v.whole[p]))
            v.whole[p] = {};
        // Part 0, both feet, is not split: front[0] and rear[0] keep their initial values.
        if (part > 0 && !lib.ResultRepart(s.handle, s.curImage, part, linePos, v.front[p], v.rear[p]))
            v.front[p] = v.rear[p] = {};
    }
    return v;
}

QString BuildStaticInterpretation(const ReferValues& v, const QString& area, const QString& pressure)
{
    const NBResultRec& b = v.whole[0];
    QString t = QString::fromUtf8("La superficie total de los dos pies es %1 %2, la presión media comprendida entre "
                                  "los dos pies es de %3 %4 y su presión máxima es de %5 %6 representada en la "
                                  "colorimetría de la estática con la letra ")
                    .arg(whole(b.surface))
                    .arg(area)
                    .arg(whole(b.meanPressure))
                    .arg(pressure)
                    .arg(whole(b.maxPressure))
                    .arg(pressure) +
                "\"M\". \n";
    // The second percent sign of "%1%" is literal text: a load of 24.6 prints as "25%". These
    // loads are worded as parts of both feet together, while the share fields further down are
    // worded as parts of one foot.
    t += QString::fromUtf8("Entendiendo un apoyo total de los dos pies del 100%, la fuerza en el antepié izquierdo "
                           "es de %1%, la fuerza en el retropié izquierdo es de %2%, la fuerza en el antepié derecho "
                           "es de %3%, la fuerza en el retropié derecho es de %4%. ")
             .arg(whole(v.front[1].load))
             .arg(whole(v.rear[1].load))
             .arg(whole(v.front[2].load))
             .arg(whole(v.rear[2].load));
    // Front and rear are added before rounding, so the total may differ by one from the rounded
    // parts printed above: 20.4 and 30.4 print as 20 and 30, but their sum 50.8 prints as 51.
    t += QString::fromUtf8("En base a estos resultados, el pie izquierdo genera una fuerza del %1% respecto al pie "
                           "derecho que genera un %2%. ")
             .arg(whole(double(v.front[1].load) + v.rear[1].load))
             .arg(whole(double(v.front[2].load) + v.rear[2].load));
    t += QString::fromUtf8("Por otra parte, el apoyo anteroposterior del pie izquierdo esta formado por un apoyo del "
                           "%1% en el antepié respecto al %2% de apoyo en el retropié. ")
             .arg(whole(v.front[1].share))
             .arg(whole(v.rear[1].share));
    t += QString::fromUtf8("El apoyo anteroposterior del pie derecho esta formado por un apoyo del %1% en el antepié "
                           "respecto al %2% de apoyo en el retropié. ")
             .arg(whole(v.front[2].share))
             .arg(whole(v.rear[2].share));
    return t + "\n" + kClosing;
}

QString BuildDynamicInterpretation(const NBResultRec& left, const NBResultRec& right, const QString& area,
                                   const QString& pressure)
{
    return "Para el pie izquierdo, " + footSentence(left, area, pressure) + "\n" + "Para el pie derecho, " +
           footSentence(right, area, pressure) + "\n" + kClosing;
}

bool ReferralHelperUsable(const QString& program)
{
    if (program.isEmpty())
        return false;
    const QFileInfo file(program);
    // A relative path would depend on the current directory. The isFile test is needed besides the
    // executable one because folders can carry the executable mark too.
    if (!file.isAbsolute() || !file.exists() || !file.isFile() || !file.isExecutable())
        return false;
    // A helper that anyone running the program may replace would run whatever was put in its place.
    const QFileInfo folder(file.absolutePath());
    // The folder counts as well as the file: where a folder is writable, a read-only file in it
    // can often be renamed away and another put under its name.
    return !file.isWritable() && !folder.isWritable();
}

// The helper gets two arguments, the path of the settings file to read and the path of the text
// file to write, and its answer is taken from that second file as UTF-8. The time limit applies to
// the start and to the run separately, so a call can block for almost twice timeoutMs, plus up to
// a second after a kill.
std::optional<QString> RunReferralHelper(const QString& program, const QList<QPair<QString, QString>>& inputs,
                                         int timeoutMs)
{
    if (!ReferralHelperUsable(program))
        return std::nullopt;
    QTemporaryDir work; // private to the user, removed with everything in it
    if (!work.isValid())
        return std::nullopt;
    const QString input = work.filePath("input.ini"), output = work.filePath("text.txt");
    {
        // The inner block ends this object's life before the helper is started on the file.
        IniFile ini(input);
        for (const auto& [key, value] : inputs)
            ini.writeString("Report", key, value);
        ini.flush();
    }
    // Declared after the temporary folder and therefore destroyed before it, so the folder is
    // removed once the process object is gone.
    QProcess helper;
    helper.setWorkingDirectory(work.path());
    // The helper's error output passes through to this program's own; its standard output is not
    // read and has no part in the result.
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(program, {input, output});
    if (!helper.waitForStarted(timeoutMs))
        return std::nullopt;
    // A helper that is late is killed and given a second to end, so that it does not go on working
    // in a folder about to be removed.
    if (!helper.waitForFinished(timeoutMs)) {
        helper.kill();
        helper.waitForFinished(1000);
        return std::nullopt;
    }
    // The exit code means something only after a normal exit, so a crash has to be tested for
    // separately.
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
        return std::nullopt;
    QFile text(output);
    if (!text.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A missing output file gave none above; an empty one gives an empty text, which is still a
    // result.
    return QString::fromUtf8(text.readAll());
}

// With the note "a" and the text "b", Append gives "a", a line break and "b"; Keep and Cancel give
// none, so "a" stays.
std::optional<QString> NoteAfterReferral(const QString& note, const QString& text, NoteChoice choice)
{
    // A blank note has nothing worth keeping, so Keep stores the text just as Append does, without
    // a leading line break. Only Cancel leaves it alone.
    if (note.trimmed().isEmpty())
        return choice == NoteChoice::Cancel ? std::nullopt : std::optional<QString>(text);
    switch (choice) {
    case NoteChoice::Append: return note + "\n" + text;
    case NoteChoice::Keep:
    case NoteChoice::Cancel: break;
    }
    return std::nullopt;
}

void ReferStaReportLayout(Report& r)
{
    const QString p = QStringLiteral("ppRef");
    // Letter: the footer stands higher than on A4.
    AddMeasureHeader(r, p, {"ppRefLogo", "ppRefSystemVariable", "ppRefFooter"}, 985);
    title(r, p + "Titre", QStringLiteral("Analyse statique"));
    r.add(NewItem(Kind::Image, "ppRefImage", {0, 240, 420, 420}));
    AddFootResults(r, p, "PresMax");
    r.add(NewText(p + "Interpretation", {0, 672, 745, 18}, QStringLiteral("Interprétation"), true));
    // Ends at 692 + 285 = 977, 8 above the footer at 985; a taller memo would run into it.
    r.add(memo("ppRefMemo", {0, 692, 745, 285}));
    // Shares the interpretation's rectangle, so the two would print over each other if both were
    // visible. The filler hides it again.
    ReportItem note = memo("ppDBMemo41", {0, 692, 745, 285});
    note.visible = false;
    r.add(note);
}

void FillReferSta(Report& r, const ReferStaFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, "ppRef", {"ppRefLogo", "ppRefSystemVariable", "ppRefFooter"}, f.header);
    r.setVisible("ppDBMemo41", false);
    FillFootResults(r, "ppRef", "PresMax",
                    {f.slot, f.linePos, {f.weights[0], f.weights[1]}, f.header.unitWeight, f.unitArea, f.unitPressure},
                    lib);
    const PrintSlot& s = f.slot;
    // FootPicture is given no levels below, so the three iso values are handed to the library
    // before the picture is asked for.
    if (s.viewMode == 2)
        lib.IsoSetPc(s.iso[0], s.iso[1], s.iso[2]);
    // The picture is asked for at twice the item's size, 840 by 840 for 420 by 420, and scaled
    // down into the rectangle, which gives finer print. A slot without a positive handle clears
    // the image.
    ReportItem& picture = r.item("ppRefImage");
    picture.image = s.handle > 0 ? lib.FootPicture(s.handle, s.curImage, s.footSide, s.viewMode,
                                                   (picture.rect.size() * 2).toSize())
                                 : QImage();
    r.setText("ppRefMemo", f.text);
}

void ReferDynReportLayout(Report& r)
{
    const QString p = QStringLiteral("ppRefDyn");
    AddMeasureHeader(r, p, {"ppRefDynLogo", "ppRefDynSystemVariable", "ppRefDynFooter"});
    title(r, p + "Titre", QStringLiteral("Analyse dynamique"));
    const char* sides[] = {"L", "R"};
    const char* heads[] = {"Pied gauche", "Pied droit"};
    const char* captions[] = {"Surface :", "P. moyenne :", "P. maximale :"};
    const char* values[] = {"ppSurf", "ppPMoy", "ppPMax"};
    for (int i = 0; i < 2; ++i) {
        // Columns of 360 start at 0 and 385, leaving a gap of 25 and ending at 745, the width of
        // the title.
        const double left = i * 385.0;
        r.add(NewText(p + "Head" + sides[i], {left, 235, 360, 18}, heads[i], true, Qt::AlignCenter));
        r.add(NewItem(Kind::Image, p + sides[i], {left, 255, 360, 360}));
        for (int v = 0; v < 3; ++v) {
            r.add(NewText(p + "Lab" + values[v] + sides[i], {left, 622 + v * 18.0, 110, 18}, captions[v]));
            // The value items carry no page prefix: they are named "ppSurfL" or "ppPMaxR", and the
            // filler composes the same names. The captions do have the prefix, which keeps the two
            // apart.
            r.add(NewText(QString(values[v]) + sides[i], {left + 110, 622 + v * 18.0, 130, 18}, {}, true,
                          Qt::AlignRight | Qt::AlignVCenter));
        }
    }
    r.add(NewText(p + "Interpretation", {0, 685, 745, 18}, QStringLiteral("Interprétation"), true));
    r.add(memo("ppRefMemoDyn", {0, 705, 745, 330}));
}

void FillReferDyn(Report& r, const ReferDynFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, "ppRefDyn", {"ppRefDynLogo", "ppRefDynSystemVariable", "ppRefDynFooter"}, f.header);
    r.setImage("ppRefDynL", f.leftPicture);
    r.setImage("ppRefDynR", f.rightPicture);
    const QString surf = lib.SurfFormat(), pres = lib.PressureFormat();
    const PrintSlot* feet[] = {&f.left, &f.right};
    const char* sides[] = {"L", "R"};
    for (int i = 0; i < 2; ++i) {
        NBResultRec res{};
        // Each foot has a slot of its own, yet the part still has to be named: 1 for the left
        // slot, 2 for the right. Without a positive handle the library is not asked, and the lines
        // are written from an empty record.
        if (feet[i]->handle <= 0 || !lib.Result(feet[i]->handle, feet[i]->curImage, i + 1, res))
            res = {};
        r.setText(QString("ppSurf") + sides[i], FormatValue(surf, res.surface) + ' ' + f.unitArea);
        r.setText(QString("ppPMax") + sides[i], FormatValue(pres, res.maxPressure) + ' ' + f.unitPressure);
        r.setText(QString("ppPMoy") + sides[i], FormatValue(pres, res.meanPressure) + ' ' + f.unitPressure);
    }
    r.setText("ppRefMemoDyn", f.text);
}

void StaNoteReportLayout(Report& r)
{
    const QString p = QStringLiteral("ppSta0");
    AddMeasureHeader(r, p, {"ppStaLogo", "ppStaSystemVariable", "ppStaFooter"});
    title(r, p + "Titre", QStringLiteral("Empreinte"));
    r.add(NewItem(Kind::Image, "ppSta0Img", {0, 240, 440, 440}));
    AddFootResults(r, p, "Pmax");
    LegendNames scale;
    scale.scale = "ppStaImg_Ech";
    scale.plus = "ppStaPlus";
    scale.minus = "ppStaMoins";
    for (int k = 0; k < 3; ++k) {
        // The legend is handed its item names; k + 1 makes them end in 1 to 3.
        scale.iso[k] = "ppStaIsoNiv" + QString::number(k + 1);
        scale.swatch[k] = "ppStaShapeIso" + QString::number(k + 1);
    }
    AddLegend(r, scale, 693);
    r.add(NewText("ppStaLabNote", {0, 780, 745, 18}, QStringLiteral("Notes de la mesure"), true));
    r.add(memo("ppstaMemo1", {0, 800, 745, 240}));
}

void FillStaNote(Report& r, const StaNoteFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, "ppSta0", {"ppStaLogo", "ppStaSystemVariable", "ppStaFooter"}, f.header);
    r.setText("ppstaMemo1", f.note);
    FillFootResults(r, "ppSta0", "Pmax",
                    {f.slot, f.linePos, {f.weights[0], f.weights[1]}, f.header.unitWeight, f.unitArea, f.unitPressure},
                    lib);
    const PrintSlot& s = f.slot;
    ReportItem& picture = r.item("ppSta0Img");
    picture.image = s.handle > 0 ? lib.FootPicture(s.handle, s.curImage, s.footSide, s.viewMode,
                                                   (picture.rect.size() * 2).toSize())
                                 : QImage();
    r.setText("ppStaPlus", "+");
    r.setText("ppStaMoins", "-");
    ReportItem& scale = r.item("ppStaImg_Ech");
    // The width is set before the size is read, so the colour scale is drawn for the final
    // rectangle, 2 * 679 = 1358 pixels wide.
    scale.rect.setWidth(679);
    scale.image = lib.ColourScale((scale.rect.size() * 2).toSize(), s.viewMode);
}

} // namespace norv::app
