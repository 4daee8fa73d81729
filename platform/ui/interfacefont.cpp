#include "platform/ui/interfacefont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <array>
#include <utility>

namespace norv::ui {

namespace {

constexpr int kFormPoints = 8;
constexpr int kTitleBarButtons = 110;

// Liberation keeps the widths of the Windows sans, serif and fixed families; DejaVu Sans comes from
// the same design as Verdana's stand-in on Linux, with its wide letters.
const std::array<std::pair<const char*, const char*>, 8> kStandIns = {{
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
}};

} // namespace

QString interfaceFamily(const QString& family)
{
    for (const auto& [windows, free] : kStandIns)
        if (family.compare(QLatin1String(windows), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(free);
    return family;
}

QFont interfaceFont(QFont font)
{
    font.setFamily(interfaceFamily(font.family()));
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont interfaceFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), kFormPoints);
    return interfaceFont(font);
}

int titleRoom(const QWidget* window)
{
    if (window->windowTitle().isEmpty())
        return 0;
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + kTitleBarButtons;
}

void useInterfaceFont()
{
    // Fonts asked by name in drawings and reports take the same stand-ins when the family is missing.
    for (const auto& [windows, free] : kStandIns)
        QFont::insertSubstitution(QString::fromLatin1(windows), QString::fromLatin1(free));
    QApplication::setFont(interfaceFont());
}

} // namespace norv::ui
