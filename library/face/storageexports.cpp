// The storage exports: load, delete, save and date of the current recording, thin wrappers over
// the storage of the recording object that keep every error inside the library.
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/storage.h"
#include "library/face/norvbox.h"

#include <cstring>

using namespace norv;

extern "C" {

int32_t NBLoadData(int32_t id, uint8_t* destination)
{
    try {
        return engine::LoadCurrentRecording(id, destination);
    } catch (...) {
        return -3;
    }
}

int32_t NBPrepareLoad(void)
{
    try {
        return engine::PrepareLoadRoom() > 0 ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int32_t NBDelete(int32_t id)
{
    try {
        return engine::DeleteRecording(id);
    } catch (...) {
        return -1;
    }
}

int32_t NBSaveModif(void)
{
    try {
        return engine::SaveCurrentModif();
    } catch (...) {
        return -1;
    }
}

void NBSetDateAcqui(uint32_t low, uint32_t high)
{
    const std::uint64_t bits = (std::uint64_t(high) << 32) | low;
    double date = 0;
    std::memcpy(&date, &bits, sizeof date);
    if (engine::gAcqui)
        engine::gAcqui->RecordDate = date;
}

} // extern "C"
