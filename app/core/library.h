#pragma once
// The program's calls into the library, in one place: the real exported functions by default, or a
// stand-in that a test installs to play the library's answers (a missing database, a plate that
// does not answer at exit) without hardware.
#include <QImage>
#include <QString>
#include <cstdint>

namespace norv::app {

class LibraryApi {
public:
    virtual ~LibraryApi() = default;
    virtual int CheckDBVersion(const QString& alias, bool createAlias, int minimumVersion);
    virtual int Init(int window, const QString& alias, int flags);
    virtual int Exit();
    virtual void SaveIni();
    virtual void SetLastUser(int user);
    virtual int GetLastUser();
    virtual int GetUnitPressure();
    virtual void SetUnitPressure(int unit);
    virtual int GetMesureSystem();
    virtual void SetPhasePas(int phase1, int phase2, int phase3);
    virtual void SetDateAcqui(double date);
    // Display switch `number` (1 to 31) on or off: 1, or -1 for an unknown switch.
    virtual int Config(int number, int on);
    virtual int SetConfiguration(int code, int value);
    // Whether the plate answers: 0 or more when it does, -9 when it is not one for this program.
    virtual int TestPresencePlate();
    // The default iso-pressure levels; returns level 3.
    virtual std::uint8_t IsoGetPc(std::uint8_t& level1, std::uint8_t& level2, std::uint8_t& level3);
    // Bytes per image of a recording; 0 for identifier 0.
    virtual int Size(int recording);
    virtual int GetConfiguration(int code);
    virtual void ConfigConstPost();
    // The library's colour table: Windows colours by code.
    virtual int InitColors();
    virtual int SetColor(int code, int colour);
    virtual int GetColor(int code);
    // The radio electronics' Wi-Fi server name and channel; a negative result when none answers.
    virtual int ReadWifiParam(QString& name, int& channel);
    virtual int ChangeWifiParam(const QString& name, int channel);
    virtual int GetPlateMeasure();
    virtual int BuildGhostList();
    // The posturology platform: the empty-platform test, and its three calibration coefficients
    // (left, right, front) with the read's result.
    virtual int TestPFVide();
    virtual int ReadCoefCalibration(float (&coefficients)[3]);

    // Stored recordings: the image count on success, a negative code when it cannot be loaded.
    virtual int LoadData(int recording);
    virtual int NbImg(int recording);
    virtual int GetTime(int recording, int image);
    virtual int GetFreq(int recording);
    virtual void SetPointure(int size);
    virtual int CalcCpei(int recording, int foot);
    // Posturology and walkway recordings: false while the library has no way to load them.
    virtual bool PosturoLoadable();
    virtual bool WalkwayLoadable();
    // Checks the series of a posturology handle already in a slot of the library.
    virtual int LoadDataPost(int postHandle);
    virtual int ResultPost(int recording, float* results48);
    virtual int CalculPost(int postHandle, int base, float* results48, float* results46);
    virtual int LoadMultiPost(const std::int32_t* handles4);
    // Drawing into a registered target; `Draw` gives -3 when there is nothing to draw.
    virtual void InitDraw(int target, int top, int left, int bottom, int right);
    virtual int Draw(int recording, int image, int foot, int view);
    virtual bool SaveToFile(int recording, int image, int foot, int view, int width, int height,
                            const QString& fileName);

    // The analysis page: results of an image (part 0 the plate, 1 left, 2 right) as surface,
    // maximum and mean pressure; the zones above and below a dividing line as surface, load share
    // and distribution share; the arch class; number formats; what the drawing shows; framing.
    virtual int Result(int recording, int image, int part, float (&result)[3]);
    virtual int ResultRepart(int recording, int image, int part, float linePosition, float (&above)[3],
                             float (&below)[3]);
    virtual int CalcArch(int recording);
    virtual QString SurfFormat();
    virtual QString PressureFormat();
    virtual QString PathFormat();
    virtual void SetOutilsDraw(int mask, float value);
    virtual void IsoSetPc(std::uint8_t level1, std::uint8_t level2, std::uint8_t level3);
    virtual int DrawCG(int recording, int image, int panX, int panY, float zoom, bool print);
    virtual int Move(int foot, int direction);
    virtual int RotateLeft(int foot);
    virtual int RotateRight(int foot);
    virtual int Center(int recording, int foot);
    virtual int SaveModif();
    virtual void MesureClear();
    // The view of a recording drawn into an image of that size with the print colours; a null
    // image when it could not be drawn.
    virtual QImage Picture(int recording, int image, int foot, int view, int width, int height);
    // The colour scale of a view mode, drawn into a window's picture.
    virtual void ColorSample(int window, int width, int height, int view);
};

// The library in use.
LibraryApi& Library();

// Puts another library in place for the lifetime of the object.
class ScopedLibrary {
public:
    explicit ScopedLibrary(LibraryApi& library);
    ~ScopedLibrary();
    ScopedLibrary(const ScopedLibrary&) = delete;
    ScopedLibrary& operator=(const ScopedLibrary&) = delete;

private:
    LibraryApi* previous_;
};

} // namespace norv::app
