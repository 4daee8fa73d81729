#pragma once
// Image frames as the radio boards send them, for the parser tests.
#include <QByteArray>
#include <array>
#include <cstdint>

namespace norv::test {

// A frame of tag `tag` whose zone (r0, c0, rows x cols) holds value(i) for its i-th cell; with load
// cells the header is 15 bytes long and carries the three values.
template <class Value>
QByteArray makeFrame(int tag, int r0, int c0, int rows, int cols, Value value, bool withLoadCells = false,
                     std::array<int, 3> cells = {0, 0, 0})
{
    QByteArray f;
    f.append(char(0x0F));
    f.append(char(tag));
    f.append(char(withLoadCells ? 15 : 7));
    f.append(char(r0));
    f.append(char(c0));
    f.append(char(rows));
    f.append(char(cols));
    if (withLoadCells) {
        f.append(char(0x23));
        f.append(char(0x01));
        for (int v : cells) {
            f.append(char((v >> 8) & 0xFF));
            f.append(char(v & 0xFF));
        }
    }
    for (int i = 0; i < rows * cols; ++i)
        f.append(char(std::uint8_t(value(i))));
    f.append(char(0xFF));
    return f;
}

inline QByteArray makeFrame(int tag, int r0, int c0, int rows, int cols, int fill, bool withLoadCells = false,
                            std::array<int, 3> cells = {0, 0, 0})
{
    return makeFrame(tag, r0, c0, rows, cols, [fill](int) { return fill; }, withLoadCells, cells);
}

inline const std::uint8_t* bytes(const QByteArray& b) { return reinterpret_cast<const std::uint8_t*>(b.constData()); }

} // namespace norv::test
