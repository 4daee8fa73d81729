#pragma once
// What every export does at the boundary with the host: no exception crosses it (an error becomes
// the export's failure code and a debugger line), and texts are copied into the caller's buffer.
#include "liblog.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

namespace norv::lib {

// Copies `text` into the caller's buffer of `size` bytes, cut to fit and always null-terminated.
inline void CopyTextOut(const QString& text, char* out, std::int32_t size)
{
    if (!out || size <= 0)
        return;
    const QByteArray bytes = text.toUtf8();
    const size_t n = std::min<size_t>(size_t(bytes.size()), size_t(size) - 1);
    std::memcpy(out, bytes.constData(), n);
    out[n] = '\0';
}

// f's result, or `onError` when it throws.
template <typename F>
auto Guarded(F&& f, decltype(f()) onError) -> decltype(f())
{
    try {
        return f();
    } catch (const std::exception& e) {
        DebugOut(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    return onError;
}

template <typename F>
void GuardedVoid(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        DebugOut(QString::fromUtf8(e.what()));
    } catch (...) {
    }
}

} // namespace norv::lib
