/*
 * Computes ages and reads dates typed by users or written by coupled programs. SetupShortDate
 * fills the shared ShortDateFormat, while DayFirstTextToDate works from SavedShortDate, which must
 * be set before it is called. ReadUserDate takes its format and reference day from the caller.
 * Unreadable text is reported by an invalid QDate or by -1.
 */
#include "app/core/dates.h"

#include "app/core/applog.h"
#include "app/core/define.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace norv::app {

std::int16_t AgeFromBirthDate(const QDate& birth, const QDate& today)
{
    int age = today.year() - birth.year();
    // The birthday has not come yet this year: for a birth on 20 June 2000, the difference of 24
    // on 10 June 2024 becomes 23.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --age;
    return std::int16_t(age);
}

QString QtDateFormat(const QString& format)
{
    QString f = format;
    // Qt reads 'm' as minutes and 'M' as months, so only that letter changes.
    for (QChar& c : f)
        if (c == 'm')
            c = 'M';
    return f;
}

QDate ReadUserDate(const QString& text, const QString& shortFormat, const QDate& today)
{
    const QString t = text.trimmed();
    // ISO is tried first: under a day-first format, "2024-03-05" would take 2024 as the day and be
    // refused.
    if (const QDate iso = QDate::fromString(t, Qt::ISODate); iso.isValid())
        return iso;
    static const QRegularExpression form(QStringLiteral("^(\\d{1,4})[/.\\- ]+(\\d{1,2})[/.\\- ]+(\\d{1,4})$"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch())
        return {};
    QString order; // the fields' letters in the format's order: "dmy", "mdy" or "ymd"
    for (const QChar c : shortFormat.toLower())
        if ((c == 'd' || c == 'm' || c == 'y') && !order.contains(c))
            order += c;
    if (order.size() != 3)
        order = QStringLiteral("dmy");
    int day = 0, month = 0, year = 0;
    QString yearText;
    for (int i = 0; i < 3; ++i) {
        const QString part = m.captured(i + 1);
        switch (order.at(i).unicode()) {
        // More than two digits give 0, which makes the final QDate invalid.
        case 'd': day = part.size() <= 2 ? part.toInt() : 0; break;
        case 'm': month = part.size() <= 2 ? part.toInt() : 0; break;
        default: yearText = part; break;
        }
    }
    if (yearText.size() == 2) {
        // With today in 2024, "44" stays 2044 and "45" becomes 1945; in 2090, "05" gives 2005,
        // more than eighty years back, and becomes 2105.
        year = today.year() / 100 * 100 + yearText.toInt();
        if (year > today.year() + 20)
            year -= 100;
        else if (year <= today.year() - 80)
            year += 100;
    } else if (yearText.size() == 4) {
        year = yearText.toInt();
    } else {
        return {};
    }
    return QDate(year, month, day);
}

void SetupShortDate(const QString& userFormat)
{
    if (userFormat.isEmpty())
        return;
    const QChar first = userFormat.at(0).toLower();
    if (first == 'm') {
        ShortDateFormat = "MM/dd/yyyy";
    } else if (first == 'd') {
        ShortDateFormat = "dd/MM/yyyy";
    } else {
        // A year-first user format lands here too and gives way to the settings key.
        const QString path = SettingsPath();
        const QString f = QFileInfo::exists(path) ? IniFile(path).readString("Main", "ShortDate", "mm/dd/yyyy")
                                                  : QString("mm/dd/yyyy");
        ShortDateFormat = QtDateFormat(f);
    }
}

void SetupShortDate() { SetupShortDate(os::shortDateFormat()); }

int DayFirstTextToDate(const QString& text, QDate& date)
{
    const QString format = SavedShortDate;
    QChar separator;
    for (const QChar c : format)
        if (!c.isLetter()) {
            separator = c;
            break;
        }
    if (separator.isNull()) {
        WriteLog("erreur : date separator n'est pas dans la date à traiter");
        return -1;
    }
    const QStringList parts = format.split(separator);
    if (parts.size() != 3)
        return -1;
    const QChar order = format.at(0).toLower();
    int dayPart = 0, monthPart = 1, yearPart = 2;
    if (order == 'm')
        monthPart = 0, dayPart = 1;
    else if (order != 'd')
        yearPart = 0, monthPart = 1, dayPart = 2;

    bool okDay = false, okMonth = false, okYear = false;
    const int day = text.mid(0, 2).toInt(&okDay);
    const int month = text.mid(3, 2).toInt(&okMonth);
    // With a two-letter year in the format, "05/03/2024" yields "24", so that the text matches the
    // format when it is parsed below.
    const QString year = parts[yearPart].size() == 4 ? text.mid(6, 4) : text.mid(8, 2);
    year.toInt(&okYear);
    if (!okDay || !okMonth || !okYear)
        return -1;
    auto written = [](int value, const QString& part) {
        return part.size() == 2 ? QString::asprintf("%.2d", value) : QString::number(value);
    };
    // The pieces are put back in the saved format's order for fromString: with "MM/dd/yyyy",
    // "05/03/2024" becomes "03/05/2024", the 5th of March.
    QStringList joined(3);
    joined[dayPart] = written(day, parts[dayPart]);
    joined[monthPart] = written(month, parts[monthPart]);
    joined[yearPart] = year;
    const QDate d = QDate::fromString(joined.join(separator), format);
    if (!d.isValid())
        return -1;
    date = d;
    return 1;
}

} // namespace norv::app
