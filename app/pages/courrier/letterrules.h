#pragma once
// The letter editor's rules, apart from its widgets: the proposed file name, the size of an inserted
// picture, the ruler's indents and the texts of the merge fields.
#include "app/data/letterdata.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

namespace norv::app {

// The name the save dialog proposes: the open letter's, else NOM_PRENOM_nnn with nnn the patient's
// letter count + 1; blanks become "_", and so do separators, so the name stays in its folder.
QString ProposedLetterName(const QString& openName, const QString& nom, const QString& prenom, int letterCount);

// The picture's size within the maximum, its shape kept (integer arithmetic, width first).
QSize ScaledPictureSize(QSize picture, QSize maximum);

// The ruler, positions in pixels and indents in points (1 point = 4/3 pixel, truncated).
constexpr int kRulerMinLeft = 2;
constexpr int kRulerMaxRight = 745;
constexpr int kRulerStoredMaxRight = 675;
int RulerFirstIndent(int firstLeft, int dragOffset);
// The indent of the lines after the first, from the first line's.
int RulerLeftIndent(int leftLeft, int dragOffset, int firstIndent);
int RulerRightIndent(int rulerWidth, int dragOffset, int rightLeft);

// The text of merge field 1 to 13 (14, the letterhead, is several paragraphs: LetterheadLines).
QString MergeFieldText(int code, const LetterFacts& facts, const QString& unitHeight, const QString& unitWeight,
                       const QDate& today, const QString& dateFormat);

// The letterhead's paragraphs: the practice name, address on one line, telephone, e-mail, web.
QStringList LetterheadLines(const QString& name, const QString& address, const QString& tel, const QString& mail,
                            const QString& web);

} // namespace norv::app
