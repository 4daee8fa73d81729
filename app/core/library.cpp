/*
 * Forwards the program's calls to the NB C functions, converting Qt strings, references, bools and
 * wide integers into the types those functions take, and their outputs back. Callers reach it
 * through Library(), which returns the real implementation or the substitute that a ScopedLibrary
 * has put in place. The substitute pointer is the only state kept here; everything else a call
 * changes lies in the library behind it. Result codes are mostly handed back untouched, so their
 * meaning and checking stay with the caller.
 */
#include "app/core/library.h"

#include "norvbox.h"
#include "platform/paint/drawtarget.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace norv::app {

namespace {
// Null means the real library; otherwise the substitute, which is borrowed and not owned.
LibraryApi* gCurrent = nullptr;
} // namespace

int LibraryApi::CheckDBVersion(const QString& alias, bool createAlias, int minimumVersion)
{
    // The converted text is a temporary that lives until this statement ends, so the pointer is
    // valid only during the call. The same holds for the other calls that convert a string in
    // place.
    return NBCheckDBVersion(alias.toUtf8().constData(), createAlias ? 1 : 0, minimumVersion);
}

int LibraryApi::Init(int window, const QString& alias, int flags)
{
    return NBInit(0, window, alias.toUtf8().constData(), flags);
}

int LibraryApi::DetectPlate() { return NBDetectPlate(); }
int LibraryApi::Exit() { return NBExit(); }
void LibraryApi::SaveIni() { NBSaveIni(); }
void LibraryApi::SetLastUser(int user) { NBSetLastUser(user); }
int LibraryApi::GetLastUser() { return NBGetLastUser(); }
int LibraryApi::GetUnitPressure() { return NBGetUnitPressure(); }
int LibraryApi::GetMesureSystem() { return NBGetMesureSystem(); }

void LibraryApi::SetPhasePas(int phase1, int phase2, int phase3) { NBSetPhasePas(phase1, phase2, phase3); }

void LibraryApi::SetDateAcqui(double date)
{
    // The date crosses as the two halves of its 64-bit pattern, low half first.
    std::uint64_t bits = 0;
    // Copying the bytes keeps the exact pattern, where a cast would convert the number. For 1.0
    // the pattern is 0x3FF0000000000000, so the low half sent is 0 and the high half 0x3FF00000.
    std::memcpy(&bits, &date, sizeof bits);
    NBSetDateAcqui(std::uint32_t(bits), std::uint32_t(bits >> 32));
}

int LibraryApi::Config(int number, int on) { return NBConfig(number, on); }
int LibraryApi::SetConfiguration(int code, int value) { return NBSetConfiguration(code, value); }
int LibraryApi::TestPresencePlate() { return NBTestPresencePlate(); }

std::uint8_t LibraryApi::IsoGetPc(std::uint8_t& level1, std::uint8_t& level2, std::uint8_t& level3)
{
    // The three levels are passed by address for the library to fill, while the return value is a
    // separate byte.
    return NBIsoGetPc(&level1, &level2, &level3);
}
int LibraryApi::Size(int recording) { return NBSize(recording); }
int LibraryApi::DrawMultiCG(const std::uint16_t* images, const std::int32_t* colours, const std::int32_t* tools,
                            const std::int32_t* norms, int recording, int panX, int panY, float zoom, int base,
                            int output)
{
    // Pans are cut to 16 bits and base and output to 8: a pan of -1 would arrive as 65535, so
    // callers must keep these values within the unsigned ranges.
    return NBDrawMultiCG(images, colours, tools, norms, recording, std::uint16_t(panX), std::uint16_t(panY), zoom,
                         std::uint8_t(base), std::uint8_t(output));
}
void LibraryApi::SetOutilsDraw(int flags, float value) { NBSetOutilsDraw(flags, value, nullptr, nullptr); }
void LibraryApi::IsoSetPc(std::uint8_t level1, std::uint8_t level2, std::uint8_t level3)
{
    NBIsoSetPc(level1, level2, level3);
}
int LibraryApi::ManageGlobalFoot(int mode) { return NBManageGlobalFoot(mode); }
void LibraryApi::SetFilterPost(const std::int32_t* handles4, int kind) { NBSetFilterPost(handles4, std::uint8_t(kind)); }
// Coordinates cross as unsigned 16-bit values here and in MesureMove; a negative position would
// wrap to a large one.
int LibraryApi::MesureSet(int x, int y) { return NBMesureSet(std::uint16_t(x), std::uint16_t(y)); }
void LibraryApi::MesureMove(int x, int y) { NBMesureMove(std::uint16_t(x), std::uint16_t(y)); }
void LibraryApi::MesureHide() { NBMesureHide(); }
void LibraryApi::MesureInit(int window, int colour) { NBMesureInit(window, colour); }
void LibraryApi::MesureShow(bool clear) { NBMesureShow(clear ? 1 : 0); }
float LibraryApi::GetValue(int recording, int image, int foot, int x, int y)
{
    return NBGetValue(recording, image, std::uint8_t(foot), x, y);
}
int LibraryApi::StartAcqContinue() { return NBStartAcqContinue(); }
int LibraryApi::ReadPodoCG(float& x, float& y, float& left, float& right) { return NBReadPodoCG(&x, &y, &left, &right); }
int LibraryApi::StopAcqContinue() { return NBStopAcqContinue(); }
int LibraryApi::GetMatrix(int recording, int image, int foot, std::uint8_t* buffer)
{
    // No buffer size crosses the call, so the caller must provide room for the whole matrix of
    // that image and foot.
    return NBGetMatrix(recording, std::uint16_t(image), std::uint8_t(foot), buffer);
}
void LibraryApi::SetUnitPressure(int unit) { NBSetUnitPressure(unit); }
int LibraryApi::GetConfiguration(int code) { return NBGetConfiguration(code); }
void LibraryApi::ConfigConstPost() { NBConfigConstPost(); }
int LibraryApi::InitColors() { return NBInitColors(); }
int LibraryApi::SetColor(int code, int colour) { return NBSetColor(std::uint8_t(code), colour); }
int LibraryApi::GetColor(int code) { return NBGetColor(code); }
int LibraryApi::GetPlateMeasure() { return NBGetPlateMeasure(); }
int LibraryApi::ExportMatrixDyn(std::uint8_t format) { return NBExportMatrixDyn(format); }
int LibraryApi::BuildGhostList() { return NBBuildGhostList(); }
int LibraryApi::TestPFVide() { return NBTestPFVide(); }
int LibraryApi::ReadCoefCalibration(float (&coefficients)[3])
{
    // Read into a zeroed record, then copied whatever the result code: on a failure that leaves
    // the record untouched, the caller's coefficients become 0, so check the result before using
    // them.
    NBCoefRec read{};
    const int result = NBReadCoefCalibration(&read);
    std::copy(std::begin(read.coef), std::end(read.coef), std::begin(coefficients));
    return result;
}

// Unlike ReadCoefCalibration, this writes to name and channel only when the result is not
// negative; after a failure the caller's values are unchanged.
int LibraryApi::ReadWifiParam(QString& name, int& channel)
{
    char buffer[16] = {};
    std::int32_t ch = 0;
    const int result = NBReadWifiParam(buffer, &ch);
    if (result >= 0) {
        // The length is bounded to 15 characters, so a name that fills the buffer without a
        // terminator is not read past its end.
        name = QString::fromLatin1(buffer, qsizetype(strnlen(buffer, sizeof buffer - 1)));
        channel = ch;
    }
    return result;
}

int LibraryApi::ChangeWifiParam(const QString& name, int channel)
{
    // The name goes out as Latin-1, matching ReadWifiParam; characters outside that set can't be
    // carried over.
    return NBChangeWifiParam(name.toLatin1().constData(), channel);
}

LibraryApi& Library()
{
    // Built on the first call and kept until the program ends. The choice is made anew at each
    // call, so a reference held across the start or end of a ScopedLibrary may point to the wrong
    // implementation.
    static LibraryApi real;
    return gCurrent ? *gCurrent : real;
}

// Remembers the substitute that was active before, so scopes can nest: with A outside and B
// inside, ending B brings A back, and ending A brings back the real library. Scopes must end in
// reverse order of creation, and the library given must outlive its scope.
ScopedLibrary::ScopedLibrary(LibraryApi& library) : previous_(gCurrent) { gCurrent = &library; }
ScopedLibrary::~ScopedLibrary() { gCurrent = previous_; }

int LibraryApi::LoadData(int recording) { return NBLoadData(recording, nullptr); }
int LibraryApi::PrepareLoad() { return NBPrepareLoad(); }
int LibraryApi::NbImg(int recording) { return NBNbImg(recording); }
int LibraryApi::GetTime(int recording, int image) { return NBGetTime(recording, image); }
int LibraryApi::GetFreq(int recording) { return NBGetFreq(recording); }
void LibraryApi::SetPointure(int size) { NBSetPointure(size); }

int LibraryApi::GetFeetLengthFromPlate(int& left1, int& left2, int& right1, int& right2)
{
    // 32-bit temporaries match the library's pointer types. The four outputs are assigned whatever
    // the result, so they are 0 if the library wrote nothing.
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    const int result = NBGetFeetLengthFromPlate(&a, &b, &c, &d);
    left1 = a, left2 = b, right1 = c, right2 = d;
    return result;
}
int LibraryApi::CalcCpei(int recording, int foot) { return NBCalcCpei(recording, std::uint8_t(foot)); }

int LibraryApi::CalcMax9(int recording, int mode, int foot, QImage& picture, const QString& resultsFile)
{
    // The context gives the library a drawing handle onto the caller's picture; it must stay alive
    // through the call, as the handle belongs to it.
    const paint::DeviceContext dc(&picture);
    return NBCalcMax9File(recording, mode, std::uint8_t(foot), std::int32_t(dc.handle()),
                          resultsFile.toUtf8().constData());
}

// The outputs are top, left, height, width: a position and a size, not four edges. They are
// overwritten even when the result reports a failure.
int LibraryApi::GetMesureRect(int foot, int& top, int& left, int& height, int& width)
{
    std::int32_t t = 0, l = 0, h = 0, w = 0;
    const int result = NBGetMesureRect(std::uint8_t(foot), &t, &l, &h, &w);
    top = t, left = l, height = h, width = w;
    return result;
}

// Unconditional here, as is WalkwayLoadable: neither asks the library anything.
bool LibraryApi::PosturoLoadable() { return true; }
bool LibraryApi::WalkwayLoadable() { return true; }
int LibraryApi::LoadDataPost(int postHandle) { return NBLoadDataPost(postHandle, nullptr, 0); }
int LibraryApi::ResultPost(int recording, float* results48) { return NBResultPost(recording, results48); }

int LibraryApi::CalculPost(int postHandle, int base, float* results48, float* results46)
{
    // Both result arrays cross as bare pointers without a length, so the caller must size them for
    // what the library writes.
    return NBCalculPost(postHandle, std::uint8_t(base), results48, results46);
}

int LibraryApi::LoadMultiPost(const std::int32_t* handles4)
{
    // In posturology mode the library reads eight slots; the program fills four.
    std::int32_t handles8[8] = {};
    // Slots five to eight stay 0, so handles {3, 7, 0, 0} become {3, 7, 0, 0, 0, 0, 0, 0}. The
    // caller's pointer must reach four readable values.
    std::copy(handles4, handles4 + 4, handles8);
    return NBLoadMultiPost(handles8);
}

void LibraryApi::InitDraw(int target, int top, int left, int bottom, int right)
{
    // The edges go in the order top, left, bottom, right, unlike the usual left, top; each is cut
    // to an unsigned 16-bit value.
    NBInitDraw(target, std::uint16_t(top), std::uint16_t(left), std::uint16_t(bottom), std::uint16_t(right));
}
int LibraryApi::Draw(int recording, int image, int foot, int view)
{
    return NBDraw(recording, std::uint16_t(image), std::uint8_t(foot), std::uint8_t(view));
}
bool LibraryApi::SaveToFile(int recording, int image, int foot, int view, int width, int height,
                            const QString& fileName)
{
    // The rectangle starts at the origin, so its last two members equal the width and height.
    const NBRect rect{0, 0, width, height};
    // The program's pictures keep the rectangle's size: the print-size stretch is the library's own.
    return NBSaveToFile(recording, std::uint16_t(image), std::uint8_t(foot), std::uint8_t(view), rect,
                        fileName.toUtf8().constData(), 0) != 0;
}

int LibraryApi::Create(int mode, float weight, std::uint16_t& delay, bool noDialog, bool video)
{
    // The delay is passed by address, so the library can change the caller's variable.
    return NBCreate(std::uint8_t(mode), weight, &delay, noDialog ? 1 : 0, video ? 1 : 0);
}

int LibraryApi::CreateCouplage(int durationMs, int frequency, const QString& code, const QString& situation,
                               int typePatient, int shoeSize, int height, float weight, bool plateOff)
{
    // Code and situation are sent as Latin-1, where aliases, titles and file names go as UTF-8.
    // Shoe size and height must fit 16 unsigned bits and the patient type 8.
    return NBCreateCouplage(durationMs, frequency, code.toLatin1().constData(), situation.toLatin1().constData(),
                            std::uint8_t(typePatient), std::uint16_t(shoeSize), std::uint16_t(height), weight,
                            plateOff ? 1 : 0);
}

// Any non-zero answer counts as true.
bool LibraryApi::Pause() { return NBPause() != 0; }
void LibraryApi::Cancel() { NBCancel(); }
void LibraryApi::Validate() { NBValidate(); }
void LibraryApi::SetPositioneur(int mode) { NBSetPositioneur(mode); }
int LibraryApi::StartAcquiCG() { return NBStartAcquiCG(); }
int LibraryApi::ReadCG(float& x, float& y, float& load) { return NBReadCG(&x, &y, &load); }
int LibraryApi::StopAcquiCG() { return NBStopAcquiCG(); }

int LibraryApi::GetCgCoord(int recording, int image, int part, float& x, float& y)
{
    return NBGetCgCoord(recording, image, std::uint8_t(part), &x, &y);
}

int LibraryApi::RotateLeft(int foot) { return NBRotateLeft(std::uint8_t(foot)); }
int LibraryApi::RotateRight(int foot) { return NBRotateRight(std::uint8_t(foot)); }
int LibraryApi::Center(int recording, int foot) { return NBCenter(recording, std::uint8_t(foot)); }
int LibraryApi::SaveModif() { return NBSaveModif(); }
int LibraryApi::Delete(int recording) { return NBDelete(recording); }
int LibraryApi::Live(int unused) { return NBLive(unused); }
int LibraryApi::ElectroPosturo(int points) { return NBElectroPosturo(points); }

bool LibraryApi::CopyToClipBoard(int recording, int image, int foot, int view, int width, int height)
{
    const NBRect rect{0, 0, width, height};
    return NBCopyToClipBoard(recording, std::uint16_t(image), std::uint8_t(foot), std::uint8_t(view), rect) != 0;
}

} // namespace norv::app

namespace norv::app {

namespace {
// Shared by the three format getters below, which differ only in the library function passed in.
// The buffer's size goes with it, so the library knows its limit of 32 bytes.
QString formatOf(void (*get)(char*, int32_t))
{
    char buffer[32] = {};
    get(buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}
} // namespace

int LibraryApi::ResultRepart(int recording, int image, int part, float linePosition, float (&above)[3],
                             float (&below)[3])
{
    // Each record is flattened in the fixed order surface, load, share, which callers index as 0,
    // 1, 2. The records start at zero, and the arrays are filled whatever the code returned.
    NBRepartRec a{}, b{};
    const int code = NBResultRepart(recording, image, std::uint8_t(part), linePosition, &a, &b);
    above[0] = a.surface, above[1] = a.load, above[2] = a.share;
    below[0] = b.surface, below[1] = b.load, below[2] = b.share;
    return code;
}

int LibraryApi::CalcArch(int recording) { return NBCalcArch(recording); }
QString LibraryApi::SurfFormat() { return formatOf(NBGetSurfFormat); }
QString LibraryApi::PressureFormat() { return formatOf(NBGetPressureFormat); }
QString LibraryApi::PathFormat() { return formatOf(NBGetPathFieldFormat); }

int LibraryApi::DrawCG(int recording, int image, int panX, int panY, float zoom, bool print)
{
    // The print flag becomes the last byte argument; the pans are subject to the same 16-bit cut
    // as in DrawMultiCG.
    return NBDrawCG(recording, std::uint16_t(image), std::uint16_t(panX), std::uint16_t(panY), zoom, 0,
                    std::uint8_t(print ? 1 : 0));
}

int LibraryApi::Move(int foot, int direction) { return NBMove(std::uint8_t(foot), std::uint8_t(direction)); }
void LibraryApi::MesureClear() { NBMesureClear(); }

QImage LibraryApi::Picture(int recording, int image, int foot, int view, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // A zero or negative size, or a failed allocation, gives a null image; nothing is drawn then.
    if (picture.isNull())
        return {};
    // A new QImage holds undefined pixels, so areas the library leaves undrawn would show garbage
    // without this fill.
    picture.fill(Qt::white);
    const paint::DeviceContext dc(&picture);
    const NBRect rect{0, 0, width, height};
    // A failed drawing also returns a null image, so callers need only test isNull().
    if (!NBSaveToDC(recording, std::uint16_t(image), std::uint8_t(foot), std::uint8_t(view), rect, dc.handle()))
        return {};
    return picture;
}

void LibraryApi::ColorSample(int window, int width, int height, int view)
{
    NBColorSample(window, 0, 0, width, height, 2, 1, std::uint8_t(view));
}

int LibraryApi::ExportMatrix(const QString& fileName, int foot, int format)
{
    return NBExportMatrix(fileName.toUtf8().constData(), std::uint8_t(foot), std::uint8_t(format));
}

int LibraryApi::ExportAsAPD(const QString& fileName, int foot)
{
    return NBExportAsAPD(fileName.toUtf8().constData(), std::uint8_t(foot));
}

int LibraryApi::PostComp(const QString& title1, const QString& title2, int recording1, int recording2)
{
    // Named copies keep both titles alive for the call below.
    const QByteArray t1 = title1.toUtf8(), t2 = title2.toUtf8();
    return NBPostComp(t1.constData(), t2.constData(), recording1, recording2);
}

void LibraryApi::GetInfoAcqui(float& load, float& swayLat, float& swayAP)
{
    // The library hands back floats through integer pointers, so the bit patterns are received
    // first and reinterpreted by the copy. A load of 42.0 arrives as 0x42280000, which reads as
    // 1109917696 if taken for an integer. If nothing is written, the zero bits give 0.0.
    std::int32_t bits[3] = {0, 0, 0};
    NBGetInfoAcqui(&bits[0], &bits[1], &bits[2]);
    float values[3];
    std::memcpy(values, bits, sizeof values);
    load = values[0];
    swayLat = values[1];
    swayAP = values[2];
}

} // namespace norv::app
