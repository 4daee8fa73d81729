#pragma once
// The incoming coupling files of practice programs: "EXCHANGE.TXT" records and "COUPLAGE.INI", read
// into patient commands. Nothing here touches the database.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace norv::app {

struct TCommand {
    std::uint8_t Done = 0;
    char Command = 'A'; // 'A', 'M', 'S' or 'R'
    std::int32_t UniqueKey = 0;
    QString LastName, FirstName;
    std::int16_t Sex = 0; // 1 male, 2 female, other unknown
    QDate BirthDate;
    float Weight = 0;
    std::int16_t Height = 0;
    float ShoeSize = 0;
    QString Address, City, Postcode, Phone, Mobile, Mail, NoteText;
    QString BirthPlace;
    std::int32_t RecordNumber = 0;
};
using TCommandList = QList<TCommand>;

// The date an unreadable birth date of "EXCHANGE.TXT" becomes (day 0 of the original's calendar).
inline const QDate kNoDate{1899, 12, 30};

// The text of a coupling file: UTF-8 when it is valid UTF-8 (a leading mark dropped), else the
// Western code page (Windows-1252).
QString DecodeCouplingText(const QByteArray& bytes);

// A text for the practice programs, in the Western code page (Windows-1252); a character the code
// page lacks is written as its nearest letter, or "?".
QByteArray EncodeCouplingText(const QString& text);

// A number with a point or a comma; 0 for a blank text. Throws ConvertError when it does not read.
float ParseDecimal(const QString& text);

// What the records of an "EXCHANGE.TXT" gave.
struct TExchangeRead {
    TCommandList commands; // the records taken, in order
    QStringList rest;      // the lines from the first record not taken on (empty when all were)
    QString error;         // set when a long record's line 15 is not an integer: nothing applies
};
TExchangeRead ParseExchangeRecords(QStringList lines);

// The one "A" command of a "COUPLAGE.INI" text; false when the text holds no patient section.
bool ReadCouplageIni(const QString& text, TCommand& command);

} // namespace norv::app
