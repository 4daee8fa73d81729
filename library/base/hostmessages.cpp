/*
 * Carries the library's events to the host window and, when the settings ask for it, to other
 * programs as broadcasts. RegisterHostMessages must run before the first broadcast, because
 * NotifyAcquisitionEvent takes the message numbers from what it stored.
 */
#include "hostmessages.h"

#include "globals.h"
#include "settings.h"

namespace norv::lib {

BroadcastMessages gBroadcastMessages;

int RegisterHostMessages()
{
    auto& b = gBroadcastMessages;
    b.startAcquisition = winmsg::registerWindowMessage("zr_start_acquisition");
    b.stopAcquisition = winmsg::registerWindowMessage("zr_stop_acquisition");
    b.startExevid = winmsg::registerWindowMessage("zr_start_exevid");
    b.stopExevid = winmsg::registerWindowMessage("zr_stop_exevid");
    b.impact = winmsg::registerWindowMessage("zr_impact");
    // Tested after all five calls, so one failed name does not keep the others from being
    // registered.
    const bool all = b.startAcquisition && b.stopAcquisition && b.startExevid && b.stopExevid && b.impact;
    return all ? 1 : -1;
}

bool PostHost(std::uint32_t msg, winmsg::Param wParam, winmsg::Param lParam)
{
    return winmsg::postMessage(gHostWnd, msg, wParam, lParam);
}

winmsg::Param SendHost(std::uint32_t msg, winmsg::Param wParam, winmsg::Param lParam)
{
    return winmsg::sendMessage(gHostWnd, msg, wParam, lParam);
}

void NotifyAcquisitionEvent(HostMessage msg, bool videoTicked, winmsg::Param wParam, winmsg::Param lParam, bool acted)
{
    // Sending waits until the host has handled the message; posting returns at once.
    if (videoTicked && acted)
        SendHost(msg, wParam, lParam);
    else if (videoTicked)
        PostHost(msg, wParam, lParam);
    // Independent of the video box: an event the host does not get may still be broadcast.
    if (!gSettings.broadcast)
        return;
    const auto& b = gBroadcastMessages;
    // Only the start of recording and the impact pass their parameters on; the other copies carry
    // zeros.
    switch (msg) {
    case kMsgStartRecording: winmsg::sendMessage(winmsg::kBroadcast, b.startAcquisition, wParam, lParam); break;
    case kMsgStopRecording: winmsg::sendMessage(winmsg::kBroadcast, b.stopAcquisition, 0, 0); break;
    case kMsgStartVideo: winmsg::sendMessage(winmsg::kBroadcast, b.startExevid, 0, 0); break;
    case kMsgStopVideo: winmsg::sendMessage(winmsg::kBroadcast, b.stopExevid, 0, 0); break;
    case kMsgImpact: winmsg::sendMessage(winmsg::kBroadcast, b.impact, wParam, lParam); break;
    default: break;
    }
}

} // namespace norv::lib
