// The drift comparison and its rolling record in section [Old] of the settings file, and the
// decision taken when a recording is loaded.
#include "drift.h"

#include "library/base/globals.h"
#include "library/base/platetypes.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/link/plate.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"

#include <QLocale>
#include <cmath>
#include <cstring>

namespace norv::engine {

namespace {

constexpr int kSlots = 8;
const QString kOld = QStringLiteral("Old");

struct Centres {
    double xPost = 0, yPost = 0, xPodo = 0, yPodo = 0;
};

// Copies the bytes because a position in a QByteArray need not suit a float's alignment. The index
// counts floats, and the caller keeps it inside the series.
float FloatAt(const QByteArray& series, qsizetype index)
{
    float v = 0;
    std::memcpy(&v, series.constData() + index * 4, 4);
    return v;
}

// Means over every sample: the platform pair, and the whole-image plate centre taken from sensor
// indices to millimetres.
Centres MeanCentres(const TAcqui& a)
{
    Centres c;
    const int floats = a.PairsPerSample * 2;
    // The platform pair sits at HeaderValues and HeaderValues + 1, so with 4 header values a
    // sample needs at least 6 floats.
    if (floats <= a.HeaderValues + 1)
        return c;
    // Whole samples only: the bytes of a cut last sample fall away in the division.
    const qsizetype n = a.PostSamples.size() / (qsizetype(floats) * 4);
    if (n == 0)
        return c;
    for (qsizetype s = 0; s < n; ++s) {
        const qsizetype base = s * floats;
        c.xPodo += FloatAt(a.PostSamples, base);
        c.yPodo += FloatAt(a.PostSamples, base + 1);
        c.xPost += FloatAt(a.PostSamples, base + a.HeaderValues);
        c.yPost += FloatAt(a.PostSamples, base + a.HeaderValues + 1);
    }
    c.xPost /= double(n);
    c.yPost /= double(n);
    c.xPodo = c.xPodo / double(n) * a.Plate.DimCapX;
    c.yPodo = c.yPodo / double(n) * a.Plate.DimCapY;
    return c;
}

int SlotSum(const IniFile& ini)
{
    int sum = 0;
    for (int k = 1; k <= kSlots; ++k)
        sum += ini.readInteger(kOld, QString::number(k), 0);
    return sum;
}

// The recording's plate is the configured one, and of a type whose sensors age.
bool PlateMayDrift(const TAcqui& a)
{
    const int type = a.Plate.PlateType;
    return link::HasSnxSensors(type) && link::gPlate &&
           link::gPlate->PlateType == type;
}

} // namespace

QDate DriftToday() { return DriftHooks::Today ? DriftHooks::Today() : QDate::currentDate(); }

QString DriftDateText(const QDate& date) { return QLocale().toString(date, os::shortDateFormat()); }

// Works in two stages over a ring of eight slots. Until flag1 is set, a slot gets 1 when the
// signed difference exceeds seuil1, and five ones set flag1. From then on the limit is seuil2, and
// five ones set flag2, after which the slots stay as they are. With oldNoF set, the difference is
// still kept and logged, but Compensated stays 0.
void CheckDrift(TAcqui& a, bool log)
{
    a.Compensated = 0;
    Centres c = MeanCentres(a);
    // With 48 rows of 8 mm the shift is 192 + 11 - 115.47 = 87.53 mm. It must precede the
    // subtraction, and the log gets the shifted value too.
    const double offset = a.Plate.NbCapY * double(a.Plate.DimCapY) * 0.5 + 11.0 - std::sqrt(120000.0) / 3.0;
    c.yPodo += offset;
    const double d = c.yPost - c.yPodo;
    a.DriftY = float(d);

    if (!lib::gSettings.oldNoF) {
        IniFile ini(lib::SettingsFilePath());
        const int s1 = ini.readInteger(kOld, "seuil1", 15);
        const int s2 = ini.readInteger(kOld, "seuil2", 30);
        const bool f1 = ini.readBool(kOld, "flag1", false);
        const bool f2 = ini.readBool(kOld, "flag2", false);
        if (d > s1 && f1)
            a.Compensated = 1;
        // A load only asks; the rolling record moves with the comparisons that are logged.
        if (log) {
            int idx = ini.readInteger(kOld, "idx", 0) + 1;
            // Wraps slot 8 to 1 and also brings a stored index outside the range back to 1.
            if (idx < 1 || idx > kSlots)
                idx = 1;
            ini.writeInteger(kOld, "idx", idx);
            const QString slot = QString::number(idx);
            if ((!f1 && d <= s1) || (f1 && !f2 && d <= s2))
                ini.writeInteger(kOld, slot, 0);
            if (d > s1 && f1) {
                if (d > s2 && !f2) {
                    ini.writeInteger(kOld, slot, 1);
                    // The slot is written before the sum is taken, so that this comparison counts.
                    if (SlotSum(ini) == 5) {
                        SetDriftLogLine(6, DriftDateText(DriftToday()));
                        ini.writeBool(kOld, "flag2", true);
                    }
                }
            } else if (d > s1) {
                ini.writeInteger(kOld, slot, 1);
                if (SlotSum(ini) == 5) {
                    a.Compensated = 1;
                    const QDate today = DriftToday();
                    SetDriftLogLine(5, DriftDateText(today));
                    ini.writeString(kOld, "Date1", DriftDateText(today));
                    ini.writeBool(kOld, "flag1", true);
                    // The ring starts empty for the second stage; the next logged comparison moves
                    // idx to 2 before it writes a slot.
                    ini.writeInteger(kOld, "idx", 1);
                    for (int k = 1; k <= kSlots; ++k)
                        ini.writeInteger(kOld, QString::number(k), 0);
                    // CompensationDecision reads these copies, not the file, so later loads in
                    // this run see the new stage.
                    lib::gSettings.oldFlag1 = true;
                    lib::gSettings.oldDate1 = today;
                }
            }
        }
    }
    if (log)
        LogDrift(a, float(c.xPost), float(c.yPost), float(c.xPodo), float(c.yPodo));
}

bool CompensationDecision(TAcqui& a, std::int32_t rowI1)
{
    if (lib::gSettings.oldNoF)
        return false;
    if (rowI1 == 1)
        return true;
    if (!lib::gSettings.oldFlag1 || !PlateMayDrift(a))
        return false;
    // RecordDate counts days, with the time of day as its fraction: 2.75 becomes day 2. A
    // recording made on the very day of oldDate1 therefore passes, whatever its hour.
    const QDate recorded = QDate(1899, 12, 30).addDays(qint64(std::floor(a.RecordDate)));
    if (recorded < lib::gSettings.oldDate1)
        return false;
    // A coupled recording holds both centres, so its own difference decides; other kinds go by
    // plate and date alone.
    if (a.TypeAcq == kAcqCoupled) {
        CheckDrift(a, false);
        return a.Compensated != 0;
    }
    return true;
}

void LogDriftZero(TAcqui& a) { LogDrift(a, 0, 0, 0, 0); }

} // namespace norv::engine
