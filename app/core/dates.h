#pragma once
// Ages, the process's short-date format, and dates written day first by coupled programs.
#include <QDate>
#include <QString>
#include <cstdint>

namespace norv::app {

// Whole years from `birth` to `today`.
std::int16_t AgeFromBirthDate(const QDate& birth, const QDate& today = QDate::currentDate());

// Sets `ShortDateFormat` from the user's format (month first or day first), else from the settings
// key Main/ShortDate (default month first).
void SetupShortDate(const QString& userFormat);
void SetupShortDate();

// Reads "dd/mm/yyyy" (day in characters 1-2, month 4-5, year 7-10) through `SavedShortDate`.
// 1 with the date set; -1 when it cannot be read (nothing set).
int DayFirstTextToDate(const QString& text, QDate& date);

// A date format of the original's notation ("mm/dd/yyyy") in Qt's ("MM/dd/yyyy").
QString QtDateFormat(const QString& format);

} // namespace norv::app
