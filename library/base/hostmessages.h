#pragma once
// Window messages that the library sends to its host, and their broadcast copies.
#include "platform/winmsg/winmsg.h"

#include <cstdint>

namespace norv::lib {

enum HostMessage : std::uint32_t {
    kMsgComparePrint = 32529,   // sent: print button of the posturology comparison window
    kMsgMeasuresChanged = 32530, // the measuring tool's measures changed
    kMsgStartRecording = 32537, // a dynamic foot, step or walk starts being recorded
    kMsgStopRecording = 32538,  // that recording ended (also by cancel or error)
    kMsgWindowClosed = 32541,   // a library window was closed
    kMsgStartVideo = 32544,     // a dynamic foot or walk is about to be recorded
    kMsgStopVideo = 32545,      // that foot or walk is recorded
    kMsgImpact = 32548,         // first foot contact
};

// The registered numbers of the broadcast copies (0 until registered or when registration failed).
struct BroadcastMessages {
    std::uint32_t startAcquisition = 0; // "zr_start_acquisition"
    std::uint32_t stopAcquisition = 0;  // "zr_stop_acquisition"
    std::uint32_t startExevid = 0;      // "zr_start_exevid"
    std::uint32_t stopExevid = 0;       // "zr_stop_exevid"
    std::uint32_t impact = 0;           // "zr_impact"
};
extern BroadcastMessages gBroadcastMessages;

// 1 when all five names got a number, -1 otherwise.
int RegisterHostMessages();

bool PostHost(std::uint32_t msg, winmsg::Param wParam = 0, winmsg::Param lParam = 0);
winmsg::Param SendHost(std::uint32_t msg, winmsg::Param wParam = 0, winmsg::Param lParam = 0);

// An acquisition event (32537, 32538, 32544, 32545, 32548): posted to the host only when the
// recording's video box was ticked, broadcast only when the settings ask for it. `acted`: sent
// instead, so that the host has acted on it when this returns.
void NotifyAcquisitionEvent(HostMessage msg, bool videoTicked, winmsg::Param wParam = 0, winmsg::Param lParam = 0,
                            bool acted = false);

} // namespace norv::lib
