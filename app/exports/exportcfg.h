#pragma once
// "exportcfg.xml": what the folder export for other software writes, where, and whom it tells.
#include <QList>
#include <QString>
#include <optional>

namespace norv::app {

struct ExportItem {
    int index = 0; // among the document element's children, from 0
    QString name;
    bool enabled = false;
    QString ext = "xxx";
    bool extInvalid = false;
    int xRes = 400, yRes = 400;
    QString imgNumber; // empty: the maximum image; "all"; or a number
};

struct ExportConfig {
    QString rootName;
    int childCount = 0;
    QString destinationPath;
    QString fileStruct;
    bool notify = false;
    QString notifyApp;
    int notifyMsg = 0;
    QString deleteMode;
    QList<ExportItem> items; // the children that carry attributes, in document order
};

struct ExportConfigResult {
    std::optional<ExportConfig> config;
    QString error; // a French text for the user when the file cannot be used
    bool syntax = false; // the file itself does not parse
};

// Reads the file. Values that are not numbers and a `notify` without both attributes are errors.
ExportConfigResult ReadExportConfig(const QString& path);
ExportConfigResult ParseExportConfig(const QByteArray& xml);

// The image range of a dynamic item: first and last image, the maximum image being `maxImage`.
// False when `img_number` is not a number.
bool ImageRange(const QString& imgNumber, int maxImage, int& first, int& last);

} // namespace norv::app
