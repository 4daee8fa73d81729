/*
 * Opens the multiplexer library and binds its entry points to the function pointers of a
 * TMuxLibrary. The object owns the library handle, so the pointers are valid only while it lives.
 * Load gives back either a fully bound object or null.
 */
#include "muxlibrary.h"

#include "library/base/globals.h"
#include "platform/os/paths.h"

#include <QFile>
#include <dlfcn.h>

namespace norv::link {

std::unique_ptr<TMuxLibrary> gMux;

QString MuxLibraryPath() { return os::join(lib::gDataPath, kMuxLibraryFile); }

namespace {

template <typename Fn>
bool resolve(void* handle, const char* name, Fn& out, QString* missing)
{
    out = reinterpret_cast<Fn>(dlsym(handle, name));
    // The first missing name is kept, so the error names one entry point even when several are
    // absent.
    if (!out && missing && missing->isEmpty())
        *missing = name;
    return out != nullptr;
}

} // namespace

std::unique_ptr<TMuxLibrary> TMuxLibrary::Load(const QString& path, QString* error)
{
    // Always by its full path: the loader's search path never chooses the library.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    // The object takes the handle before any name is resolved, so the early return below closes
    // the library through the destructor.
    std::unique_ptr<TMuxLibrary> mux(new TMuxLibrary(handle));
    QString missing;
    bool ok = resolve(handle, "muxTest", mux->muxTest, &missing);
    // resolve stands before `&& ok` so that it runs even after an earlier failure; the other way
    // round, the remaining pointers would be skipped.
    ok = resolve(handle, "muxOpen", mux->muxOpen, &missing) && ok;
    ok = resolve(handle, "muxMeasure", mux->muxMeasure, &missing) && ok;
    ok = resolve(handle, "muxClose", mux->muxClose, &missing) && ok;
    ok = resolve(handle, "muxRelease", mux->muxRelease, &missing) && ok;
    ok = resolve(handle, "muxSetPictures", mux->muxSetPictures, &missing) && ok;
    ok = resolve(handle, "muxGetPictures", mux->muxGetPictures, &missing) && ok;
    ok = resolve(handle, "muxGetWert", mux->muxGetWert, &missing) && ok;
    ok = resolve(handle, "muxGetDataSize", mux->muxGetDataSize, &missing) && ok;
    ok = resolve(handle, "muxGetData", mux->muxGetData, &missing) && ok;
    if (!ok) {
        if (error)
            *error = path + ": " + missing + " missing";
        return nullptr;
    }
    return mux;
}

TMuxLibrary::~TMuxLibrary()
{
    if (handle_)
        dlclose(handle_);
}

} // namespace norv::link
