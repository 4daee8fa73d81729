// The report module's composer report: the facts of the loaded measurements and the composed page.
#include "app/reports/print.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/normes.h"
#include "app/core/settings.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/data/references.h"
#include "app/reports/composer.h"
#include "app/reports/pizzareport.h"
#include "app/reports/printfacts.h"
#include "app/reports/reportlibrary.h"
#include "platform/db/table.h"

namespace norv::app {

// Collects all that the composer page may show. Slot facts come from `loaded`, texts and results
// from `Mesures`, which may be null.
PizzaFacts TF_Print::PizzaFactsOf(const PrintSlots& loaded, int v) const
{
    PizzaFacts f;
    // The strip names the measurement printed: v in mode 1, else the current one.
    const int printed = ReportMode == 1 && v >= 1 && v <= 4 ? v : loaded.curSlot;
    // In mode 1 with v = 3 the header is that of slot 3, even if slot 1 is current; in other modes
    // it is the current slot's. A number outside 1 to 4 falls back to slot 1.
    f.header = HeaderOf(loaded.slot[std::size_t(printed >= 1 && printed <= 4 ? printed : 1)]);
    f.mode = ReportMode;
    f.current = loaded.curSlot;
    f.v = v;
    f.linePos = loaded.linePos;
    f.kind = ComposerKind;
    f.bitmap = ComposerBitmap;
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    f.unitWeight = UnitWeight;
    f.unitLength = UnitLength;
    f.unitSmallArea = UnitSmallArea;
    f.unitSpeed = UnitSpeed;
    f.unitPerLength = UnitPerLength;
    f.pathFormat = app::Library().PathFieldFormat();
    for (int n = 1; n <= 4; ++n) {
        PizzaMeasure& m = f.measures[std::size_t(n)];
        m.slot = loaded.slot[std::size_t(n)];
        if (!loaded.used(n))
            continue;
        // The weight of the measurement's own examination, not the patient's of today.
        m.poids = (m.slot.pkMes > 0 ? MesurePatientFacts(m.slot.pkMes) : CurrentPatientFacts()).examPoids;
        const unsigned c = AppSettings().colour(QStringLiteral("siLigne%1").arg(n));
        // The lowest byte is red: 0xFF8040 gives red 64, green 128 and blue 255.
        m.colour = QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        if (!Mesures)
            continue;
        const TMesures::TSlot& s = Mesures->Slots[std::size_t(n)];
        m.patName = s.PatName;
        m.examDate = s.ExamDate;
        m.mesTime = s.MesTime;
        m.condText = s.CondText;
        m.durationMs = s.Duration;
        m.frequency = s.Frequency;
        m.patNote = s.PatNote;
        m.examNote = s.ExamNote;
        m.mesNote = s.MesNote;
        m.post = s.PostResults;
        for (std::size_t i = 0; i < m.calc.size(); ++i)
            m.calc[i] = s.CalcResults[i];
        // Only a coupled capture has a protocol, looked up by its examination; none found leaves
        // it blank.
        if (s.TypeMes == 'C' && F_Data)
            m.protocol = LatestProtocolCode(F_Data->DB, s.PkExa).value_or(QString());
        // Left blank when the library cannot give it, never the last print's.
        m.cgOk = app::Library().GetCgCoord(s.Handle, s.CurImage, 0, m.cgX, m.cgY) > 0;
    }
    if (Normes) {
        f.inNorm = [](int slot, int parameter, double value) { return Normes->InNorm(slot, parameter, float(value)); };
        f.normText = [](int slot, int parameter) { return Normes->NormText(slot, parameter); };
        f.normTitle = [](int slot) {
            // Key 0 means no norm for the slot. A key that `locate` cannot find gives an empty
            // title too.
            const std::int32_t key = Normes->NormeId(slot);
            db::Table* t = Normes->Table;
            return key != 0 && t && t->locate("PK_NORME", key) ? t->value("NOM").toString() : QString();
        };
    }
    return f;
}

// `measureSlot` counts only in mode 1; mode 0 works out the measurement itself, and another mode
// passes 255, which is no slot.
void TF_Print::FillPizza(Report& report, int measureSlot)
{
    const PrintSlots loaded = Mesures ? SlotsOf(*Mesures) : PrintSlots{};
    int v = ReportMode == 1 ? measureSlot : ReportMode == 0 ? ComposerCurrentMeasure(loaded) : 255;
    // Must run before `PizzaFactsOf`, which picks up the composer's bitmap, and gets v before the
    // change below.
    if (RenderComposer)
        RenderComposer(v);
    // For a dynamic measurement, 2 becomes 3 in the facts and for the header in mode 1.
    if (v == 2 && loaded.current().type == 'D')
        v = 3;
    PizzaFacts f = PizzaFactsOf(loaded, v);
    // Called last, so the composer can still change each fact before the page is filled.
    if (ComposerFacts)
        ComposerFacts(f);
    app::FillPizza(report, f, *Library);
}

} // namespace norv::app
