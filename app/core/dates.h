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

// A date as a user types it: day, month and year in the order of `shortFormat`, separated by "/",
// ".", "-" or blanks, day and month of one or two digits, the year of two digits (within the 80
// years before and the 20 after `today`) or four; or an ISO date. Invalid when it does not read.
QDate ReadUserDate(const QString& text, const QString& shortFormat, const QDate& today = QDate::currentDate());

// A date format of the original's notation ("mm/dd/yyyy") in Qt's ("MM/dd/yyyy").
QString QtDateFormat(const QString& format);

} // namespace norv::app
