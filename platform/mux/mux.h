#pragma once
// The multiplexer of the SNX4848S electronics, as our own interface over the ten entry points of
// the maker's library. Two backends implement it: the maker's shared library, loaded at run time
// by its full path (loadLibrary), and the simulated multiplexer (sim/). The process-wide hook
// (installBackend) lets the simulator or a test stand in for the library.
#include <QString>
#include <cstdint>
#include <memory>

namespace norv::mux {

class Multiplexer {
public:
    virtual ~Multiplexer() = default;
    // 0 when the electronics are present.
    virtual std::int32_t muxTest() = 0;
    // 0 on success.
    virtual std::int32_t muxOpen() = 0;
    virtual std::int32_t muxMeasure() = 0;
    virtual std::int32_t muxClose() = 0;
    virtual std::int32_t muxRelease() = 0;
    virtual std::int32_t muxSetPictures(std::int32_t mode) = 0;
    // How many pictures are ready.
    virtual std::int32_t muxGetPictures(std::int32_t* count) = 0;
    // One cell of the latest picture in a 64 x 64 matrix.
    virtual std::int32_t muxGetWert(std::int32_t index, std::int32_t row, std::int32_t column, std::uint8_t* value) = 0;
    virtual std::int32_t muxGetDataSize(std::int32_t* size) = 0;
    virtual std::int32_t muxGetData(void* buffer, std::int32_t size) = 0;
};

// Side of the multiplexer's matrix.
constexpr int kMatrixSide = 64;

// Loads the maker's library at `path` and resolves every entry point; null with `error` set when
// the file does not load or an entry point is missing.
std::unique_ptr<Multiplexer> loadLibrary(const QString& path, QString* error = nullptr);

// Process-wide hook: a multiplexer installed here is used in place of the library (null: none).
void installBackend(std::shared_ptr<Multiplexer> backend);
std::shared_ptr<Multiplexer> installedBackend();

} // namespace norv::mux
