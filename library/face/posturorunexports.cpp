// The exported posturology runs (coupled and platform alone) and the plate's live centre of
// pressure.
#include "norvbox.h"

#include "library/base/exportboundary.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/run/acqrun.h"
#include "library/forms/libforms.h"
#include "library/link/plate.h"
#include "library/posturo/acqthreads.h"
#include "library/walkway/walkrun.h"

using namespace norv;

namespace {

// Shared by both run exports for a missing sampling thread, a missing recording or a situation
// text that is not accepted.
constexpr int kRefused = -1;

// The recording fields both runs set; false for a Situation that is neither "TEST" nor has a
// digit as its second character.
bool SetRecordingFields(int frequency, const char* codeType, const char* situation, std::uint8_t typePatient,
                        std::uint16_t shoeSize, std::uint16_t height, bool* test)
{
    // A null situation becomes empty text, which is too short for the test below and is therefore
    // refused.
    const QString text = QString::fromUtf8(situation ? situation : "");
    *test = text == QStringLiteral("TEST");
    // The digit is the second character: "A2" passes with 2, while "A" and "AB" are refused. The
    // refusal comes before the first write, so a refused call leaves the recording as it was.
    if (!*test && (text.size() < 2 || !text.at(1).isDigit() || text.at(1).digitValue() < 0))
        return false;
    // Dereferenced without a test, so a caller must have checked gAcqui first, as both run exports
    // do.
    engine::TAcqui& a = *engine::gAcqui;
    // For "TEST" the recording keeps the SituationDigit and Situation it already had; the caller
    // decides how the test is made known to its run.
    if (!*test) {
        a.SituationDigit = std::uint8_t(text.at(1).digitValue());
        a.Situation = text;
    }
    a.TypePatient = typePatient;
    a.Pointure = shoeSize;
    a.Taille = height;
    a.Frequence = frequency;
    a.CodeType = QString::fromUtf8(codeType ? codeType : "");
    return true;
}

} // namespace

extern "C" {

int32_t NBCreateCouplage(int32_t durationMs, int32_t frequency, const char* codeType, const char* situation,
                         uint8_t typePatient, uint16_t shoeSize, uint16_t height, float weight, uint8_t plateOff)
{
    return lib::Guarded(
        [&]() -> int32_t {
            lib::TAcqCouplageBase* thread = lib::gAcqCouplage.get();
            // Has to come before SetRecordingFields, which dereferences gAcqui.
            if (!thread || !engine::gAcqui)
                return kRefused;
            bool test = false;
            if (!SetRecordingFields(frequency, codeType, situation, typePatient, shoeSize, height, &test))
                return kRefused;
            // The coupled run reads "TEST" from the recording: it runs and is not stored.
            engine::gAcqui->Situation = QString::fromUtf8(situation);
            // The thread gets its duration, frequency and plate choice before CreateRecording is
            // called, because that call is given none of the three.
            thread->Duration = durationMs;
            thread->Frequency = frequency;
            // Only the value 1 turns the plate off; 0, 2 or 255 keep it in use.
            thread->UsePlate = plateOff != 1;
            return engine::CreateRecording(engine::kRunCoupled, weight, nullptr, true, false);
        },
        engine::kRunFailed);
}

int32_t NBCreateWinPost(int32_t durationMs, int32_t frequency, const char* codeType, const char* situation,
                        uint8_t typePatient, uint16_t shoeSize, uint16_t height)
{
    return lib::Guarded(
        [&]() -> int32_t {
            // A missing gCancel is answered with the same busy code as a run in progress. These
            // tests come before the recording is touched, so a refused start does not change the
            // fields of the run that is active.
            if (!lib::gCancel || engine::RunActive())
                return engine::kRunBusy;
            // A negative gDrawWnd counts as no window; 0 is accepted.
            if (lib::gDrawWnd < 0)
                return engine::kRunNoWindow;
            lib::TAcqPosturoBase* thread = lib::gAcqPosturo.get();
            if (!thread || !engine::gAcqui)
                return kRefused;
            bool test = false;
            if (!SetRecordingFields(frequency, codeType, situation, typePatient, shoeSize, height, &test))
                return kRefused;
            thread->Duration = durationMs;
            thread->Frequency = frequency;
            // The test flag travels as an argument because SetRecordingFields did not write "TEST"
            // into Situation, unlike the coupled run, which stores the text itself.
            return engine::CreatePlatformRecording(durationMs, frequency, test);
        },
        engine::kRunFailed);
}

int32_t NBScanCouplageSpeed(int32_t) { return posturo::TAcqCouplage::ScanSpeed(); }

int32_t NBStartAcqContinue(void)
{
    return lib::Guarded(
        [&]() -> int32_t {
            // The host gets -6 both for a missing plate and for a start that fails.
            if (!link::gPlate)
                return -6;
            if (link::gPlate->WalkwayBoard())
                return walkway::StartContinuous();
            // The plate's own code is reduced to two answers: a negative one becomes -6, while 0
            // or more becomes 1.
            return link::gPlate->StartAcquisition(100, 0, false, 0) < 0 ? -6 : 1;
        },
        -6);
}

int32_t NBReadPodoCG(float* x, float* y, float* left, float* right)
{
    return lib::Guarded(
        [&]() -> int32_t {
            // The locals start at 0 so that the host reads defined figures even where
            // ReadPodoCentre sets nothing.
            float cx = 0, cy = 0, l = 0, r = 0;
            const int result = engine::ReadPodoCentre(cx, cy, l, r);
            // The outputs are written whatever the result code says, and a null pointer skips just
            // its own figure.
            for (auto [out, value] : {std::pair{x, cx}, std::pair{y, cy}, std::pair{left, l}, std::pair{right, r}})
                if (out)
                    *out = value;
            return result;
        },
        -1);
}

int32_t NBStopAcqContinue(void)
{
    return lib::Guarded(
        [&]() -> int32_t {
            // With no plate there is nothing to stop, which counts as success.
            if (!link::gPlate)
                return 1;
            // A walkway board is put back through InitAcqui; another plate gets StopAcquisition
            // only if it reports StopsAfterRun, and otherwise is left alone. The answer is 1 in
            // each case.
            if (link::gPlate->WalkwayBoard())
                link::gPlate->InitAcqui();
            else if (link::gPlate->StopsAfterRun())
                link::gPlate->StopAcquisition();
            return 1;
        },
        1);
}

} // extern "C"
