/*
 * Keeps three places in step when a colour changes: the shape names, the stored settings and the
 * library's colour table. Code turns a shape name into a library code, and Choose uses it to
 * decide whether the library, the store or neither gets the colour. Reset goes the other way,
 * reading the library's defaults and writing them to the settings.
 */
#include "app/dialogs/optionscolours.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/dialogs/confirm.h"
#include "platform/ui/msgbox.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace norv::app::colours {

namespace {

constexpr unsigned kBlack = 0x000000, kWhite = 0xFFFFFF;

// Print colours swap black and white, so that a drawing on black prints on white paper.
unsigned swapBlackWhite(unsigned c) { return c == kWhite ? kBlack : c == kBlack ? kWhite : c; }

// Number 24 alone is spelled with a capital; the page builds the same name.
QString printShape(int n) { return n == 24 ? QString("Si24") : QString("si%1").arg(n); }

} // namespace

int Code(const QString& shape)
{
    static const QRegularExpression special("^(shape|si)(\\d+)$", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression other("^((sh|si)(ligne|outil)[1-4]|zone[1-7])$",
                                          QRegularExpression::CaseInsensitiveOption);
    if (other.match(shape).hasMatch())
        return kOther;
    const auto m = special.match(shape);
    // The pattern alone is not enough: a well-formed name the settings do not know also gives -1.
    if (!m.hasMatch() || !Settings::find(shape))
        return -1;
    const int n = m.captured(2).toInt();
    if (n == 0)
        return 0;
    if (n <= 20)
        return n;
    // Numbers above 20 are shifted by 80, so "Shape36" and "si36" both give 116.
    return n + 80;
}

void GiveLoaded()
{
    for (int n : {36, 32, 22, 23, 33, 24, 25, 26})
        Library().SetColor(n + 80, int(AppSettings().colour(QString("Shape%1").arg(n))));
}

bool Choose(const QString& shape, unsigned colour)
{
    const int code = Code(shape);
    if (code < 0 || (code >= 1 && code <= 20))
        return false;
    // A screen shape and its print shape carry one code: the library takes either until a view
    // gives it again.
    if (code < kOther)
        Library().SetColor(code, int(colour));
    return AppSettings().set(shape, colour) == SettingChange::Done;
}

bool Reset()
{
    if (ui::messageBox(Msg(64887), "Confirmation...", ui::Buttons::YesNo, ui::Icon::Question, ui::No) != ui::Yes)
        return false;
    LibraryApi& lib = Library();
    // The defaults must be in the table before GetColor reads them below.
    lib.InitColors();
    // Without a settings file only the library's table is reset, and that counts as success.
    if (!QFileInfo::exists(SettingsPath()))
        return true;
    auto both = [](int n, unsigned screen, unsigned print) {
        AppSettings().set(QString("Shape%1").arg(n), screen);
        AppSettings().set(printShape(n), print);
    };
    const unsigned background = unsigned(lib.GetColor(0));
    both(0, background, swapBlackWhite(background));
    for (int c : {101, 102, 103, 104, 105, 106, 111, 112, 113}) {
        const unsigned colour = unsigned(lib.GetColor(c));
        // Code 101 goes back to shape 21 and 113 to shape 33, the reverse of the shift in Code.
        both(c - 80, colour, swapBlackWhite(colour));
    }
    const unsigned position = unsigned(lib.GetColor(116));
    both(36, position, position);
    return true;
}

} // namespace norv::app::colours
