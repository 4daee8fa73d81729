// The maker's multiplexer library behind our interface, and the process-wide hook.
#include "mux.h"

#include "platform/hook/backendhook.h"

#include <QFile>
#include <dlfcn.h>

namespace norv::mux {

namespace {

// Forwards each call to a function pointer looked up in the library handle it owns. The pointers
// start null and the forwarding methods do not test them, so resolveAll must have returned true
// before any of those methods is called.
class LibraryMultiplexer final : public Multiplexer {
public:
    using NoArgFn = std::int32_t (*)();
    using SetPicturesFn = std::int32_t (*)(std::int32_t mode);
    using GetPicturesFn = std::int32_t (*)(std::int32_t* count);
    using GetWertFn = std::int32_t (*)(std::int32_t index, std::int32_t row, std::int32_t column, std::uint8_t* value);
    using GetDataSizeFn = std::int32_t (*)(std::int32_t* size);
    using GetDataFn = std::int32_t (*)(void* buffer, std::int32_t size);

    // Takes over the handle: whoever passes it in must not close it as well.
    explicit LibraryMultiplexer(void* handle) : handle_(handle) {}
    // Closing the handle can unload the library's code, so the object must outlive every call made
    // through it.
    ~LibraryMultiplexer() override { dlclose(handle_); }
    // A copy would close the same handle a second time.
    LibraryMultiplexer(const LibraryMultiplexer&) = delete;
    LibraryMultiplexer& operator=(const LibraryMultiplexer&) = delete;

    // Resolves every entry point; false with the first missing one named.
    bool resolveAll(QString& missing)
    {
        bool ok = resolve("muxTest", test_, missing);
        // The lookup stands to the left of `&& ok` so that it runs even after an earlier one
        // failed; the other way round, the first failure would leave the remaining pointers unset.
        ok = resolve("muxOpen", open_, missing) && ok;
        ok = resolve("muxMeasure", measure_, missing) && ok;
        ok = resolve("muxClose", close_, missing) && ok;
        ok = resolve("muxRelease", release_, missing) && ok;
        ok = resolve("muxSetPictures", setPictures_, missing) && ok;
        ok = resolve("muxGetPictures", getPictures_, missing) && ok;
        ok = resolve("muxGetWert", getWert_, missing) && ok;
        ok = resolve("muxGetDataSize", getDataSize_, missing) && ok;
        ok = resolve("muxGetData", getData_, missing) && ok;
        return ok;
    }

    std::int32_t muxTest() override { return test_(); }
    std::int32_t muxOpen() override { return open_(); }
    std::int32_t muxMeasure() override { return measure_(); }
    std::int32_t muxClose() override { return close_(); }
    std::int32_t muxRelease() override { return release_(); }
    std::int32_t muxSetPictures(std::int32_t mode) override { return setPictures_(mode); }
    std::int32_t muxGetPictures(std::int32_t* count) override { return getPictures_(count); }
    std::int32_t muxGetWert(std::int32_t index, std::int32_t row, std::int32_t column, std::uint8_t* value) override
    {
        return getWert_(index, row, column, value);
    }
    std::int32_t muxGetDataSize(std::int32_t* size) override { return getDataSize_(size); }
    std::int32_t muxGetData(void* buffer, std::int32_t size) override { return getData_(buffer, size); }

private:
    template <typename Fn>
    bool resolve(const char* name, Fn& out, QString& missing)
    {
        // dlsym finds a symbol by its bare name and knows nothing of its parameters, so the Fn
        // type declared above must match the library's own declaration.
        out = reinterpret_cast<Fn>(dlsym(handle_, name));
        // Keeps the first name that failed: with muxOpen and muxGetData both absent, `missing`
        // stays "muxOpen".
        if (!out && missing.isEmpty())
            missing = name;
        return out != nullptr;
    }

    void* handle_;
    NoArgFn test_ = nullptr, open_ = nullptr, measure_ = nullptr, close_ = nullptr, release_ = nullptr;
    SetPicturesFn setPictures_ = nullptr;
    GetPicturesFn getPictures_ = nullptr;
    GetWertFn getWert_ = nullptr;
    GetDataSizeFn getDataSize_ = nullptr;
    GetDataFn getData_ = nullptr;
};

BackendHook<Multiplexer>& hook()
{
    // Built on first use, so it is ready even when another file's static initialiser installs a
    // backend.
    static BackendHook<Multiplexer> h;
    return h;
}

} // namespace

std::unique_ptr<Multiplexer> loadLibrary(const QString& path, QString* error)
{
    // Always by its full path: the loader's search path never chooses the library.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror holds the text of the last failure, so it is read before any other loader call.
        if (error)
            *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    // The handle gets its owner before the lookups, so the early return below closes the library
    // again.
    auto library = std::make_unique<LibraryMultiplexer>(handle);
    QString missing;
    if (!library->resolveAll(missing)) {
        if (error)
            *error = path + ": " + missing + " missing";
        return nullptr;
    }
    return library;
}

// Installing only stores the backend. loadLibrary does not look at it, so the choice between the
// two lies with the caller.
void installBackend(std::shared_ptr<Multiplexer> backend) { hook().install(std::move(backend)); }
std::shared_ptr<Multiplexer> installedBackend() { return hook().installed(); }

} // namespace norv::mux
