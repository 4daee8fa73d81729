#pragma once
// Spreadsheet workbooks (.xlsx) written directly, with no office program: a new workbook, or new
// and changed cells merged into the sheets of a workbook the user already has. Sheets are filled
// cell by cell (text or number; a cell left unset stays as it was) and the file is written beside
// its name and renamed into place, so a failed write leaves no half file and the user's workbook as
// it was.
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace norv::app {

struct TCell {
    enum Kind { Empty, Text, Number };
    Kind kind = Empty;
    QString text;
    double number = 0;

    static TCell Of(const QString& t) { return {Text, t, 0}; }
    static TCell Of(double n) { return {Number, {}, n}; }
    // A text that reads as a plain decimal number and writes back the same (no leading zeros, no
    // blanks) becomes that number; any other text stays text.
    static TCell Auto(const QString& t);
    bool IsEmpty() const { return kind == Empty || (kind == Text && text.isEmpty()); }
    QString Display() const;
};

// One worksheet: the cells already in the file (read only) and those this export sets. Rows and
// columns count from 1.
class TSheet {
public:
    explicit TSheet(QString name) : name_(std::move(name)) {}
    const QString& Name() const { return name_; }

    void Set(int row, int column, const TCell& cell);
    void SetText(int row, int column, const QString& text) { Set(row, column, TCell::Of(text)); }
    void SetNumber(int row, int column, double value) { Set(row, column, TCell::Of(value)); }
    // A tab-separated block (rows by CR or LF), its top-left cell at (row, column); numbers become
    // numbers (TCell::Auto), empty fields set nothing.
    void PasteBlock(int row, int column, const QString& block);
    void SetColumnWidth(int column, double width) { widths_[column] = width; }

    // What the cell holds now: set by this export, else read from the file.
    TCell Value(int row, int column) const;
    bool IsEmpty(int row, int column) const { return Value(row, column).IsEmpty(); }

    using Key = std::pair<int, int>; // row, column
    const std::map<Key, TCell>& Changes() const { return changes_; }
    const std::map<int, double>& Widths() const { return widths_; }
    std::map<Key, TCell>& Existing() { return existing_; }
    bool IsNew() const { return isNew_; }
    void MarkNew() { isNew_ = true; }

private:
    QString name_;
    std::map<Key, TCell> changes_, existing_;
    std::map<int, double> widths_;
    bool isNew_ = false;
};

// Progress of a write: (done, total); false cancels.
using TProgress = std::function<bool(int done, int total)>;

class TWorkbook {
public:
    // A new, empty workbook to be written to `path`.
    static std::unique_ptr<TWorkbook> New(const QString& path);
    // An existing workbook; null with `error` (French) when it cannot be read as one.
    static std::unique_ptr<TWorkbook> Open(const QString& path, QString& error);
    ~TWorkbook();

    const QString& Path() const { return path_; }
    bool IsExisting() const { return existing_; }
    QStringList SheetNames() const;
    // The next sheet of a new workbook, named `name`.
    TSheet& AddSheet(const QString& name);
    // The worksheet whose name equals `name` (as the spreadsheet compares them, regardless of
    // case), else a new one after the last.
    TSheet& FindOrAddSheet(const QString& name);

    // Writes the file; false with `error` (French) on failure or cancel, the target untouched.
    bool Save(QString& error, const TProgress& progress = {});

    // A sheet name the spreadsheet accepts: forbidden characters replaced, at most 31 characters.
    static QString ValidSheetName(const QString& name);

    struct Parts; // the package of an existing workbook

private:
    TWorkbook() = default;
    bool saveNew(QString& error, const TProgress& progress);
    bool saveExisting(QString& error, const TProgress& progress);

    QString path_;
    bool existing_ = false;
    std::vector<std::unique_ptr<TSheet>> sheets_;
    std::unique_ptr<Parts> parts_;
};

// The text libraries and spreadsheets write for a number: the shortest decimal that reads back the
// same, with a point.
QString ShortestNumber(double value);

} // namespace norv::app
