#pragma once
// The interface's own font. The forms were drawn for the Windows families (MS Sans Serif, Arial,
// Verdana), which Linux does not have; each is replaced by the free family of the same metrics that
// the set-up installs, named outright so that every machine draws the same texts whatever else its
// fontconfig would pick.
#include <QFont>
#include <QString>

class QWidget;

namespace norv::ui {

// The free family drawn in place of `family`; a family with no known stand-in is kept.
QString interfaceFamily(const QString& family);

// The forms' font: the stand-in of MS Sans Serif at its 8 points, hinted only vertically so that
// texts keep the same widths whatever the machine's hinting settings.
QFont interfaceFont();

// `font` with its family replaced by its stand-in and the same hinting as the interface font.
QFont interfaceFont(QFont font);

// The width a window needs for its title bar to show its title whole: the title in the bold
// interface font, beside the icon, the three buttons and the margins of a window manager's bar.
int titleRoom(const QWidget* window);

// Makes the interface font the application's and maps the Windows families to their stand-ins for
// every font asked by name. Call once the application object exists.
void useInterfaceFont();

} // namespace norv::ui
