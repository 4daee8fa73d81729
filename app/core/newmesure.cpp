/*
 * Turns a finished acquisition into a measurement row. The kind letter comes from the
 * acquisition's kind and variant, the figures from the library's recording. Row and recording
 * stand or fall together: if the row cannot be written, the recording is deleted.
 */
#include "app/core/newmesure.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "platform/db/table.h"

#include <QTime>

namespace norv::app {

QString MesureTypeLetter(int kind, int variant)
{
    // The variant matters only for kinds 1 and 10, where a walkway turns "D" into "T". An unknown
    // kind gives an empty text.
    const bool walkway = variant == kVariantWalkway || variant == kVariantShortWalkway;
    switch (kind) {
    case 0: return "S";
    case 1:
    case 10: return walkway ? "T" : "D";
    case 2: return "P";
    case 4: return "C";
    default: return {};
    }
}

// Returns the new row's key, or 0 with the reason in `error`, which is left alone on success.
int AppendMesureRow(db::Table& mes, const NewMesure& m, QString& error)
{
    LibraryApi& lib = Library();
    const int images = lib.NbImg(m.recording);
    const int frequency = lib.GetFreq(m.recording);
    qint64 duration = lib.GetTime(m.recording, images);
    // A coupled recording's time counts platform samples at five per plate image.
    if (m.type == "C")
        duration = duration * frequency / 5;
    // The chain stops at the first step that fails, so the row is posted only when every field was
    // accepted.
    const bool written = mes.append() && mes.setValue("Heure", QTime::currentTime()) && mes.setValue("FK_USE", m.user)
                         && mes.setValue("DIAGONALE", m.diagonale) && mes.setValue("Type", m.type)
                         && mes.setValue("FK_Dat", m.recording) && mes.setValue("NbImage", images)
                         && mes.setValue("Duree", double(duration)) && mes.setValue("Frequence", frequency)
                         && mes.setValue("Note", m.note) && (!m.postSeq || mes.setValue("POST_SEQ", true))
                         && mes.post();
    if (written)
        return mes.asInteger("PK_Mes");
    // Read before cancel, which could replace the table's last error.
    const QString reason = mes.lastError();
    mes.cancel();
    lib.Delete(m.recording);
    error = "La mesure n'a pas pu être enregistrée ; l'acquisition a été supprimée.";
    if (!reason.isEmpty())
        error += "\n" + reason;
    return 0;
}

} // namespace norv::app
