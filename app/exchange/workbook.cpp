/*
 * Reads an .xlsx package into sheets of sparse cells keyed by row and column from 1, and writes
 * the changed cells back. Opening a workbook loads its cells and keeps the raw XML of the parts
 * that describe its structure. Edits then gather in each sheet as changes laid over the cells
 * read. Saving a new workbook hands those changes to libxlsxwriter. Saving an opened one copies
 * the package and merges the changes into the XML of the sheets concerned, so that formats,
 * formulas and parts the program does not model survive. Both ways write to a temporary file
 * beside the target and rename it over the target as the last step, so a failed or cancelled save
 * leaves the old file as it was.
 */
#include "app/exchange/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <xlsxwriter.h>
#include <zip.h>

namespace norv::app {

namespace {

// Relationship types are compared whole, and this one is also written for the sheets added. A
// relationship of another type, such as a chart sheet, gives no TSheet.
const QString kWorksheetType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet");
const QString kSharedStringsType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings");
// Namespace of the r:id attribute that ties a sheet element to its relationship. Reading looks the
// attribute up by this namespace, so the prefix the workbook chose does not matter.
const QString kRelationshipsNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Turns a UTF-8 literal into a QString; no translation is looked up.
QString tr(const char* text) { return QString::fromUtf8(text); }

// "A" is 1, "AA" 27.
QString columnName(int column)
{
    // There is no zero digit in column letters, hence the c - 1 at each step: 28 gives 'B' (27 %
    // 26 = 1), then c = 27 / 26 = 1 gives 'A', so "AB". Zero or a negative column gives an empty
    // name.
    QString name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

QString cellRef(int row, int column) { return columnName(column) + QString::number(row); }

// Row and column of "B12" (absolute marks allowed); {0, 0} when it is not a cell reference.
std::pair<int, int> parseRef(QStringView ref)
{
    // Letters are read as base 26 with digits 1 to 26, the reverse of columnName: "AA" is 1 * 26 +
    // 1 = 27. The pair returned has the row first, so "B12" and "$B$12" both give {12, 2}.
    int i = 0, column = 0, row = 0;
    if (i < ref.size() && ref[i] == '$')
        ++i;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (i < ref.size() && ref[i] == '$')
        ++i;
    for (; i < ref.size() && ref[i].isDigit(); ++i)
        row = row * 10 + (ref[i].unicode() - '0');
    // Anything left over, as in "B12:C14", or a missing half, as in "B" or "12", makes the whole
    // reference invalid. Callers can test for 0, since rows and columns start at 1.
    if (i != ref.size() || row == 0 || column == 0)
        return {0, 0};
    return {row, column};
}

// Characters XML 1.0 cannot carry are left out; tabs and line breaks stay.
QString xmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        // The test works on UTF-16 units, so both halves of a surrogate pair pass and characters
        // beyond the basic plane are kept.
        const ushort u = ch.unicode();
        if (u >= 0x20 || u == '\t' || u == '\n' || u == '\r')
            if (u != 0xFFFE && u != 0xFFFF)
                out += ch;
    }
    return out;
}

// For text placed by hand in an XML attribute: the double quote is escaped along with <, > and &.
// Text that goes through QXmlStreamWriter must not pass here, or it would be escaped twice.
QString escaped(const QString& text) { return xmlSafe(text).toHtmlEscaped(); }

// A cell's text: line breaks as the spreadsheet keeps them in a cell, one line feed each.
QString cellText(const QString& text)
{
    QString t = xmlSafe(text);
    // The pair goes first; replacing the lone '\r' first would turn one Windows line break into
    // two line feeds.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('\r', '\n');
    return t;
}

// Writes one cell as a c element. An empty cell writes nothing, and the merge relies on this to
// delete: the old element is skipped and nothing takes its place.
void writeCell(QXmlStreamWriter& w, int row, int column, const TCell& cell)
{
    if (cell.IsEmpty())
        return;
    w.writeStartElement(QStringLiteral("c"));
    w.writeAttribute(QStringLiteral("r"), cellRef(row, column));
    if (cell.kind == TCell::Number) {
        w.writeTextElement(QStringLiteral("v"), ShortestNumber(cell.number));
    } else {
        // The text sits in the cell itself, so the shared strings part needs no new entry and the
        // indexes held by other cells stay right.
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        w.writeStartElement(QStringLiteral("is"));
        w.writeStartElement(QStringLiteral("t"));
        // Without this attribute a reader may drop the spaces at the start and end of the text.
        w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(cellText(cell.text));
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
}

// Repeats the start tag the reader is on, attributes in their order. The attribute named by skip
// is left out so that the caller can write its own value for it; the same attribute twice would
// make the XML malformed.
void writeStart(QXmlStreamWriter& w, const QXmlStreamReader& r, const QString& skip = {})
{
    w.writeStartElement(r.qualifiedName().toString());
    for (const QXmlStreamAttribute& a : r.attributes())
        if (a.qualifiedName() != skip)
            w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
}

// Copies the token the reader is on when it is text, a comment or a processing instruction.
void copyText(const QXmlStreamReader& r, QXmlStreamWriter& w)
{
    switch (r.tokenType()) {
    case QXmlStreamReader::Characters:
        if (r.isCDATA())
            w.writeCDATA(r.text().toString());
        else
            w.writeCharacters(r.text().toString());
        break;
    case QXmlStreamReader::Comment:
        w.writeComment(r.text().toString());
        break;
    case QXmlStreamReader::ProcessingInstruction:
        w.writeProcessingInstruction(r.processingInstructionTarget().toString(),
                                     r.processingInstructionData().toString());
        break;
    default:
        break;
    }
}

// Copies the element whose start the reader is on, through its end, as it stands. True when it
// holds a formula.
bool copyElement(QXmlStreamReader& r, QXmlStreamWriter& w, bool startWritten)
{
    // With startWritten the caller has already written the start tag, with changed attributes, and
    // this copies just the content and the end tag. On return the reader stands on the element's
    // own end, so the caller must not wait for that end again.
    bool formula = false;
    if (!startWritten)
        writeStart(w, r);
    int depth = 1;
    while (depth > 0 && !r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            if (r.name() == QLatin1String("f"))
                formula = true;
            writeStart(w, r);
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            w.writeEndElement();
            --depth;
            break;
        default:
            copyText(r, w);
            break;
        }
    }
    return formula;
}

// Moves the reader past the element it is on, through its end, writing nothing. The result tells
// whether a formula was dropped, which decides later whether the calculation chain may stay.
bool skipElement(QXmlStreamReader& r)
{
    bool formula = false;
    int depth = 1;
    while (depth > 0 && !r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            formula = formula || r.name() == QLatin1String("f");
            ++depth;
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return formula;
}

using RowCells = std::map<int, TCell>;
using NewRows = std::map<int, RowCells>;

// Writes a row that the sheet did not have. When all its cells are empty the row is left out, so
// clearing cells that never existed adds nothing to the file.
void writeRow(QXmlStreamWriter& w, int row, const RowCells& cells)
{
    bool any = false;
    for (const auto& [column, cell] : cells)
        any = any || !cell.IsEmpty();
    if (!any)
        return;
    w.writeStartElement(QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("r"), QString::number(row));
    for (const auto& [column, cell] : cells)
        writeCell(w, row, column, cell);
    w.writeEndElement();
}

// One col element: the columns min to max, both included, that share a width or format. The
// attributes are kept whole so that those the program does not know, such as a style, are written
// back.
struct ColRange {
    int min = 0, max = 0;
    QXmlStreamAttributes attributes;
};

// Writes the cols element from the ranges read and the widths asked for. A width applies to a
// range of one column or to a column no range covers. A column inside a wider range keeps that
// range's width: with a range 1 to 3, a width for column 2 changes nothing, since a second element
// for column 2 would overlap it.
void writeCols(QXmlStreamWriter& w, std::vector<ColRange> ranges, const std::map<int, double>& widths,
               const QString& prefix)
{
    for (const auto& [column, width] : widths) {
        bool covered = false;
        for (ColRange& r : ranges) {
            if (column < r.min || column > r.max)
                continue;
            covered = true;
            if (r.min == r.max) { // a column of its own takes the width asked for
                QXmlStreamAttributes kept;
                for (const QXmlStreamAttribute& a : r.attributes)
                    if (a.qualifiedName() != QLatin1String("width") && a.qualifiedName() != QLatin1String("customWidth"))
                        kept.append(a);
                // The old width and customWidth were left out just above, so each of the two
                // appears once.
                kept.append(QStringLiteral("width"), ShortestNumber(width));
                kept.append(QStringLiteral("customWidth"), QStringLiteral("1"));
                r.attributes = kept;
            }
        }
        if (!covered) {
            ColRange r{column, column, {}};
            r.attributes.append(QStringLiteral("min"), QString::number(column));
            r.attributes.append(QStringLiteral("max"), QString::number(column));
            r.attributes.append(QStringLiteral("width"), ShortestNumber(width));
            r.attributes.append(QStringLiteral("customWidth"), QStringLiteral("1"));
            ranges.push_back(r);
        }
    }
    // An empty cols element is not valid in a worksheet, so none is written.
    if (ranges.empty())
        return;
    // The format wants the ranges in ascending order, and the new ones were added at the end.
    std::sort(ranges.begin(), ranges.end(), [](const ColRange& a, const ColRange& b) { return a.min < b.min; });
    w.writeStartElement(prefix + QStringLiteral("cols"));
    for (const ColRange& r : ranges) {
        w.writeStartElement(prefix + QStringLiteral("col"));
        for (const QXmlStreamAttribute& a : r.attributes)
            w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
        w.writeEndElement();
    }
    w.writeEndElement();
}

// The element's prefix with its colon, such as "x:", or nothing. Elements added beside it then
// belong to the same namespace.
QString prefixOf(const QXmlStreamReader& r)
{
    const QString p = r.prefix().toString();
    return p.isEmpty() ? QString() : p + ':';
}

// Merges the rows of sheetData with the new cells, in row and column order; every row and cell
// written gets its reference, since an inserted one would move those that had none.
bool mergeSheetData(QXmlStreamReader& r, QXmlStreamWriter& w, NewRows rows)
{
    // The reader is on the start of sheetData, which the caller has already written; the end tag
    // is read and written here. This is a merge of two sorted sequences: before each existing row
    // or cell, the new ones with smaller numbers are written. With rows 2 and 5 in the file and a
    // new row 3, row 3 goes out when row 5 is met.
    bool formulaReplaced = false;
    int implicitRow = 0;
    auto flushRowsBefore = [&](int limit) {
        while (!rows.empty() && rows.begin()->first < limit) {
            writeRow(w, rows.begin()->first, rows.begin()->second);
            rows.erase(rows.begin());
        }
    };
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::EndElement) { // sheetData
            // New rows beyond the last existing one go here. An empty sheetData element also ends
            // here, which is how a sheet added to the workbook gets all its rows.
            flushRowsBefore(INT_MAX);
            w.writeEndElement();
            return formulaReplaced;
        }
        if (t == QXmlStreamReader::Characters) {
            w.writeCharacters(r.text().toString());
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        if (r.name() != QLatin1String("row")) {
            copyElement(r, w, false);
            continue;
        }
        const QStringView rAttr = r.attributes().value(QLatin1String("r"));
        // A row without a reference is the one after the previous row, so the position must be
        // followed for each row, even those that are copied unchanged.
        const int rowNumber = rAttr.isEmpty() ? implicitRow + 1 : rAttr.toInt();
        implicitRow = rowNumber;
        flushRowsBefore(rowNumber);
        RowCells cells;
        // These cells are taken out of rows, so what remains there is still to be written as rows
        // of its own.
        if (auto it = rows.find(rowNumber); it != rows.end()) {
            cells = std::move(it->second);
            rows.erase(it);
        }
        w.writeStartElement(r.qualifiedName().toString());
        // The spans attribute is a hint on the columns in use and would be wrong once cells are
        // added outside it; it is optional, so it is dropped. The reference is written below, from
        // the number worked out.
        for (const QXmlStreamAttribute& a : r.attributes())
            if (a.qualifiedName() != QLatin1String("spans") && a.qualifiedName() != QLatin1String("r"))
                w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
        w.writeAttribute(QStringLiteral("r"), QString::number(rowNumber));
        int implicitColumn = 0;
        auto flushCellsBefore = [&](int limit) {
            while (!cells.empty() && cells.begin()->first < limit) {
                writeCell(w, rowNumber, cells.begin()->first, cells.begin()->second);
                cells.erase(cells.begin());
            }
        };
        while (!r.atEnd()) {
            const auto u = r.readNext();
            if (u == QXmlStreamReader::EndElement) { // row
                flushCellsBefore(INT_MAX);
                w.writeEndElement();
                break;
            }
            if (u == QXmlStreamReader::Characters) {
                w.writeCharacters(r.text().toString());
                continue;
            }
            if (u != QXmlStreamReader::StartElement)
                continue;
            // Other children of a row, such as an extension list, come after its cells, so the
            // pending cells must be written before them.
            if (r.name() != QLatin1String("c")) {
                flushCellsBefore(INT_MAX);
                copyElement(r, w, false);
                continue;
            }
            const QStringView ref = r.attributes().value(QLatin1String("r"));
            const int column = ref.isEmpty() ? implicitColumn + 1 : parseRef(ref).second;
            implicitColumn = column;
            flushCellsBefore(column);
            if (auto it = cells.find(column); it != cells.end()) {
                // skipElement stands first in the expression because it must run each time to move
                // the reader past the old cell; the other way round, an earlier formula would
                // short-circuit it and the old content would be read as part of the row.
                formulaReplaced = skipElement(r) || formulaReplaced;
                // An empty new cell writes nothing, so the old one disappears from the file.
                writeCell(w, rowNumber, column, it->second);
                cells.erase(it);
                continue;
            }
            // A cell that is not replaced keeps its style, type, formula and value; just its
            // reference is written anew.
            writeStart(w, r, QStringLiteral("r"));
            w.writeAttribute(QStringLiteral("r"), cellRef(rowNumber, column));
            copyElement(r, w, true);
        }
    }
    return formulaReplaced;
}

// The sheet's XML with the new cells and column widths merged in.
QByteArray mergeSheet(const QByteArray& xml, const TSheet& sheet, bool& formulaReplaced)
{
    // Changes are regrouped by row, then column. Both maps are ordered, and the merge needs that
    // order.
    NewRows rows;
    for (const auto& [key, cell] : sheet.Changes())
        rows[key.first][key.second] = cell;

    QXmlStreamReader r(xml);
    // Prefixes and xmlns declarations are then plain names and attributes, and are copied as they
    // stand instead of being declared anew by the writer.
    r.setNamespaceProcessing(false);
    QByteArray out;
    QXmlStreamWriter w(&out);
    bool colsDone = false;
    // Depth 1 is the worksheet element, 2 its direct children. The names tested below count at
    // depth 2 alone, so an element of the same name nested in an extension is copied like any
    // other.
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            w.writeStartDocument(QStringLiteral("1.0"), true);
            break;
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QStringView name = r.name();
            if (depth == 2 && name == QLatin1String("dimension")) {
                skipElement(r); // optional, and stale once cells are added
                --depth;
                break;
            }
            if (depth == 2 && name == QLatin1String("cols")) {
                std::vector<ColRange> ranges;
                while (!r.atEnd()) {
                    const auto t = r.readNext();
                    if (t == QXmlStreamReader::EndElement && r.name() == QLatin1String("cols"))
                        break;
                    if (t == QXmlStreamReader::StartElement && r.name() == QLatin1String("col")) {
                        // The limits are read as numbers for the comparisons, while the attributes
                        // go back out as they were.
                        ranges.push_back({r.attributes().value(QLatin1String("min")).toInt(),
                                          r.attributes().value(QLatin1String("max")).toInt(), r.attributes()});
                    }
                }
                writeCols(w, ranges, sheet.Widths(), prefixOf(r));
                colsDone = true;
                // The loop above has consumed the end tag, so the general EndElement case will not
                // see it and the depth is brought back here. The dimension and sheetData branches
                // do the same.
                --depth;
                break;
            }
            if (depth == 2 && name == QLatin1String("sheetData")) {
                // The format puts cols before sheetData, so this is the last place where widths
                // can be written when the sheet had no cols element.
                if (!colsDone)
                    writeCols(w, {}, sheet.Widths(), prefixOf(r));
                colsDone = true;
                writeStart(w, r);
                // The merge is called first in the expression so that it runs whatever the flag
                // already holds. The flag adds up over the sheets of one save.
                formulaReplaced = mergeSheetData(r, w, std::move(rows)) || formulaReplaced;
                --depth;
                break;
            }
            writeStart(w, r);
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            w.writeEndElement();
            break;
        default:
            copyText(r, w);
            break;
        }
    }
    w.writeEndDocument();
    // Malformed XML gives an empty result, which the save of an existing workbook takes as an
    // unreadable sheet, so a sheet cut short is not written.
    if (r.hasError())
        return {};
    return out;
}

// Turns a relationship target into a path in the package, where names have no leading slash. With
// base "xl/", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and
// "/xl/worksheets/sheet1.xml" gives the same; "../" steps are resolved by cleanPath.
QString resolveTarget(const QString& base, const QString& target)
{
    if (target.startsWith('/'))
        return target.mid(1);
    return QDir::cleanPath(base + target);
}

// A part of the package read whole; empty and false when it is missing or unreadable.
bool readEntry(zip_t* zip, const QString& name, QByteArray& data)
{
    const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return false;
    zip_stat_t st;
    // The size comes from the archive and sets the allocation below, so an entry that gives none,
    // or more than 512 MiB, is refused before any memory is taken.
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > 512u * 1024u * 1024u)
        return false;
    zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!f)
        return false;
    data.resize(qsizetype(st.size));
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    // A short read, or the -1 of a failed one, counts as unreadable.
    return got == zip_int64_t(st.size);
}

// Returns the shared strings in file order. Cells refer to them by position from 0, so each si
// element must give one entry, even an empty one. A string in several formatted runs is joined:
// runs "ab" and "cd" give "abcd".
std::vector<QString> readSharedStrings(const QByteArray& xml)
{
    std::vector<QString> strings;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false, inT = false;
    // Inside rPh the text is a pronunciation guide, not part of the string, and is left out.
    int phonetic = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (r.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (r.name() == QLatin1String("rPh")) {
                ++phonetic;
            } else if (r.name() == QLatin1String("t")) {
                inT = true;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (r.name() == QLatin1String("si")) {
                strings.push_back(current);
                inSi = false;
            } else if (r.name() == QLatin1String("rPh")) {
                --phonetic;
            } else if (r.name() == QLatin1String("t")) {
                inT = false;
            }
        } else if (t == QXmlStreamReader::Characters && inSi && inT && phonetic == 0) {
            current += r.text();
        }
    }
    return strings;
}

// Fills cells with the values of one sheet, formats left aside. Of a formula the cached result in
// v is read; the text of the formula itself matches neither flag and is passed over.
void readCells(const QByteArray& xml, const std::vector<QString>& shared, std::map<TSheet::Key, TCell>& cells)
{
    QXmlStreamReader r(xml);
    int row = 0, column = 0;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("row")) {
            const QStringView a = r.attributes().value(QLatin1String("r"));
            // Rows and cells without a reference follow the previous one. The column starts again
            // at 0 with each row, so a first cell without reference is column 1.
            row = a.isEmpty() ? row + 1 : a.toInt();
            column = 0;
            continue;
        }
        if (r.name() != QLatin1String("c"))
            continue;
        const QStringView ref = r.attributes().value(QLatin1String("r"));
        column = ref.isEmpty() ? column + 1 : parseRef(ref).second;
        const QString type = r.attributes().value(QLatin1String("t")).toString();
        QString v, inlineText;
        int depth = 1;
        bool inV = false, inIsT = false, inIs = false;
        while (depth > 0 && !r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::StartElement) {
                ++depth;
                inV = r.name() == QLatin1String("v");
                inIs = inIs || r.name() == QLatin1String("is");
                inIsT = inIs && r.name() == QLatin1String("t");
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
                // The end of any element closes both flags, so line breaks and spaces between
                // elements do not enter the value. inIs stays set until the end of the cell, for
                // strings in several runs.
                inV = inIsT = false;
            } else if (t == QXmlStreamReader::Characters) {
                if (inV)
                    v += r.text();
                else if (inIsT)
                    inlineText += r.text();
            }
        }
        // An unreadable reference gives column 0 and the cell is passed over.
        if (row <= 0 || column <= 0)
            continue;
        TCell cell;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = v.toInt(&ok);
            // The value is an index into the shared strings. One out of range, or one met when
            // those strings could not be read, leaves the cell empty.
            if (ok && i >= 0 && size_t(i) < shared.size())
                cell = TCell::Of(shared[size_t(i)]);
        } else if (type == QLatin1String("inlineStr")) {
            cell = TCell::Of(inlineText);
        } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("b")) {
            // Formula strings, errors and booleans are kept as text as they stand, so a true
            // boolean reads as "1" in a text cell, not as a number.
            cell = TCell::Of(v);
        } else if (!v.isEmpty()) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            // With no type, or another one, the value is a number when it parses as such, and text
            // otherwise.
            cell = ok ? TCell::Of(d) : TCell::Of(v);
        }
        if (!cell.IsEmpty())
            cells[{row, column}] = cell;
    }
}

// The same directory keeps the later rename within one file system. The name depends on the path
// alone, ".bilan.xlsx.partiel" for "bilan.xlsx", so the saves first remove a file left under it.
QString uniqueTempBeside(const QString& path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".partiel"));
}

bool renameOver(const QString& from, const QString& to, QString& error)
{
    // On POSIX systems std::rename replaces an existing target in one step, whereas QFile::rename
    // refuses when the target exists.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // The message is built before the temporary file is removed, since that removal may change
    // errno.
    error = tr("Le classeur n'a pas pu être enregistré sous %1 : %2")
                .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(std::strerror(errno)));
    QFile::remove(from);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TCell TCell::Auto(const QString& t)
{
    // Takes plain decimals with a point or a comma: "12,5" becomes the number 12.5. A leading
    // zero, as in "007", stays text, since an identifier would lose it. So does an integer part of
    // more than 15 digits, about the limit of what a double holds exactly. A plus sign, an
    // exponent or spaces also leave the text alone.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})([.,][0-9]+)?$"));
    if (!number.match(t).hasMatch())
        return Of(t);
    QString s = t;
    s.replace(',', '.');
    return Of(s.toDouble());
}

QString TCell::Display() const
{
    switch (kind) {
    case Text:
        return text;
    case Number:
        return ShortestNumber(number);
    default:
        return {};
    }
}

QString ShortestNumber(double value)
{
    // There is no notation for infinity or NaN in a cell, so they give an empty string.
    if (!std::isfinite(value))
        return {};
    // Negative zero compares equal to 0 and is written without its sign.
    if (value == 0)
        return QStringLiteral("0");
    // The fewest digits that read back as the same double, so 0.1 stays "0.1". The decimal
    // separator is a point whatever the locale, as the XML needs.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void TSheet::Set(int row, int column, const TCell& cell)
{
    // The limits of an .xlsx sheet, 1,048,576 rows and 16,384 columns. A cell outside them is
    // ignored without notice.
    if (row < 1 || column < 1 || row > 1048576 || column > 16384)
        return;
    if (cell.kind == TCell::Number && !std::isfinite(cell.number)) {
        // The empty cell is stored, not skipped, so that it hides and, on saving, removes a value
        // already in the file.
        changes_[{row, column}] = TCell{}; // a value that cannot be had is an empty cell
        return;
    }
    changes_[{row, column}] = cell;
}

// Places tab-separated text with its top left corner at the given cell. Any of the three line
// endings separates rows. For "a\tb\r\n1,5\t" at row 1, column 1, the cells are "a" and "b" in row
// 1, then the number 1.5 in row 2.
void TSheet::PasteBlock(int row, int column, const QString& block)
{
    QString text = block;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace('\n', '\r');
    const QStringList lines = text.split('\r');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break; // the block's last separator
        const QStringList fields = lines[i].split('\t');
        for (qsizetype j = 0; j < fields.size(); ++j) {
            // The j > 0 condition leaves out a line with a single empty field: a blank line within
            // the block clears the first cell of its row.
            if (j == fields.size() - 1 && fields[j].isEmpty() && j > 0)
                break; // a line ending with its separator
            // An empty field clears its cell instead of leaving the old value there.
            Set(row + int(i), column + int(j), fields[j].isEmpty() ? TCell{} : TCell::Auto(fields[j]));
        }
    }
}

TCell TSheet::Value(int row, int column) const
{
    // A change wins over the value read, even when it is empty: a cleared cell reads as empty at
    // once, before any save.
    if (auto it = changes_.find({row, column}); it != changes_.end())
        return it->second;
    if (auto it = existing_.find({row, column}); it != existing_.end())
        return it->second;
    return {};
}

// ---------------------------------------------------------------------------------------------

struct TWorkbook::Parts {
    struct Sheet {
        QString name, part; // part: the path in the package
    };
    // Worksheets in the workbook's order. Entry i belongs to sheet i of the workbook object;
    // sheets added later go at the end and have no entry here, so the indexes keep matching.
    std::vector<Sheet> sheets;
    // The raw XML as read on opening; a save inserts its new entries into copies of these texts.
    QByteArray workbookXml, relsXml, contentTypes;
    QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    QString workbookPart = QStringLiteral("xl/workbook.xml");
};

// Defaulted here, after Parts is complete, because destroying the held Parts needs its full
// definition.
TWorkbook::~TWorkbook() = default;

// Nothing is read or written until Save. A file already at this path is not looked at, and the
// save replaces it.
std::unique_ptr<TWorkbook> TWorkbook::New(const QString& path)
{
    std::unique_ptr<TWorkbook> book(new TWorkbook);
    book->path_ = path;
    return book;
}

// Reads the whole workbook into memory and closes the archive, so the file is not held open
// between opening and saving. On failure it returns null with a message in error, and each return
// after the archive is open must close it first.
std::unique_ptr<TWorkbook> TWorkbook::Open(const QString& path, QString& error)
{
    const QString unreadable = tr("Le fichier %1 n'est pas un classeur Excel (.xlsx) lisible.")
                                   .arg(QDir::toNativeSeparators(path));
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) {
        error = QFileInfo::exists(path)
                    ? unreadable
                    : tr("Le fichier %1 n'existe pas.").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    std::unique_ptr<TWorkbook> book(new TWorkbook);
    book->path_ = path;
    book->existing_ = true;
    book->parts_ = std::make_unique<Parts>();
    Parts& p = *book->parts_;
    QByteArray rootRels;
    // When the root relationships are missing or name no office document, the usual path
    // xl/workbook.xml stands.
    if (readEntry(zip, QStringLiteral("_rels/.rels"), rootRels)) {
        // The workbook part is the office document the package names.
        QXmlStreamReader r(rootRels);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship") &&
                r.attributes().value(QLatin1String("Type")).endsWith(QLatin1String("/officeDocument"))) {
                p.workbookPart = resolveTarget(QString(), r.attributes().value(QLatin1String("Target")).toString());
            }
    }
    // The directory that relative targets start from. For "xl/workbook.xml" the base is "xl/" and
    // the relationships are in "xl/_rels/workbook.xml.rels". For a workbook at the root, path()
    // gives ".", which is no part of a package name, hence the empty base.
    const QString base = QFileInfo(p.workbookPart).path() == QLatin1String(".")
                             ? QString()
                             : QFileInfo(p.workbookPart).path() + '/';
    p.relsPart = base + QStringLiteral("_rels/") + QFileInfo(p.workbookPart).fileName() + QStringLiteral(".rels");
    if (!readEntry(zip, p.workbookPart, p.workbookXml) || !readEntry(zip, p.relsPart, p.relsXml) ||
        !readEntry(zip, QStringLiteral("[Content_Types].xml"), p.contentTypes)) {
        zip_close(zip);
        error = unreadable;
        return nullptr;
    }
    std::map<QString, QString> worksheetTargets; // relationship id -> part
    QString sharedPart;
    {
        QXmlStreamReader r(p.relsXml);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship")) {
                const auto a = r.attributes();
                const QString target = resolveTarget(base, a.value(QLatin1String("Target")).toString());
                if (a.value(QLatin1String("Type")) == kWorksheetType)
                    worksheetTargets[a.value(QLatin1String("Id")).toString()] = target;
                else if (a.value(QLatin1String("Type")) == kSharedStringsType)
                    sharedPart = target;
            }
    }
    {
        QXmlStreamReader r(p.workbookXml);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("sheet")) {
                const auto a = r.attributes();
                const QString id = a.value(kRelationshipsNs, QLatin1String("id")).toString();
                // A sheet whose relationship is not a worksheet is left out of the list, so it is
                // neither shown nor changed, and its entry in the workbook stays as it is.
                if (auto it = worksheetTargets.find(id); it != worksheetTargets.end())
                    p.sheets.push_back({a.value(QLatin1String("name")).toString(), it->second});
            }
        // A workbook without a worksheet is refused here.
        if (r.hasError() || p.sheets.empty()) {
            zip_close(zip);
            error = unreadable;
            return nullptr;
        }
    }
    QByteArray sharedXml;
    std::vector<QString> shared;
    if (!sharedPart.isEmpty() && readEntry(zip, sharedPart, sharedXml))
        shared = readSharedStrings(sharedXml);
    for (const Parts::Sheet& s : p.sheets) {
        auto sheet = std::make_unique<TSheet>(s.name);
        QByteArray xml;
        if (!readEntry(zip, s.part, xml)) {
            zip_close(zip);
            error = unreadable;
            return nullptr;
        }
        readCells(xml, shared, sheet->Existing());
        book->sheets_.push_back(std::move(sheet));
    }
    zip_close(zip);
    return book;
}

QStringList TWorkbook::SheetNames() const
{
    QStringList names;
    for (const auto& s : sheets_)
        names << s->Name();
    return names;
}

// Makes a name the spreadsheet accepts: forbidden and control characters become '_', an apostrophe
// at either end too, and the length is cut to 31. "'Bilan: 1/2'" gives "_Bilan_ 1_2_". Trimming
// comes before the apostrophe tests, so that one behind spaces is found.
QString TWorkbook::ValidSheetName(const QString& name)
{
    QString n = name;
    for (QChar& ch : n)
        if (QStringLiteral("[]:*?/\\").contains(ch) || ch.unicode() < 0x20)
            ch = '_';
    n = n.trimmed();
    if (n.startsWith('\''))
        n[0] = '_';
    if (n.endsWith('\''))
        n[n.size() - 1] = '_';
    if (n.isEmpty())
        n = QStringLiteral("Feuil");
    return n.left(31);
}

// Adds a sheet at the end, under a name no other loaded sheet has, whatever the case. The sheets
// are held by pointer, so the reference returned stays valid when others are added.
TSheet& TWorkbook::AddSheet(const QString& name)
{
    QString n = ValidSheetName(name);
    auto taken = [this](const QString& s) {
        for (const auto& sheet : sheets_)
            if (sheet->Name().compare(s, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (int i = 2; taken(n); ++i) {
        const QString suffix = QStringLiteral(" (%1)").arg(i);
        // The base is cut to leave room for the suffix: with " (2)", 4 characters, it keeps at
        // most 27. It starts from the asked name each time, so the suffixes do not pile up as "(2)
        // (3)".
        n = ValidSheetName(name).left(31 - int(suffix.size())) + suffix;
    }
    sheets_.push_back(std::make_unique<TSheet>(n));
    // The mark makes a save into an existing package create a part for this sheet instead of
    // looking for one.
    sheets_.back()->MarkNew();
    return *sheets_.back();
}

TSheet& TWorkbook::FindOrAddSheet(const QString& name)
{
    // The comparison uses the corrected name, so asking again for "a/b" finds the sheet stored as
    // "a_b" instead of adding another.
    const QString n = ValidSheetName(name);
    for (const auto& s : sheets_)
        if (s->Name().compare(n, Qt::CaseInsensitive) == 0)
            return *s;
    return AddSheet(n);
}

// An opened workbook is merged into its package; one from New is written from scratch. The
// progress function may be empty; when it returns false after a sheet, the save is abandoned.
bool TWorkbook::Save(QString& error, const TProgress& progress)
{
    return existing_ ? saveExisting(error, progress) : saveNew(error, progress);
}

bool TWorkbook::saveNew(QString& error, const TProgress& progress)
{
    const QString temp = uniqueTempBeside(path_);
    QFile::remove(temp);
    lxw_workbook* book = workbook_new(QFile::encodeName(temp).constData());
    if (!book) {
        error = tr("Le classeur %1 ne peut pas être créé.").arg(QDir::toNativeSeparators(path_));
        return false;
    }
    if (sheets_.empty())
        AddSheet(QStringLiteral("Feuil1"));
    const int total = int(sheets_.size());
    int done = 0;
    bool ok = true;
    for (const auto& sheet : sheets_) {
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet->Name().toUtf8().constData());
        if (!ws) {
            ok = false;
            break;
        }
        // libxlsxwriter counts rows and columns from 0, the sheets here from 1.
        for (const auto& [column, width] : sheet->Widths())
            worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
        for (const auto& [key, cell] : sheet->Changes()) {
            const auto row = lxw_row_t(key.first - 1);
            const auto col = lxw_col_t(key.second - 1);
            if (cell.kind == TCell::Number)
                worksheet_write_number(ws, row, col, cell.number, nullptr);
            else if (cell.kind == TCell::Text && !cell.text.isEmpty())
                worksheet_write_string(ws, row, col, cellText(cell.text).left(32767).toUtf8().constData(), nullptr);
        }
        // The count runs to the number of sheets plus one, the last step being the closing of the
        // file. With 3 sheets the calls are 1/4, 2/4, 3/4, then 4/4.
        if (progress && !progress(++done, total + 1)) {
            // Closing is what frees the book, so it is closed even to be abandoned; the file this
            // writes is then removed.
            workbook_close(book);
            QFile::remove(temp);
            error = tr("Exportation annulée : aucun fichier n'a été écrit.");
            return false;
        }
    }
    // The file is written at this point, so most write errors appear here. The book is closed
    // after a refused sheet as well, to free it.
    const lxw_error closed = workbook_close(book);
    if (!ok || closed != LXW_NO_ERROR) {
        QFile::remove(temp);
        error = tr("Le classeur %1 n'a pas pu être écrit : %2")
                    .arg(QDir::toNativeSeparators(path_),
                         QString::fromUtf8(ok ? lxw_strerror(closed) : "feuille refusée"));
        return false;
    }
    if (progress)
        progress(total + 1, total + 1);
    return renameOver(temp, path_, error);
}

// Works on a copy of the package. Entries that are not replaced stay in it as they are, and the
// original is touched just by the final rename.
bool TWorkbook::saveExisting(QString& error, const TProgress& progress)
{
    Parts& p = *parts_;
    const QString temp = uniqueTempBeside(path_);
    QFile::remove(temp);
    if (!QFile::copy(path_, temp)) {
        error = tr("Le classeur %1 ne peut pas être copié pour l'écriture.").arg(QDir::toNativeSeparators(path_));
        return false;
    }
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(temp).constData(), 0, &code);
    if (!zip) {
        QFile::remove(temp);
        error = tr("Le fichier %1 n'est pas un classeur Excel (.xlsx) lisible.").arg(QDir::toNativeSeparators(path_));
        return false;
    }
    // The way out for errors before zip_close: the pending changes are dropped, the copy removed
    // and false returned. After it the archive handle is no longer valid.
    auto fail = [&](const QString& message) {
        zip_discard(zip);
        QFile::remove(temp);
        error = message;
        return false;
    };
    const QString writeError =
        tr("Le classeur %1 n'a pas pu être écrit.").arg(QDir::toNativeSeparators(path_));
    std::vector<QByteArray> keep; // libzip reads the buffers when the archive is closed
    // Room for one part per sheet and the three structure parts, so the vector does not grow while
    // the archive points at its buffers.
    keep.reserve(sheets_.size() + 4);
    auto put = [&](const QString& name, QByteArray data) {
        keep.push_back(std::move(data));
        // The last argument, 0, leaves the buffer to keep; libzip must not free it.
        zip_source_t* src = zip_source_buffer(zip, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        if (!src)
            return false;
        if (zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // libzip owns the source once the entry is added; when adding fails it still belongs
            // to the caller.
            zip_source_free(src);
            return false;
        }
        return true;
    };

    // Numbers of the parts, relationships and sheets already used.
    std::set<QString> parts;
    // Part names are compared without regard to case, so they are kept in lower case, and so are
    // the candidates looked up.
    for (zip_int64_t i = 0, n = zip_get_num_entries(zip, 0); i < n; ++i)
        parts.insert(QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0)).toLower());
    // New numbers start above the highest in use: with rId1 to rId4 present the next is rId5.
    // Identifiers of another form are not counted and cannot equal one of the form rId5. The
    // search runs over the whole text, so sheets that were not loaded count too.
    int maxSheetId = 0, maxRel = 0;
    {
        static const QRegularExpression sheetId(QStringLiteral("sheetId=\"(\\d+)\""));
        for (auto it = sheetId.globalMatch(QString::fromUtf8(p.workbookXml)); it.hasNext();)
            maxSheetId = std::max(maxSheetId, it.next().captured(1).toInt());
        static const QRegularExpression relId(QStringLiteral("Id=\"rId(\\d+)\""));
        for (auto it = relId.globalMatch(QString::fromUtf8(p.relsXml)); it.hasNext();)
            maxRel = std::max(maxRel, it.next().captured(1).toInt());
    }
    QString workbook = QString::fromUtf8(p.workbookXml);
    QString rels = QString::fromUtf8(p.relsXml);
    QString types = QString::fromUtf8(p.contentTypes);
    const QString base = QFileInfo(p.workbookPart).path() == QLatin1String(".")
                             ? QString()
                             : QFileInfo(p.workbookPart).path() + '/';
    bool structureChanged = false, formulaReplaced = false;
    const int total = int(sheets_.size());
    int done = 0;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        TSheet& sheet = *sheets_[i];
        if (sheet.IsNew()) {
            // The first free number: with sheet1.xml and sheet2.xml in the package the part is
            // sheet3.xml. The name is reserved at once, for the next new sheet of the same save.
            int n = 1;
            while (parts.count(QStringLiteral("%1worksheets/sheet%2.xml").arg(base).arg(n).toLower()))
                ++n;
            const QString part = QStringLiteral("%1worksheets/sheet%2.xml").arg(base).arg(n);
            parts.insert(part.toLower());
            const QString rel = QStringLiteral("rId%1").arg(++maxRel);
            const QByteArray empty =
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<sheetData/></worksheet>";
            // The skeleton has no formula to replace, so this result is not used.
            bool unused = false;
            if (!put(part, mergeSheet(empty, sheet, unused)))
                return fail(writeError);
            // The prefix of the closing tag, such as "x:", is captured and reused, so the new
            // element belongs to the same namespace. Inserting before that tag puts the sheet
            // last, in the order it was added.
            static const QRegularExpression sheetsEnd(QStringLiteral("</((\\w+:)?)sheets>"));
            const auto m = sheetsEnd.match(workbook);
            if (!m.hasMatch())
                return fail(writeError);
            // The element declares its own prefix: the workbook may declare it elsewhere or not at all.
            workbook.insert(m.capturedStart(),
                            QStringLiteral("<%1sheet xmlns:r=\"%2\" name=\"%3\" sheetId=\"%4\" r:id=\"%5\"/>")
                                .arg(m.captured(1), kRelationshipsNs, escaped(sheet.Name()))
                                .arg(++maxSheetId)
                                .arg(rel));
            const int relsEnd = int(rels.lastIndexOf(QStringLiteral("</Relationships>")));
            const int typesEnd = int(types.lastIndexOf(QStringLiteral("</Types>")));
            if (relsEnd < 0 || typesEnd < 0)
                return fail(writeError);
            // The target starts with a slash, so it counts from the root of the package, and
            // resolveTarget finds the part whatever the workbook's directory.
            rels.insert(relsEnd, QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"/%3\"/>")
                                     .arg(rel, kWorksheetType, part));
            // The package must state the content type of each part; without this entry the
            // spreadsheet would not take the part as a worksheet.
            types.insert(typesEnd,
                         QStringLiteral("<Override PartName=\"/%1\" ContentType=\"application/"
                                        "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                             .arg(part));
            structureChanged = true;
        } else if (!sheet.Changes().empty() || !sheet.Widths().empty()) {
            const QString part = p.sheets[i].part;
            QByteArray xml;
            const zip_int64_t index = zip_name_locate(zip, part.toUtf8().constData(), ZIP_FL_NOCASE);
            zip_stat_t st;
            if (index < 0 || zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0)
                return fail(writeError);
            // The entry is read and replaced under the name stored in the archive, which may
            // differ in case from the one in the relationships. Replacing under another spelling
            // would leave two entries for one part.
            if (!readEntry(zip, QString::fromUtf8(st.name), xml))
                return fail(writeError);
            const QByteArray merged = mergeSheet(xml, sheet, formulaReplaced);
            if (merged.isEmpty())
                return fail(tr("La feuille « %1 » du classeur n'est pas lisible.").arg(sheet.Name()));
            if (!put(QString::fromUtf8(st.name), merged))
                return fail(writeError);
        }
        if (progress && !progress(++done, total + 1))
            return fail(tr("Exportation annulée : le classeur n'a pas été modifié."));
    }
    if (formulaReplaced) {
        // A formula cell replaced by a value leaves the calculation chain naming it: the
        // spreadsheet rebuilds the chain when it is missing.
        const zip_int64_t chain = zip_name_locate(zip, (base + QStringLiteral("calcChain.xml")).toUtf8().constData(),
                                                  ZIP_FL_NOCASE);
        if (chain >= 0) {
            // The part, its relationship and its content type go together; a relationship to a
            // missing part could make the package unreadable. The two texts reach the archive
            // through the structureChanged branch below.
            zip_delete(zip, zip_uint64_t(chain));
            rels.remove(QRegularExpression(QStringLiteral("<Relationship [^>]*calcChain\\.xml\"[^>]*/>")));
            types.remove(QRegularExpression(QStringLiteral("<Override [^>]*calcChain\\.xml\"[^>]*/>")));
            structureChanged = true;
        }
    }
    // These three parts refer to each other, so they are written together, and left as they were
    // when no sheet was added and no chain removed.
    if (structureChanged) {
        if (!put(p.workbookPart, workbook.toUtf8()) || !put(p.relsPart, rels.toUtf8()) ||
            !put(QStringLiteral("[Content_Types].xml"), types.toUtf8()))
            return fail(writeError);
    }
    // libzip does its writing here, reading the buffers in keep. When it fails the archive stays
    // open, so it must be discarded, and its error text is copied before that.
    if (zip_close(zip) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        QFile::remove(temp);
        error = writeError + ' ' + why;
        return false;
    }
    // The answer to this last call is not used: the new file is complete and just the rename
    // remains.
    if (progress)
        progress(total + 1, total + 1);
    return renameOver(temp, path_, error);
}

} // namespace norv::app
