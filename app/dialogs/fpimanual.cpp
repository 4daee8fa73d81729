/*
 * Lays out a short PDF guide from two constant tables and swaps it in for the target file once it
 * is complete. One cursor, y, runs down the page: each block draws at y and then moves it on by
 * its own height, and a new page resets it to 0. Criterion names come from the message catalogue
 * and pictures from OurPicture, while the score descriptions and reference classes are in the
 * tables here. Drawing has to end and the writer has to be destroyed before the file is renamed.
 */
#include "app/dialogs/fpimanual.h"

#include "app/core/messages.h"
#include "app/widgets/ourpictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <array>

namespace norv::app {

namespace {

// One block of the guide. Only the name goes through the catalogue; the three descriptions are
// UTF-8 literals, so they are converted with fromUtf8 when drawn. Scores -1 and +1 have no text of
// their own because the guide describes them as lying in between.
struct Criterion {
    int message; // the criterion's name in the catalogue
    const char* minus2;
    const char* zero;
    const char* plus2;
};

// What each score looks like, from supination (-2) to pronation (+2).
constexpr std::array<Criterion, 6> kCriteria{{
    {64739, "Tête du talus palpable en latéral, non palpable en médial.", "Palpable également en latéral et en médial.",
     "Tête du talus palpable en médial, non palpable en latéral."},
    {64740, "Courbe sous la malléole droite ou convexe.", "Courbes de même profondeur au-dessus et au-dessous.",
     "Courbe sous la malléole nettement plus creuse que celle du dessus."},
    {64741, "Calcanéus en inversion de plus de 5°.", "Calcanéus vertical.", "Calcanéus en éversion de plus de 5°."},
    {64742, "Région talo-naviculaire nettement creuse.", "Région plane.", "Région talo-naviculaire nettement bombée."},
    {64743, "Arche haute, angulée vers l'arrière.", "Arche normale, courbe régulière.",
     "Arche très basse, aplatie en son milieu."},
    {64744, "Orteils latéraux invisibles, orteils médiaux bien visibles.", "Orteils médiaux et latéraux également visibles.",
     "Orteils médiaux invisibles, orteils latéraux bien visibles."},
}};

// The classes leave no gap over the possible totals of -12 to +12: six criteria at +1 give +6,
// which falls in the second line, and a total of -5 already falls in the last.
constexpr const char* kReferences[] = {"Normal = 0 à +5", "En pronation = +6 à +9", "Hautement en pronation >= 10",
                                       "En supination = -1 à -4", "Hautement en supination =< -5"};

} // namespace

bool WriteFpiManual(const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The guide is built under a temporary name, so a failure while drawing leaves an earlier
    // guide at the final name untouched.
    const QString part = file + ".part";
    {
        // The writer is declared before the painter, so the painter is destroyed first. The
        // enclosing block ends both before the rename, because an open file cannot be renamed on
        // Windows.
        QPdfWriter pdf(part);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // Every pixel measure below assumes 150 dots per inch; at another resolution the boxes
        // would no longer match the fonts, which are sized in points.
        pdf.setResolution(150);
        pdf.setTitle(QStringLiteral("Foot Posture Index - guide de cotation"));
        QPainter p;
        if (!p.begin(&pdf))
            return false;
        const int width = pdf.width();
        // The three fonts are copied from the painter's initial font before any setFont, so the
        // title's size and weight do not carry over into the others.
        QFont title = p.font();
        title.setPointSize(16);
        title.setBold(true);
        QFont heading = p.font();
        heading.setPointSize(12);
        heading.setBold(true);
        QFont body = p.font();
        body.setPointSize(10);
        int y = 0;
        p.setFont(title);
        p.drawText(QRect(0, y, width, 60), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Foot Posture Index (FPI-6) : guide de cotation"));
        y += 70;
        p.setFont(body);
        const QString intro = QStringLiteral(
            "Le patient se tient debout, en appui bipodal, dans sa position relâchée. Chaque critère est coté de -2 "
            "(supination) à +2 (pronation) pour chaque pied ; le total d'un pied va de -12 à +12.");
        // The wrapped height depends on the font, so it is measured with the body font already
        // set, and the next block starts 30 below the measured box.
        const QRect introBox = p.boundingRect(QRect(0, y, width, 400), Qt::TextWordWrap, intro);
        p.drawText(introBox, Qt::TextWordWrap, intro);
        y = introBox.bottom() + 30;
        const int pictureSide = 220;
        for (std::size_t n = 0; n < kCriteria.size(); ++n) {
            const Criterion& c = kCriteria[n];
            // A criterion is kept whole: when its picture and a margin no longer fit under y, the
            // block starts a new page instead of being cut.
            if (y + pictureSide + 40 > pdf.height()) {
                pdf.newPage();
                y = 0;
            }
            p.setFont(heading);
            // The number is put in first and the catalogue text second, so a percent sign in the
            // name is not taken for a placeholder.
            p.drawText(QRect(0, y, width, 40), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("%1. %2").arg(n + 1).arg(Msg(c.message)));
            y += 45;
            // The array order gives both the printed number and the picture name, fpi_1 to fpi_6,
            // so reordering the table also changes which picture goes with which text.
            const QImage picture = OurPicture(QStringLiteral("fpi_%1").arg(n + 1), QSize(pictureSide, pictureSide));
            if (!picture.isNull())
                p.drawImage(QRect(0, y, pictureSide, pictureSide), picture);
            p.setFont(body);
            const QString scores = QStringLiteral("-2 : %1\n0 : %2\n+2 : %3\n-1 et +1 : entre les deux.")
                                       .arg(QString::fromUtf8(c.minus2), QString::fromUtf8(c.zero),
                                            QString::fromUtf8(c.plus2));
            // The text column starts at 250, the 220 of the picture plus a gap of 30, and stays
            // there when the picture is missing, so the blocks remain aligned.
            p.drawText(QRect(pictureSide + 30, y, width - pictureSide - 30, pictureSide), Qt::TextWordWrap, scores);
            y += pictureSide + 30;
        }
        // The reference block needs 45 for its heading and 5 lines of 36, that is 225, so 250 free
        // pixels keep it on one page. A sixth line would need a larger reserve.
        if (y + 250 > pdf.height()) {
            pdf.newPage();
            y = 0;
        }
        p.setFont(heading);
        p.drawText(QRect(0, y, width, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Valeurs de références"));
        y += 45;
        p.setFont(body);
        for (const char* line : kReferences) {
            p.drawText(QRect(0, y, width, 36), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(line));
            y += 36;
        }
        if (!p.end())
            return false;
    }
    // QFile::rename does not overwrite an existing file, so the old guide has to go first. The
    // result is ignored because on a first run there is nothing to remove.
    QFile::remove(file);
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace norv::app
