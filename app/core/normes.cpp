/*
 * Finds the reference norm of a measurement slot and checks or prints a parameter against it.
 * InNorm and NormText take a key from NormeId and then locate its row themselves, because NormeId
 * can leave the table on a row it has just rejected. The methods are const yet move the cursor of
 * the shared Table, so a caller that depends on the current row must locate it again.
 */
#include "app/core/normes.h"

#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/core/mesures.h"
#include "platform/db/table.h"

namespace norv::app {

namespace {

constexpr int kPolygonCentre = 3;

bool isN85(const QString& name) { return name.contains("N85", Qt::CaseInsensitive); }

} // namespace

QString TNormes::ParameterField(int parameter)
{
    static const char* const fields[] = {"SURF", "LONG", "LFS", "VFY", "ROMBERG", "XMoy", "YMoy", "VarVit", "AN02X", "AN02Y"};
    return parameter >= 0 && parameter < 10 ? QString(fields[parameter]) : QString();
}

bool TNormes::locateKey(std::int32_t key) const
{
    return Table && key != 0 && Table->locate("PK_NORME", key);
}

std::int32_t TNormes::NormeId(int slot) const
{
    if (!Model || slot < 1 || slot > 4 || !Table)
        return 0;
    // Without a BaseAna callback the base is -1, which shuts out the N85 norms.
    const int base = BaseAna ? BaseAna() : -1;
    std::int32_t key = Model->Slots[std::size_t(slot)].NormKey;
    const QString cond = Model->Slots[std::size_t(slot)].CondText;
    if (key == 0 && AppSettings().flag("Normes85") && Model->Slots[std::size_t(slot)].Frequency == 5 &&
        base == kPolygonCentre && (cond == Msg(64926) || cond == Msg(64927))) {
        // TypePatient 1 with EyesClosed 0 looks up N85-A-YO; any other type with EyesClosed set
        // looks up N85-E-YF.
        const QString name = QString("N85-%1-%2")
                                 .arg(Model->Slots[std::size_t(slot)].TypePatient == 1 ? "A" : "E")
                                 .arg(Model->Slots[std::size_t(slot)].EyesClosed != 0 ? "YF" : "YO");
        if (Table->locate(QStringList{"NOM"}, QVariantList{name}, true))
            key = Table->value("PK_NORME").toInt();
    }
    // This also covers an N85 key stored in the slot itself: away from base 3 it counts as no
    // norm.
    if (locateKey(key) && isN85(Table->value("NOM").toString()) && base != kPolygonCentre)
        key = 0;
    return key;
}

bool TNormes::InNorm(int slot, int parameter, float value) const
{
    if (!locateKey(NormeId(slot)))
        return true;
    const QString field = ParameterField(parameter);
    const double low = field.isEmpty() ? 0 : Table->value(field + "_Min").toDouble();
    const double high = field.isEmpty() ? 0 : Table->value(field + "_Max").toDouble();
    // Two zero limits count as no norm, and an unknown parameter lands here too through its empty
    // field name. The limits are inclusive: with 10 and 20, a value of 20 passes.
    if (low == 0 && high == 0)
        return true;
    return low <= value && value <= high;
}

QString TNormes::NormText(int slot, int parameter) const
{
    if (!locateKey(NormeId(slot)))
        return {};
    const QString field = ParameterField(parameter);
    if (field.isEmpty())
        return {};
    const double low = Table->value(field + "_Min").toDouble();
    const double mean = Table->value(field + "_Moy").toDouble();
    const double high = Table->value(field + "_Max").toDouble();
    if (low == 0 && high == 0)
        return {};
    return QString::asprintf("(%3.2f > %3.2f < %3.2f)", low, mean, high);
}

} // namespace norv::app
