#pragma once
// A text log that appends whole lines and may be written from several threads at once.
// Lines go to the file only while it exists: deleting it stops the log until it is recreated.
#include <QString>
#include <mutex>

namespace norv {

class LineLog {
public:
    explicit LineLog(QString path = {});
    void setPath(const QString& path);
    QString path() const;

    // Creates or truncates the file and writes the first line.
    bool recreate(const QString& firstLine);
    // Appends one line when the file exists; a missing file is not created.
    void append(const QString& line);

private:
    mutable std::mutex mutex_;
    QString path_;
};

} // namespace norv
