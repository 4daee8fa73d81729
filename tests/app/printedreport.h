#pragma once
// A report written as PDF and PNG in the test output folder, for a person to look at, and its
// text as pdftotext reads it (empty without pdftotext).
#include "app/reports/reportrender.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace norv::test {

inline QString printed(const app::Report& r, const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/output";
    QDir().mkpath(dir);
    const QString pdf = dir + "/" + name + ".pdf";
    EXPECT_TRUE(app::WritePdf(r, pdf));
    app::PageImage(r, 0, 96).save(dir + "/" + name + ".png");
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    // The PDF's fonts join "fi" and "fl" into one glyph.
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QChar(0xFB01), QLatin1String("fi"))
        .replace(QChar(0xFB02), QLatin1String("fl"))
        .simplified();
}

} // namespace norv::test
