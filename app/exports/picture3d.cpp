/*
 * Builds a view with only the asked foot down (neither for 0), and shows it before asking for its
 * picture.
 */
#include "app/exports/picture3d.h"

#include "app/dialogs/view3d.h"

namespace norv::app {

QImage Render3DPicture(TMesures& mesures, int foot)
{
    View3DSetting setting;
    setting.leftFootDown = foot == 1;
    setting.rightFootDown = foot == 2;
    Tfm3D view(mesures, setting);
    view.Foot = std::uint8_t(foot);
    view.ShowModal(nullptr);
    return view.Picture(QSize(600, 450));
}

} // namespace norv::app
