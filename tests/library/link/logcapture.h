/*
 * Collects the text of Qt messages in a list while an object lives, so that a test can search it.
 * The static handler finds the object through one shared pointer, and a single mutex guards that
 * pointer and the list, because messages can come from any thread. Messages are kept here and not
 * passed on to the previous handler.
 */
#pragma once
// Captures the debugger output of the library (and of any thread) for the life of the object.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

namespace norv::test {

class LogCapture {
public:
    LogCapture()
    {
        std::lock_guard lock(mutex());
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        std::lock_guard lock(mutex());
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const
    {
        std::lock_guard lock(mutex());
        return lines_;
    }
    bool contains(const QString& text) const
    {
        // Searches a copy: lines() has released the mutex, which is not recursive and must not be
        // held when calling it.
        for (const QString& line : lines())
            if (line.contains(text))
                return true;
        return false;
    }
    void clear()
    {
        std::lock_guard lock(mutex());
        lines_.clear();
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        std::lock_guard lock(mutex());
        // Null when a thread entered the handler while the object was being destroyed; its message
        // is dropped.
        if (current())
            current()->lines_ << message;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static LogCapture*& current()
    {
        static LogCapture* c = nullptr;
        return c;
    }

    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

} // namespace norv::test
