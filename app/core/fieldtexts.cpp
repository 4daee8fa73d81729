/*
 * Builds the short texts shown beside fields: ages, sex, page numbers, titles and the footer. The
 * words come from the message table through Msg, and the functions keep no state.
 */
#include "app/core/fieldtexts.h"

#include "app/core/define.h"
#include "app/core/messages.h"

#include <cstdint>

namespace norv::app {

namespace {

QString years(const QString& number) { return number + ' ' + Msg(64896); }

} // namespace

QString WithUnit(const QString& text, const QString& unit) { return text + ' ' + unit; }

QString AgeLabel(const QDate& birth, const QDate& today)
{
    // 1 January 1900 stands for an unknown birth date and gives an empty label.
    if (!birth.isValid() || birth == QDate(1900, 1, 1))
        return {};
    int age = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --age;
    // Taken as unsigned 16 bits, as stored: a birth date in the future wraps to a large age.
    const auto shown = static_cast<std::uint16_t>(age);
    // Ages outside 5 to 100 show "#" for the number; a future birth giving -1 wraps to 65535 and
    // does too.
    if (shown > 100 || shown < 5)
        return years(QStringLiteral("#"));
    return years(QString::number(shown));
}

QString ListAgeLabel(const QDate& birth, const QDate& today)
{
    // A plain difference of years: a birth in December 2000 shows 24 in January 2024, where
    // AgeLabel shows 23.
    return years(QString::number(today.year() - birth.year()));
}

QString SexWord(const QString& code)
{
    // Codes that do not match, the empty one included, take the second word.
    return code.compare(Msg(64859), Qt::CaseInsensitive) == 0 ? Msg(64857) : Msg(64858);
}

QString KeyedName(qint64 key, const QString& text) { return key == 0 ? QString() : text; }

QString PageLabel(int page) { return Msg(64897) + ' ' + QString::number(page); }

QString RealSizeTitle(const QString& mainCaption, const QString& shoeCaption, const QString& shoeSize)
{
    return mainCaption + ' ' + shoeCaption + ' ' + shoeSize;
}

QString FooterText(int brand)
{
    switch (brand) {
    case kBrandDefault: return QStringLiteral("Pashtuvelmor Software");
    // The two editions sold under a distributor's name carry its line.
    case kBrandTwoZones: return QStringLiteral("Pashtuvelmor Software - édition distribuée par son partenaire podologie");
    case kBrandPharmacy: return QStringLiteral("Pashtuvelmor Software - édition officine");
    default: return QStringLiteral(" ");
    }
}

} // namespace norv::app
