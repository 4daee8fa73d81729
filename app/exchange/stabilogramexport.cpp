// The stabilograms of the loaded measurements for the outside posturology program.
#include "app/exchange/stabilograms.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"

namespace norv::app {

// Gathers the shown slots from the measurement arrays, adds the patient and the practice from the
// open tables, and leaves the writing to WriteStabilograms. Without F_Data, the patient and
// practice fields go out empty.
QString ExportStabilograms(const QString& folder, TMesures& m, const std::function<bool(int)>& shown, int base)
{
    QList<StabiloMesure> mesures;
    int first = 0;
    for (int n = 1; n <= 4; ++n) {
        if (!shown(n))
            continue;
        // Remembers the first shown slot, whose patient is the one exported. It stays 0 when none
        // is shown, and tPat is then not moved.
        if (first == 0)
            first = n;
        // The arrays are indexed by the slot number itself, 1 to 4.
        const auto s = std::size_t(n);
        StabiloMesure one;
        one.examDate = m.ExamDate[s];
        one.mesTime = m.MesTime[s];
        one.condText = m.CondText[s];
        one.note = m.MesNote[s];
        one.frequency = m.Frequency[s];
        one.durationMs = m.Duration[s];
        one.pkMes = m.PkMes[s];
        // A negative image count is taken as no samples.
        const int count = std::max(0, int(m.NbImages[s]));
        // Both series are sized before the call, which fills them in place. The sizes passed are
        // in bytes, 4 for each float.
        one.x.resize(count);
        one.y.resize(count);
        // The stabilogram is curve 0 of the posturology series.
        Library().GraphPost(m.PostHandle[s], 0, base, one.x.data(), count * 4, one.y.data(), count * 4);
        mesures << one;
    }
    StabiloPatient patient;
    StabiloPractice practice;
    if (F_Data) {
        db::Table& p = F_Data->tPat;
        if (first > 0) {
            p.first();
            p.locate("PK_PAT", m.PkPat[std::size_t(first)]);
        }
        // An empty table leaves the default patient.
        if (!p.eof()) {
            patient = {p.asString("NOM"),  p.asString("PRENOM"), p.asString("ADRESSE"), p.asString("CP"),
                       p.asString("VILLE"), p.asString("TAILLE"), p.asString("POINTURE"), p.asInteger("CLASSE"),
                       p.value("BIRTHDT").toDate()};
        }
        const db::Table& c = F_Data->tClefs;
        if (!c.eof())
            practice = {c.asString("Nom"), c.asString("Adresse"), c.asString("Tel")};
    }
    return WriteStabilograms(folder, patient, practice, mesures, ShortDateFormat);
}

} // namespace norv::app
