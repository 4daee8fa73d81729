#pragma once
// Profile (.INI) files with the semantics the settings code expects of them: sections and keys
// match without regard to case, integers read as the profile API of the original platform reads
// them, values come back raw, and every other line (comments, blank lines, unknown keys) survives
// a write. Each write saves the file at once, atomically, as the profile functions did.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace norv {

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    double readFloat(const QString& section, const QString& key, double def) const;
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    QStringList sectionNames() const;
    QStringList keys(const QString& section) const;

    // Each returns false when the file could not be written; the value is kept in memory anyway.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool deleteKey(const QString& section, const QString& key);
    bool eraseSection(const QString& section);

    // Keeps the following writes in memory until flush(), for many keys written together: each
    // write would otherwise rewrite the whole file.
    void deferSaves() { deferred_ = true; }
    // Writes what was deferred, once, and ends the deferral; false when the file could not be written.
    bool flush();

    // Re-reads the file; a missing file reads as empty.
    void reload();

    // The integer conversion of a profile value: optional sign, decimal or hexadecimal ("0x", "$");
    // anything else gives the default.
    static int toInteger(const QString& raw, int def);

private:
    struct Line {
        QString text;     // the line as written
        QString section;  // section of a header line, else empty
        QString key;      // key of a key line, else empty
    };
    int findSection(const QString& section) const;
    void indexSections();
    // Line indices from `from` on moved by `by` (an insertion or removal there).
    void shiftSections(int from, int by);
    int findKey(const QString& section, const QString& key) const;
    bool save();

    QString path_;
    std::vector<Line> lines_;
    // The first header line of each section by case-folded name: a file of thousands of sections
    // is read and written without a scan per key.
    QHash<QString, int> sections_;
    bool deferred_ = false;
    bool dirty_ = false;
};

} // namespace norv
