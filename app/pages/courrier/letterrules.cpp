/*
 * Holds the letter editor's calculations as plain functions that keep no state: values come in, a
 * name, size, indent or text goes out. The ruler functions share one pixel-to-point conversion,
 * and the left indent needs the first line's result beforehand.
 */
#include "app/pages/courrier/letterrules.h"

#include <cmath>

namespace norv::app {

QString ProposedLetterName(const QString& openName, const QString& nom, const QString& prenom, int letterCount)
{
    // With a letter count of 4 the name becomes NOM_PRENOM_005; an open letter's name also goes
    // through the replacement below.
    QString name = !openName.isEmpty()
                       ? openName
                       : QStringLiteral("%1_%2_%3").arg(nom, prenom).arg(letterCount + 1, 3, 10, QLatin1Char('0'));
    for (QChar& c : name)
        if (c.isSpace() || c == '/' || c == '\\')
            c = '_';
    return name;
}

QSize ScaledPictureSize(QSize picture, QSize maximum)
{
    int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0)
        return {};
    if (maximum.width() < w) {
        h = maximum.width() * h / w;
        w = maximum.width();
    }
    // Tests the height already reduced above, but takes the width from the original proportions so
    // that rounding does not add up: 800x600 within 400x200 becomes 400x300, then 266x200. A
    // smaller picture is never enlarged.
    if (maximum.height() < h) {
        w = maximum.height() * picture.width() / picture.height();
        h = maximum.height();
    }
    return {w, h};
}

namespace {
int points(double pixels) { return int(std::trunc(pixels / (4.0 / 3.0))); }
} // namespace

int RulerFirstIndent(int firstLeft, int dragOffset) { return points(firstLeft + dragOffset - 6); }

// Relative to the first line, so negative when the other lines start further left: position 26
// without offset gives 15 points, and a first indent of 30 makes it -15.
int RulerLeftIndent(int leftLeft, int dragOffset, int firstIndent) { return points(leftLeft + dragOffset - 6) - firstIndent; }

int RulerRightIndent(int rulerWidth, int dragOffset, int rightLeft) { return points(rulerWidth + dragOffset - rightLeft - 2) - 12; }

QString MergeFieldText(int code, const LetterFacts& f, const QString& unitHeight, const QString& unitWeight,
                       const QDate& today, const QString& dateFormat)
{
    switch (code) {
    case 1: return today.toString(dateFormat);
    case 2: return f.prenom + ' ' + f.nom;
    case 3: return f.birth;
    case 4: return f.adresse + ' ' + f.cp + ' ' + f.ville;
    case 5: return f.taille + ' ' + unitHeight;
    case 6: return f.poids + ' ' + unitWeight;
    case 7: return f.pointure;
    case 8: return f.prescriptionDate;
    case 9: return f.presNom.isEmpty() && f.presPrenom.isEmpty() ? QString() : f.presPrenom + ' ' + f.presNom;
    // Both prescriber fields depend on the names alone; an address without any name is left out.
    case 10:
        return f.presNom.isEmpty() && f.presPrenom.isEmpty() ? QString()
                                                             : f.presAdresse + ' ' + f.presCp + ' ' + f.presVille;
    case 11: return f.patientNote;
    case 12: return f.examNote;
    case 13: return f.mesureNote;
    default: return {};
    }
}

QStringList LetterheadLines(const QString& name, const QString& address, const QString& tel, const QString& mail,
                            const QString& web)
{
    QString oneLine = address;
    // Pairs go first; replacing "\n" before them would leave stray "\r" characters in the line.
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    oneLine.replace('\n', ' ');
    return {name, oneLine, tel, mail, web};
}

} // namespace norv::app
