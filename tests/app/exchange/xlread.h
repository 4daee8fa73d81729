#pragma once
// Workbooks read back by an independent reader (openpyxl, run as a separate program): each sheet's
// cells by reference, numbers as numbers and texts as texts.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace norv::test {

// The system's Python, where the Debian package puts openpyxl (a python3 of the user's own may
// come first on the path).
inline QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3");
}

struct ReadBook {
    bool ok = false;
    QString error;
    QStringList sheets;
    QJsonObject cells;   // sheet -> { "B2": value }
    QJsonObject widths;  // sheet -> { "A": width }

    QJsonValue at(const QString& sheet, const QString& ref) const
    {
        return cells.value(sheet).toObject().value(ref);
    }
    bool empty(const QString& sheet, const QString& ref) const { return at(sheet, ref).isUndefined(); }
    QString text(const QString& sheet, const QString& ref) const { return at(sheet, ref).toString(); }
    double number(const QString& sheet, const QString& ref) const { return at(sheet, ref).toDouble(-12345); }
    bool isNumber(const QString& sheet, const QString& ref) const { return at(sheet, ref).isDouble(); }
};

// The test runner stops a test after 600 s: the independent reader and writer get most of it.
constexpr int kReaderWaitMs = 500'000;

inline ReadBook readWorkbook(const QString& path)
{
    static const char* script = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": book.sheetnames, "cells": {}, "widths": {}}
for ws in book.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            v = c.value
            if v is None:
                continue
            if isinstance(v, bool) or not isinstance(v, (int, float, str)):
                v = str(v)
            cells[c.coordinate] = v
    out["cells"][ws.title] = cells
    out["widths"][ws.title] = {k: d.width for k, d in ws.column_dimensions.items() if d.width}
print(json.dumps(out))
)";
    ReadBook book;
    QProcess p;
    p.start(python(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // A workbook of every image's matrix takes openpyxl minutes on a loaded machine: the reader is
    // waited for as long as the test itself may run.
    if (!p.waitForFinished(kReaderWaitMs) || p.exitCode() != 0) {
        book.error = p.state() == QProcess::NotRunning ? QString::fromUtf8(p.readAllStandardError())
                                                       : QStringLiteral("the reader is still running");
        return book;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& v : o.value("sheets").toArray())
        book.sheets << v.toString();
    book.cells = o.value("cells").toObject();
    book.widths = o.value("widths").toObject();
    book.ok = true;
    return book;
}

// A workbook made by the independent writer: `code` is Python run with `book` an openpyxl
// workbook, saved to `path` afterwards.
inline bool makeWorkbook(const QString& path, const QString& code)
{
    const QString script = QStringLiteral("import sys, openpyxl\nbook = openpyxl.Workbook()\n") + code +
                           QStringLiteral("\nbook.save(sys.argv[1])\n");
    QProcess p;
    p.start(python(), {QStringLiteral("-c"), script, path});
    return p.waitForFinished(kReaderWaitMs) && p.exitCode() == 0;
}

} // namespace norv::test
