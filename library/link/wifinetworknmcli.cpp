/*
 * Builds the argument lists for nmcli and turns its terse output into adapter and network records.
 * Both parsers cut each line at its first colon and pass over lines without one, so empty output
 * gives an empty list. The builders insert names unchanged; the validity tests are separate and
 * have to be called first.
 */
#include "wifinetworknmcli.h"

namespace norv::link {

namespace {

// Splits "FIELD:value" at the first colon; false when there is none.
bool SplitField(const QString& line, QString& field, QString& value)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return false;
    field = line.left(colon);
    value = line.mid(colon + 1);
    return true;
}

QStringList Lines(const QByteArray& output) { return QString::fromUtf8(output).split('\n'); }

} // namespace

QStringList AdapterListArguments()
{
    // Escaping can be off because only the first colon separates: "GENERAL.PRODUCT:A:B" still
    // gives the product "A:B".
    return {"--terse", "--escape", "no", "--fields", "GENERAL.DEVICE,GENERAL.TYPE,GENERAL.PRODUCT,GENERAL.STATE",
            "device", "show"};
}

QList<WifiAdapter> ParseAdapterList(const QByteArray& output)
{
    QList<WifiAdapter> adapters;
    for (const QString& line : Lines(output)) {
        QString field, value;
        if (!SplitField(line, field, value))
            continue;
        if (field == "GENERAL.DEVICE") {
            // A device line starts a new record and the lines after it fill that record, so
            // GENERAL.DEVICE has to stay first in the requested fields.
            adapters.append(WifiAdapter{value, {}, {}, 0});
            continue;
        }
        if (adapters.isEmpty())
            continue;
        // A state that does not start with a number becomes 0, which counts as not connected.
        WifiAdapter& adapter = adapters.last();
        if (field == "GENERAL.TYPE")
            adapter.type = value;
        else if (field == "GENERAL.PRODUCT")
            adapter.product = value;
        else if (field == "GENERAL.STATE") // "100 (connected)": the number does not depend on the language
            adapter.state = value.section(' ', 0, 0).toInt();
    }
    return adapters;
}

QStringList NetworkListArguments(const QString& device)
{
    // Without a rescan, nmcli answers from the networks already known instead of waiting for a new
    // scan.
    return {"--terse", "--escape", "no", "--fields", "IN-USE,SSID", "device", "wifi", "list", "ifname", device,
            "--rescan", "no"};
}

QList<VisibleNetwork> ParseNetworkList(const QByteArray& output)
{
    QList<VisibleNetwork> networks;
    // "*:PLATE_SVR_0" is the joined network; the others have a blank before the colon, which trims
    // to nothing.
    for (const QString& line : Lines(output)) {
        QString inUse, ssid;
        // IN-USE is one character, so the first colon ends it even when the name holds colons.
        if (SplitField(line, inUse, ssid))
            networks.append(VisibleNetwork{ssid, inUse.trimmed() == "*"});
    }
    return networks;
}

QStringList ConnectArguments(const QString& networkName, const QString& interfaceName)
{
    return {"device", "wifi", "connect", networkName, "ifname", interfaceName};
}

QStringList DisconnectArguments(const QString& interfaceName) { return {"device", "disconnect", interfaceName}; }

bool IsValidNetworkName(const QString& name)
{
    // The limit applies to UTF-8 bytes, not characters: 20 letters "é" take 40 bytes and are
    // refused.
    const qsizetype bytes = name.toUtf8().size();
    return bytes >= 1 && bytes <= 32;
}

bool IsValidInterfaceName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar ch : name) {
        const char16_t c = ch.unicode();
        // The ranges are plain ASCII, so an accented letter is refused, as are spaces and slashes.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace norv::link
