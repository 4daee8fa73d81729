/*
 * Turns the bytes of coupling files into patient commands, and text back into bytes for the way
 * out. A file is decoded first, then read either by line position, as a series of records, or by
 * section and key, as a single patient. Both readers pass their numbers through the same range
 * checks, where an implausible value becomes 0, meaning unknown. They differ on a number that does
 * not parse: the record reader stops there, while the key reader takes it as 0. No state is kept
 * between calls.
 */
#include "app/exchange/couplingcommand.h"

#include "app/core/define.h"
#include "app/core/textfloat.h"

#include <QHash>
#include <cerrno>
#include <cmath>
#include <limits>
#include <iconv.h>

namespace norv::app {

namespace {

// Converts with iconv; false on any byte the source character set does not define.
bool convert(const QByteArray& bytes, const char* from, QString& out)
{
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == iconv_t(-1))
        return false;
    // A UTF-8 character takes at most four bytes, so four per input byte cannot run out of room.
    QByteArray result(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.constData());
    std::size_t inLeft = std::size_t(bytes.size());
    char* dst = result.data();
    std::size_t outLeft = std::size_t(result.size());
    const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    // Invalid and cut-off sequences both end here, and `out` keeps its former value.
    if (rc == std::size_t(-1))
        return false;
    // outLeft counts the unused bytes at the end, which would otherwise become null characters in
    // the text.
    result.truncate(result.size() - int(outLeft));
    out = QString::fromUtf8(result);
    return true;
}

// A number outside the 16-bit range (or not a number) is unknown, never wrapped.
std::int16_t rounded(float value)
{
    // Under the default rounding mode a half goes to the even neighbour: 172.5 gives 172. A value
    // such as 40000 is out of range and gives 0.
    const float r = std::nearbyint(value);
    return std::isfinite(r) && r >= float(std::numeric_limits<std::int16_t>::min()) &&
                   r <= float(std::numeric_limits<std::int16_t>::max())
               ? std::int16_t(r)
               : std::int16_t(0);
}

// A weight or shoe size that is not a finite, plausible number is unknown (0), never stored.
float measured(float value)
{
    // Both limits are allowed; -3 and 1200 give 0.
    return std::isfinite(value) && value >= 0 && value <= 1000 ? value : 0.0f;
}

// The first format that yields a valid date wins. The three fixed ones put the day first, so
// "3.4.1980" is 3 April. The result is always a valid date, kNoDate at worst.
QDate shortDate(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& format : {ShortDateFormat, QString("d/M/yyyy"), QString("d.M.yyyy"), QString("d-M-yyyy")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return kNoDate;
}

// Lets a short record be read at fixed positions: a line it lacks is an empty text.
QString line(const QStringList& lines, int i) { return i < lines.size() ? lines[i] : QString(); }

} // namespace

QString DecodeCouplingText(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QString text;
    // The order matters: Windows-1252 accepts nearly any bytes and would turn a UTF-8 "é" into
    // "Ã©" if tried first.
    if (convert(b, "UTF-8", text) || convert(b, "WINDOWS-1252", text))
        return text;
    // Latin-1 gives every byte a character, so decoding cannot fail, even on a byte such as 0x81
    // that Windows-1252 leaves undefined.
    return QString::fromLatin1(b);
}

QByteArray EncodeCouplingText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("WINDOWS-1252//TRANSLIT", "UTF-8");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    QByteArray out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char* dst = out.data();
    std::size_t outLeft = std::size_t(out.size());
    // iconv stops at a character it cannot convert, with the pointers and counts moved past what
    // was done, so each round resumes right there.
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != std::size_t(-1))
            break;
        // Only an unconvertible character is worth another round; any other error ends the loop
        // and keeps what was converted so far.
        if (errno != EILSEQ || outLeft == 0)
            break;
        // A character without even a nearest letter: one "?" for the whole character.
        int skip = 1;
        // Continuation bytes have the form 10xxxxxx. For a four-byte character `skip` reaches 4,
        // so one "?" replaces it instead of four.
        while (skip < int(inLeft) && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
            ++skip;
        in += skip;
        inLeft -= std::size_t(skip);
        *dst++ = '?';
        --outLeft;
    }
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

float ParseDecimal(const QString& text) { return TextToFloat(text.trimmed()); }

TExchangeRead ParseExchangeRecords(QStringList lines)
{
    TExchangeRead read;
    while (!lines.isEmpty()) {
        const int hash = lines.indexOf("#");
        // The last record may lack its closing "#"; it then runs to the end of the lines.
        const int n = hash < 0 ? int(lines.size()) : hash;
        const QStringList rec = lines.mid(0, n);
        // Records of 8 to 15 lines are neither short nor long: not taken.
        const bool isLong = n >= 16;
        if (n == 0 || (n >= 8 && !isLong))
            break;
        const QString letter = rec[0];
        // An unknown letter ends the reading, and this record with all after it goes to `rest`.
        if (letter.isEmpty() || !QString("AMSR").contains(letter[0]))
            break;
        TCommand c;
        if (isLong) {
            bool ok = false;
            c.RecordNumber = rec[15].trimmed().toInt(&ok);
            if (!ok) {
                // One bad record number voids the whole read, including the commands already
                // taken.
                read.commands.clear();
                read.rest.clear();
                read.error = QString("ligne 15 non entière : \"%1\"").arg(rec[15]);
                return read;
            }
        }
        try {
            c.Command = letter[0].toLatin1();
            c.LastName = line(rec, 1).toUpper();
            c.FirstName = line(rec, 2);
            c.BirthDate = shortDate(line(rec, 3));
            c.Sex = rounded(ParseDecimal(line(rec, 4)));
            c.Weight = measured(ParseDecimal(line(rec, 5)));
            if (c.Weight == 0)
                c.Weight = 1;
            c.Height = rounded(ParseDecimal(line(rec, 6)));
            if (isLong) {
                c.ShoeSize = measured(ParseDecimal(rec[7]));
                c.Address = rec[8];
                c.City = rec[9];
                c.Postcode = rec[10];
                c.Phone = rec[11];
                c.Mobile = rec[12];
                c.Mail = rec[13];
                c.NoteText = rec[14];
            }
            // A record of 16 lines has no index 16, so its birth place stays empty.
            if (n == 17)
                c.BirthPlace = rec[16];
        } catch (const ConvertError&) {
            // Leaves before the command is added, so a half-filled one is never returned and its
            // lines stay in `rest`.
            break;
        }
        read.commands << c;
        // Removes the record and its "#". Without a closing "#", 7 lines would ask for 8, so the
        // count is capped.
        lines.erase(lines.begin(), lines.begin() + std::min<qsizetype>(lines.size(), n + 1));
    }
    read.rest = lines;
    return read;
}

bool ReadCouplageIni(const QString& text, TCommand& c)
{
    // Sections and keys match without regard to case, as profile files do.
    QHash<QString, QString> values;
    QString section;
    for (QString l : text.split('\n')) {
        // Also drops the carriage return left by splitting at the line feed.
        l = l.trimmed();
        if (l.startsWith('[') && l.endsWith(']')) {
            section = l.mid(1, l.size() - 2).trimmed().toLower();
            continue;
        }
        const int eq = int(l.indexOf('='));
        // Lines with no key before "=", or standing ahead of the first section, are ignored.
        if (eq > 0 && !section.isEmpty()) {
            const QString key = section + '/' + l.left(eq).trimmed().toLower();
            // The first of two equal keys wins. "Nom=X" under "[PATIENT]" is stored as
            // "patient/nom".
            if (!values.contains(key))
                values.insert(key, l.mid(eq + 1));
        }
    }
    // Looks for a key, not a heading: an empty patient section counts as none, and `c` is then
    // left untouched.
    const bool hasPatient = std::any_of(values.keyBegin(), values.keyEnd(),
                                        [](const QString& k) { return k.startsWith("patient/"); });
    if (!hasPatient)
        return false;
    auto get = [&](const char* s, const char* k) { return values.value(QString(s).toLower() + '/' + QString(k).toLower()); };
    auto decimal = [&](const char* s, const char* k) {
        try {
            return ParseDecimal(get(s, k));
        } catch (const ConvertError&) {
            return 0.0f;
        }
    };
    // Clears whatever the caller's command held, so fields without a key get their defaults.
    c = TCommand{};
    c.Command = 'A';
    bool ok = false;
    c.UniqueKey = get("Patient", "CleUnique").trimmed().toInt(&ok);
    if (!ok)
        c.UniqueKey = 0;
    c.LastName = get("Patient", "Nom").toUpper();
    c.FirstName = get("Patient", "Prenom");
    c.Sex = rounded(decimal("Patient", "Sexe"));
    const QString birth = get("Patient", "DateNaissance").trimmed();
    // Year, month, day without separators: "19800415" is 15 April 1980. Eight characters that form
    // no date give 3 March 1993; any other length, a missing date included, gives 2 February 1992.
    if (birth.size() == 8) {
        const QDate d(birth.mid(0, 4).toInt(), birth.mid(4, 2).toInt(), birth.mid(6, 2).toInt());
        // toInt accepts a sign, so "+980" would pass as a year without this check.
        bool digits = std::all_of(birth.begin(), birth.end(), [](QChar ch) { return ch.isDigit(); });
        c.BirthDate = digits && d.isValid() ? d : QDate(1993, 3, 3);
    } else {
        c.BirthDate = QDate(1992, 2, 2);
    }
    c.Weight = measured(decimal("DossierMedical", "Poids"));
    c.Height = rounded(decimal("DossierMedical", "Taille"));
    c.ShoeSize = measured(decimal("DossierMedical", "Pointure"));
    c.Address = get("Patient", "Adr1") + " " + get("Patient", "Adr2");
    c.Postcode = get("Patient", "CP");
    c.City = get("Patient", "Ville");
    c.Phone = get("Patient", "Tel1");
    c.Mobile = get("Patient", "Tel3");
    c.Mail = get("Patient", "Email");
    // An INI value fits on one line, so "##" stands for a line break in the note.
    c.NoteText = get("Patient", "Remarque").replace("##", "\r\n");
    c.BirthPlace = get("Patient", "LieuNaissance");
    return true;
}

} // namespace norv::app
