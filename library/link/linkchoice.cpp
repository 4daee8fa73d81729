/*
 * Reads the radio link's choices from the settings, with a fallback for each, and hands the server
 * port and address to the link.
 */
#include "linkchoice.h"

#include "bxen15.h"
#include "platform/ini/inifile.h"

#include <QHostAddress>

namespace norv::link {

bool SimulatorEnabled(const IniFile& settings) { return settings.readBool("PLATE", "Simulator", false); }

std::shared_ptr<ftdi::Backend> FtdiBackend()
{
    if (auto installed = ftdi::installedBackend())
        return installed;
    return ftdi::makeLibftdiBackend();
}

QString WifiServerAddressFor(const IniFile& settings)
{
    const QString address = settings.readString("wifi", "svr_ip_address").trimmed();
    // For a simulated plate, an address outside loopback is replaced too, as is text that is no IP
    // address.
    if (SimulatorEnabled(settings) && (address.isEmpty() || !QHostAddress(address).isLoopback()))
        return QHostAddress(QHostAddress::LocalHost).toString();
    return address;
}

quint16 WifiServerPortFor(const IniFile& settings)
{
    const int port = settings.readInteger("wifi", "svr_port", kDefaultWifiPort);
    // The range test precedes the cast: 70000 would wrap to 4464.
    return port > 0 && port < 65536 ? quint16(port) : kDefaultWifiPort;
}

bool ApplyWifiSettings(TBXEN15& link, const IniFile& settings)
{
    const QString address = WifiServerAddressFor(settings);
    link.SetServerPort(WifiServerPortFor(settings));
    // An empty address is accepted without touching the link's own; the port is set in each case.
    return address.isEmpty() || link.SetServerAddress(address);
}

} // namespace norv::link
