/*
 * Passes the reports' requests on to the NB functions and to app::Library(), and turns negative
 * return codes into false. The class has no fields: switches and iso levels go straight through to
 * the library and are not remembered here.
 */
#include "app/reports/reportlibrary.h"

#include "app/core/library.h"
#include "platform/paint/drawtarget.h"

#include <algorithm>

namespace norv::app {

bool ReportLibrary::Result(int id, int image, int part, NBResultRec& result)
{
    return NBResult(id, image, std::uint8_t(part), &result) >= 0;
}

bool ReportLibrary::ResultRepart(int id, int image, int part, float linePosition, NBRepartRec& above,
                                 NBRepartRec& below)
{
    return NBResultRepart(id, image, std::uint8_t(part), linePosition, &above, &below) >= 0;
}

QString ReportLibrary::SurfFormat() { return app::Library().SurfFormat(); }

QString ReportLibrary::PressureFormat() { return app::Library().PressureFormat(); }

void ReportLibrary::IsoSetPc(std::uint8_t l1, std::uint8_t l2, std::uint8_t l3) { NBIsoSetPc(l1, l2, l3); }

QImage ReportLibrary::FootPicture(int id, int image, int foot, int view, QSize size)
{
    return app::Library().Picture(id, image, foot, view, size.width(), size.height());
}

QImage ReportLibrary::ColourScale(QSize size, int view)
{
    QImage picture(size, QImage::Format_RGB32);
    // QImage is null for an empty size, such as a scale 0 wide, and then there is nothing to open
    // a device context on.
    if (picture.isNull())
        return {};
    // A new QImage has undefined pixels, so whatever the scale leaves undrawn needs this white.
    picture.fill(Qt::white);
    const paint::DeviceContext dc(&picture);
    NBColorSampleDC(dc.handle(), 0, 0, size.width(), size.height(), 2, 1, std::uint8_t(view));
    return picture;
}

int ReportLibrary::ImageBytes(int id) { return app::Library().Size(id); }

bool ReportLibrary::ResultPost(int id, float* results24)
{
    // The call gets room for 48 values, of which the first 24 are handed on. On failure results24
    // is left untouched.
    float all[48] = {};
    if (app::Library().ResultPost(id, all) < 0)
        return false;
    std::copy(all, all + 24, results24);
    return true;
}

void ReportLibrary::Switch(int number, bool on) { app::Library().Config(number, on ? 1 : 0); }

void ReportLibrary::SaveSwitches() { app::Library().SaveConfig(); }

void ReportLibrary::RestoreSwitches() { app::Library().RestoreConfig(); }

ReportLibrary& DefaultReportLibrary()
{
    // Built at the first call and shared by all callers.
    static ReportLibrary library;
    return library;
}

} // namespace norv::app
