#pragma once
// The multiplexer library of the SNX4848S electronics: a shared library of the electronics' maker,
// loaded at run time from the program's folder and used only through ten entry points.
#include <QString>
#include <cstdint>
#include <memory>

namespace norv::link {

// The library's file in the program's folder.
constexpr const char* kMuxLibraryFile = "libHmMuxUSB.so";

class TMuxLibrary {
public:
    using NoArgFn = std::int32_t (*)();
    using SetPicturesFn = std::int32_t (*)(std::int32_t mode);
    using GetPicturesFn = std::int32_t (*)(std::int32_t* count);
    using GetWertFn = std::int32_t (*)(std::int32_t index, std::int32_t row, std::int32_t column, std::uint8_t* value);
    using GetDataSizeFn = std::int32_t (*)(std::int32_t* size);
    using GetDataFn = std::int32_t (*)(void* buffer, std::int32_t size);

    // Loads the library at `path` and resolves every entry point; null with `error` set when the
    // file does not load or an entry point is missing.
    static std::unique_ptr<TMuxLibrary> Load(const QString& path, QString* error = nullptr);
    ~TMuxLibrary();
    TMuxLibrary(const TMuxLibrary&) = delete;
    TMuxLibrary& operator=(const TMuxLibrary&) = delete;

    // 0 when the electronics are present.
    NoArgFn muxTest = nullptr;
    // 0 on success.
    NoArgFn muxOpen = nullptr;
    NoArgFn muxMeasure = nullptr;
    NoArgFn muxClose = nullptr;
    NoArgFn muxRelease = nullptr;
    SetPicturesFn muxSetPictures = nullptr;
    // How many pictures are ready.
    GetPicturesFn muxGetPictures = nullptr;
    // One cell of the latest picture in a 64 x 64 matrix.
    GetWertFn muxGetWert = nullptr;
    GetDataSizeFn muxGetDataSize = nullptr;
    GetDataFn muxGetData = nullptr;

private:
    explicit TMuxLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

// Loaded by the interface preparation of an SNX4848S plate on USB; null otherwise.
extern std::unique_ptr<TMuxLibrary> gMux;

// Path of the multiplexer library in the program's folder.
QString MuxLibraryPath();

} // namespace norv::link
