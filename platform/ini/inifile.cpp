/*
 * Keeps an INI file in memory as its list of text lines and answers lookups and edits from that
 * list. Loading tags the lines: a header has a section and no key, a key line has a key, and
 * anything else has neither, so it is written back untouched. A hash gives the position of each
 * section's first header, and lookups scan from there to the next header. Edits that move lines
 * must keep those positions right before the next lookup. They end in save(), which rewrites the
 * whole file or, while saves are deferred, just marks it as changed until flush().
 */
#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace norv {

namespace {
QString stripValue(const QString& raw)
{
    // The profile API drops surrounding blanks and one pair of surrounding quotes.
    QString v = raw.trimmed();
    // The size test keeps a lone quote from counting as both ends. Mismatched quotes stay, and
    // blanks inside the quotes survive because trimming came first.
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        v = v.mid(1, v.size() - 2);
    return v;
}
} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) { reload(); }

bool IniFile::exists() const { return QFileInfo::exists(path_); }

void IniFile::reload()
{
    lines_.clear();
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray all = f.readAll();
    QString text = QString::fromUtf8(all);
    // A leading byte order mark is removed so that it does not become part of the first line;
    // save() does not write it back.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList raw = text.split('\n');
    QString current;
    for (int i = 0; i < raw.size(); ++i) {
        QString l = raw[i];
        // The carriage return is not kept, so a file with CRLF line ends is saved with LF.
        if (l.endsWith('\r'))
            l.chop(1);
        // Splitting "a\nb\n" gives "a", "b" and an empty piece. Keeping that piece would add a
        // blank line at every load and save.
        if (i == raw.size() - 1 && l.isEmpty())
            break; // the final line end
        Line line{l, {}, {}};
        const QString t = l.trimmed();
        if (t.startsWith('[')) {
            const int close = t.indexOf(']');
            // A line that opens a bracket without closing it is kept as plain text, and the
            // current section goes on.
            if (close > 0) {
                current = t.mid(1, close - 1).trimmed();
                line.section = current;
            }
        } else if (!t.isEmpty() && !t.startsWith(';')) {
            const int eq = l.indexOf('=');
            if (eq > 0)
                line.key = l.left(eq).trimmed();
            // A line such as " =x" has a blank key. Its section must then stay empty, or the line
            // would pass for a header.
            line.section = line.key.isEmpty() ? QString() : current;
        }
        lines_.push_back(line);
    }
    indexSections();
}

void IniFile::indexSections()
{
    sections_.clear();
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].key.isEmpty() && !lines_[i].section.isEmpty()) {
            const QString name = lines_[i].section.toCaseFolded();
            // When a header name is repeated, the first one wins, so lookups do not reach keys
            // under the later ones.
            if (!sections_.contains(name))
                sections_.insert(name, int(i));
        }
}

// Cheaper than indexSections() when a single line is added or removed, since only the stored
// positions change.
void IniFile::shiftSections(int from, int by)
{
    for (int& line : sections_)
        if (line >= from)
            line += by;
}

int IniFile::findSection(const QString& section) const
{
    const auto it = sections_.constFind(section.toCaseFolded());
    return it == sections_.constEnd() ? -1 : *it;
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    if (s < 0)
        return -1;
    for (size_t i = s + 1; i < lines_.size(); ++i) {
        if (lines_[i].key.isEmpty() && !lines_[i].section.isEmpty())
            break; // next section
        if (!lines_[i].key.isEmpty() && lines_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool IniFile::valueExists(const QString& section, const QString& key) const { return findKey(section, key) >= 0; }
bool IniFile::sectionExists(const QString& section) const { return findSection(section) >= 0; }

// Lists headers in file order with their own spelling, so a repeated section appears more than
// once.
QStringList IniFile::sectionNames() const
{
    QStringList out;
    for (const auto& l : lines_)
        if (l.key.isEmpty() && !l.section.isEmpty())
            out << l.section;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    for (size_t i = s + 1; i < lines_.size(); ++i) {
        if (lines_[i].key.isEmpty() && !lines_[i].section.isEmpty())
            break;
        if (!lines_[i].key.isEmpty())
            out << lines_[i].key;
    }
    return out;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return def;
    const QString& l = lines_[i].text;
    // Cuts at the first '=', so a value may itself contain that sign. A key with nothing after it
    // gives an empty string, not the default.
    return stripValue(l.mid(l.indexOf('=') + 1));
}

int IniFile::toInteger(const QString& raw, int def)
{
    QString s = raw.trimmed();
    bool neg = false;
    if (s.startsWith('-') || s.startsWith('+')) {
        neg = s.startsWith('-');
        s.remove(0, 1);
    }
    bool ok = false;
    qlonglong v = 0;
    if (s.startsWith("0x", Qt::CaseInsensitive))
        v = s.mid(2).toLongLong(&ok, 16);
    else if (s.startsWith('$'))
        v = s.mid(1).toLongLong(&ok, 16);
    else if (!s.isEmpty() && s[0].isDigit())
        v = s.toLongLong(&ok, 10);
    // Trailing text as in "12abc" fails the conversion and gives the default, as does anything
    // above 32 bits.
    if (!ok || v > 0xFFFFFFFFLL)
        return def;
    // "0xFFFFFFFF" becomes -1. Decimal input wraps too: "3000000000" becomes -1294967296.
    if (v > 0x7FFFFFFFLL && !neg)
        return int(quint32(v)); // hexadecimal up to 32 bits wraps as the original's conversion did
    return neg ? int(-v) : int(v);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const QString v = readString(section, key, QString());
    if (v.isEmpty())
        return def;
    return toInteger(v, def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Any nonzero integer is true; words such as "yes" are not integers and give the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const
{
    const QString v = readString(section, key, QString()).trimmed();
    bool ok = false;
    // A decimal comma is accepted, so "1,5" reads as 1.5. With a thousands separator, "1,234.5"
    // turns into "1.234.5", which does not parse and gives the default.
    const double d = QString(v).replace(',', '.').toDouble(&ok);
    return ok ? d : def;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const int k = findKey(section, key);
    if (k >= 0) {
        // The key keeps the spelling it has in the file, but blanks around '=' are lost: "Key = 1"
        // becomes "Key=2".
        lines_[k].text = lines_[k].key + "=" + value;
        return save();
    }
    int s = findSection(section);
    if (s < 0) {
        if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty())
            lines_.push_back({QString(), {}, {}});
        // The position is taken after the separating blank line is added. With three lines and the
        // last one not blank, the blank line is 3 and the header 4. Nothing follows, so no other
        // position moves.
        sections_.insert(section.toCaseFolded(), int(lines_.size()));
        lines_.push_back({"[" + section + "]", section, {}});
        lines_.push_back({key + "=" + value, section, key});
        return save();
    }
    // after the last key line of the section, before trailing blank lines and the next header
    size_t at = s + 1;
    for (size_t i = s + 1; i < lines_.size(); ++i) {
        if (lines_[i].key.isEmpty() && !lines_[i].section.isEmpty())
            break;
        // Comments count as text here, so the new key also goes below a comment that ends the
        // section. With a header at 0, a key at 1, a blank line at 2 and the next header at 3, the
        // key is inserted at 2 and that header moves to 4.
        if (!lines_[i].text.trimmed().isEmpty())
            at = i + 1;
    }
    if (at < lines_.size()) // a key added at the end, as results are written, moves no header
        shiftSections(int(at), 1);
    lines_.insert(lines_.begin() + at, {key + "=" + value, lines_[s].section, key});
    return save();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? "1" : "0");
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    // A key that does not exist counts as deleted, and the file is not rewritten.
    const int k = findKey(section, key);
    if (k < 0)
        return true;
    lines_.erase(lines_.begin() + k);
    shiftSections(k, -1);
    return save();
}

bool IniFile::eraseSection(const QString& section)
{
    const int s = findSection(section);
    if (s < 0)
        return true;
    size_t e = s + 1;
    while (e < lines_.size() && !(lines_[e].key.isEmpty() && !lines_[e].section.isEmpty()))
        ++e;
    lines_.erase(lines_.begin() + s, lines_.begin() + e);
    indexSections(); // a later header of the same name becomes the first
    return save();
}

bool IniFile::flush()
{
    // Cleared first, because save() would otherwise just set dirty_ again and write nothing.
    deferred_ = false;
    if (!dirty_)
        return true;
    dirty_ = false;
    return save();
}

bool IniFile::save()
{
    if (deferred_) {
        dirty_ = true;
        return true;
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), which also reports
    // earlier write errors. A failed save leaves the old file as it was.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const auto& l : lines_) {
        out += l.text.toUtf8();
        out += "\n";
    }
    f.write(out);
    return f.commit();
}

} // namespace norv
