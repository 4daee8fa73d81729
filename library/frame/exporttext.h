#pragma once
// Texts handed to the host: copied into the caller's buffer of `size` bytes, cut to fit and always
// null-terminated.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace norv::lib {

inline void CopyTextOut(const QString& text, char* out, std::int32_t size)
{
    if (!out || size <= 0)
        return;
    const QByteArray bytes = text.toUtf8();
    const size_t n = std::min<size_t>(size_t(bytes.size()), size_t(size) - 1);
    std::memcpy(out, bytes.constData(), n);
    out[n] = '\0';
}

} // namespace norv::lib
