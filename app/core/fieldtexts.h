#pragma once
// Texts the reports complete while they print: units behind stored values, ages, the sex word,
// names that vanish without their key, page counters. Pure: "today" and the units are given.
#include <QDate>
#include <QString>

namespace norv::app {

// text + " " + unit (a height or a weight).
QString WithUnit(const QString& text, const QString& unit);

// The age label: empty for the unknown birth date (01/01/1900) or none; "# ans" below 5 or above
// 100 years (a birth date in the future included); else the age and "ans".
QString AgeLabel(const QDate& birth, const QDate& today);

// The patient list's age: years only, this year minus the birth year.
QString ListAgeLabel(const QDate& birth, const QDate& today);

// "Masculin" for "M" in either case, "Féminin" for anything else.
QString SexWord(const QString& code);

// Empty when the key is 0 (no prescriber, pathology or profession chosen), else the text.
QString KeyedName(qint64 key, const QString& text);

// "Page" + " " + the page number.
QString PageLabel(int page);

// Title of the real-size prints.
QString RealSizeTitle(const QString& mainCaption, const QString& shoeCaption, const QString& shoeSize);

// The footer of the measurement reports for the installation's brand: the publisher's name for the
// default brand, one blank for the others.
QString FooterText(int brand);

} // namespace norv::app
