// The coupled protocol of the posturology variant: the measurements of the chosen protocol one after
// the other, each with its prompt, each stored as soon as it is made; the series is loaded when
// the last one was made.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/display.h"
#include "app/core/driftlog.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/newmesure.h"
#include "app/core/settings.h"
#include "app/data/stimulation.h"
#include "app/core/textfloat.h"
#include "app/data/datamodule.h"
#include "app/dialogs/acqprompt.h"
#include "app/dialogs/paramcou.h"
#include "app/dialogs/typeform.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <memory>

namespace norv::app {

namespace {
// Tells `acqFinished` to leave the series alone: the protocol has stored and loaded its
// measurements itself.
constexpr int kNothingMore = -100;

// Reads a number typed as text; an empty or unreadable one counts as 0 and does not stop the
// series.
float parsed(const QString& text)
{
    try {
        return TextToFloat(text.trimmed());
    } catch (const ConvertError&) {
        return 0.0f;
    }
}

constexpr int kLiveInfoMs = 250;

// The platform's load and sway while its thread samples; nothing while it reads no load.
void ShowLiveInfo(TAcquisitionPage& page)
{
    // Starting from zero, the three fields stay empty unless the library reports a load above 0.
    float load = 0, lat = 0, ap = 0;
    Library().GetInfoAcqui(load, lat, ap);
    const bool reading = load > 0;
    page.ePoids->setText(reading ? QString::number(double(load), 'f', 1) : QString());
    page.eInclinaison->setText(reading ? QString::number(double(lat), 'f', 1) : QString());
    page.eDeport->setText(reading ? QString::number(double(ap), 'f', 1) : QString());
}

void waitShowing(const QString& text, int ms)
{
    auto display = std::make_unique<TfmDisplay>();
    display->Show(text, false);
    const QDeadlineTimer deadline(ms);
    // Events are handled in turns of at most 50 ms, so the window keeps painting and the live
    // timer keeps firing during the wait. The display closes on return, when its pointer goes.
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
} // namespace

int TfmNorvMain::CoupledProtocol()
{
    TF_Data& d = *F_Data;
    TfmType& type = *fmType;
    // Shoe size and height are arguments of every measurement, so the protocol does not start
    // without them. The early exits return 0, which `acqFinished` treats as a cancelled run: it
    // reloads slot 1.
    if (d.tExa.asString("Pointure").trimmed().isEmpty() || d.tExa.asString("Taille").trimmed().isEmpty()) {
        ui::messageBox(Msg(65022), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return 0;
    }
    if (!type.RemoteStart && (!fmParamCou || fmParamCou->ShowModal() != 1))
        return 0;
    if (d.tType.isEmpty())
        return 0;
    TMesures& m = *Mesures;
    // A series fills up to four slots, so all four are emptied first and no earlier measurement
    // remains beside a shorter series.
    for (int slot = 1; slot <= 4; ++slot)
        m.UnloadSlot(slot);
    m.LoadedCount = 0;
    m.LoadMultiPost();
    TAcquisitionPage* page = TS_Mesure;
    // The series is led by its prompts, not by these buttons.
    for (QToolButton* b : {page->B_Mes_Ok, page->B_Mes_Cancel, page->B_Pause})
        b->setEnabled(false);

    LibraryApi& lib = Library();
    const Settings& settings = AppSettings();
    lib.SetColor(0, int(settings.colour("Shape0")));
    lib.SetColor(101, int(settings.colour("Shape21")));
    lib.SetColor(111, int(settings.colour("shLigne1")));
    lib.Config(26, 1);

    db::Table& protocol = d.tType;
    // The protocol gives seconds, the library takes milliseconds: 30 becomes 30000. The shoe size
    // below is rounded, so 42.5 becomes 43, while the height is cut to a whole number.
    const int durationMs = int(std::lround(parsed(protocol.asString("Duree")) * 1000));
    const int shoeSize = int(std::lround(parsed(d.tExa.asString("Pointure"))));
    // Kept between 1 and 4, the number of slots: 0 makes one measurement, 7 makes four.
    const int count = std::clamp(protocol.asInteger("Nb_Mesures"), 1, 4);
    const int stimulus = d.tStimu.isEmpty() ? 0 : d.tStimu.asInteger("PK_STIMU");
    const QString driftLog = os::join(AppDir, "_dravo.log");
    QTimer live;
    live.setInterval(kLiveInfoMs);
    connect(&live, &QTimer::timeout, this, [page] { ShowLiveInfo(*page); });
    live.start();
    int id = 0;
    for (int n = 1; n <= count; ++n) {
        const QString situation = protocol.asString(QString("MES_%1").arg(n));
        const QString prompt = Msg(65043) + "\r" + StimulationText(situation, stimulus);
        // With a remote start the prompt shows for `DureeMsg` seconds and then goes; otherwise it
        // stays up during the measurement.
        if (type.RemoteStart)
            waitShowing(prompt, settings.text("DureeMsg").toInt() * 1000);
        else
            fmMsgBox->ShowNormal("Acquisition", prompt, QString(), false);
        // The protocol's "Plateau dynamique" asks for the pressure images; the library's last argument
        // turns the plate off.
        id = lib.CreateCouplage(durationMs, protocol.asInteger("Freq"), protocol.asString("Code"), situation,
                                d.tExa.asInteger("Classe"), shoeSize, int(parsed(d.tExa.asString("Taille"))),
                                parsed(d.tExa.asString("Poids")), !protocol.asBoolean("PRESSIONS"));
        fmMsgBox->hide();
        // Leaves with `id` at 0 or below, which also prevents the loading after the loop.
        if (id <= 0)
            break;
        QString error;
        // Stored before the next measurement begins, so a later failure does not lose it.
        const int pk = AppendMesureRow(d.tMes, NewMesure{id, "C", page->ed_Note->toPlainText(), CurrentUser()}, error);
        if (pk == 0) {
            ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
            // The recording itself succeeded, so `id` is still positive; without the reset, the
            // incomplete series would be loaded.
            id = 0;
            break;
        }
        // The keys wait here and reach the slots only once the whole series is made.
        m.Pending[size_t(n)].Exa = d.tExa.asInteger("PK_Exa");
        m.Pending[size_t(n)].Mes = pk;
        // A failed post is cancelled to leave the edit state; the measurement is kept and the
        // series goes on.
        if (!d.tPosturo.isEmpty() && d.tPosturo.edit()) {
            d.tPosturo.setValue("FK_Norm", protocol.value(QString("FK_NORM_%1").arg(n)));
            d.tPosturo.setValue("FK_Stimu", stimulus);
            if (!d.tPosturo.post())
                d.tPosturo.cancel();
        }
        // The log is completed only if it exists, with the key and time of the row just added.
        if (QFile::exists(driftLog)) {
            DriftFacts facts;
            facts.weightWarning = fmMsgBox->WeightWarning != 0;
            facts.plateLoaded = type.PlateLoaded != 0;
            facts.mesureKey = pk;
            facts.patientKey = d.tPat.asInteger("PK_PAT");
            facts.time = d.tMes.value("Heure").toTime().toString("HH:mm:ss");
            facts.patientWeight = int(parsed(d.tPat.asString("POIDS")));
            facts.measuredWeight = fmMsgBox->MeasuredWeight;
            CompleteDriftLog(driftLog, facts);
        }
    }
    // Positive only if the last measurement was made and stored. With a count of 3, slots 1 to 3
    // receive their keys and 3 is passed to the loading.
    if (id > 0) {
        for (int n = 1; n <= count; ++n) {
            m.Slots[size_t(n)].PkExa = m.Pending[size_t(n)].Exa;
            m.Slots[size_t(n)].PkMes = m.Pending[size_t(n)].Mes;
        }
        LoadCurrentMesure(std::uint8_t(count));
    }
    // Stopped before the fields are cleared, or a late tick could fill them again.
    live.stop();
    for (QLineEdit* e : {page->ePoids, page->eInclinaison, page->eDeport})
        e->clear();
    // A series cut short keeps what it stored; nothing of it is loaded or cancelled again.
    return kNothingMore;
}

} // namespace norv::app
