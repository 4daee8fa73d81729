// The exported functions of the matrix text files.
#include "norvbox.h"
#include "library/base/exportboundary.h"

#include "library/engine/export/apdexport.h"
#include "library/engine/export/exportfile.h"
#include "library/engine/export/isoncexport.h"
#include "library/engine/export/matrixexport.h"
#include "library/engine/recording/acqui.h"

#include <QDateTime>

using namespace norv::engine;

namespace {

// Each export hands its arguments to one engine function, which works on the global gAcqui, and
// returns that function's result. A null file name arrives there as an empty string, just as ""
// does.
QString text(const char* s) { return QString::fromUtf8(s ? s : ""); }

// Tests gAcqui inside the guarded call, so f gets a real object; when it is null, f is skipped and
// the result is -1.
template <typename F>
int32_t OnLoaded(F&& f)
{
    return norv::lib::Guarded([&]() -> int32_t { return gAcqui ? f(*gAcqui) : -1; }, kExportFileError);
}

} // namespace

extern "C" {

int32_t NBExportAsAPD(const char* fileName, uint8_t foot)
{
    // Capturing by reference works because the lambda runs before OnLoaded returns.
    return OnLoaded([&](TAcqui& a) {
        return ExportAsAPD(a, text(fileName), foot, QDateTime::currentDateTime());
    });
}

int32_t NBExportAsIsoNC(void)
{
    return OnLoaded([](TAcqui& a) { return ExportAsIsoNC(a); });
}

int32_t NBExportMatrix(const char* fileName, uint8_t foot, uint8_t format)
{
    return OnLoaded([&](TAcqui& a) { return ExportMatrix(a, text(fileName), foot, format); });
}

int32_t NBExportMatrixDyn(uint8_t format)
{
    return OnLoaded([&](TAcqui& a) { return ExportMatrixDyn(a, format); });
}

} // extern "C"
