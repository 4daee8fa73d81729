#pragma once
// The program's calls into the library, in one place: the real exported functions by default, or a
// stand-in that a test installs to play the library's answers (a missing database, a plate that
// does not answer at exit) without hardware.
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace norv::app {

// Init's flag that leaves the plate detection to DetectPlate.
constexpr int kDetectPlateLater = 2048;

class LibraryApi {
public:
    virtual ~LibraryApi() = default;
    virtual int CheckDBVersion(const QString& alias, bool createAlias, int minimumVersion);
    virtual int Init(int window, const QString& alias, int flags);
    // The detection Init left for later: what Init would have given for the plate (1, 2, -5, -6),
    // -2 when Init already looked for it. It pumps the window's messages while it waits.
    virtual int DetectPlate();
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
    // Copies image `image` (1-based) of a recording, Size bytes, into `buffer`; negative on failure.
    virtual int GetMatrix(int recording, int image, int foot, std::uint8_t* buffer);
    virtual void ConfigConstPost();
    // The library's colour table: Windows colours by code.
    virtual int InitColors();
    virtual int SetColor(int code, int colour);
    virtual int GetColor(int code);
    // The radio electronics' Wi-Fi server name and channel; a negative result when none answers.
    virtual int ReadWifiParam(QString& name, int& channel);
    virtual int ChangeWifiParam(const QString& name, int channel);
    virtual int GetPlateMeasure();
    // The plate's continuous reading: start, one frame's centre of pressure and the load shares of
    // its left and right halves in percent (negative without a frame), stop.
    virtual int StartAcqContinue();
    virtual int ReadPodoCG(float& x, float& y, float& left, float& right);
    virtual int StopAcqContinue();
    virtual int BuildGhostList();
    // The posturology platform: the empty-platform test, and its three calibration coefficients
    // (left, right, front) with the read's result.
    virtual int TestPFVide();
    virtual int ReadCoefCalibration(float (&coefficients)[3]);

    // Stored recordings: the image count on success, a negative code when it cannot be loaded.
    virtual int LoadData(int recording);
    virtual int PrepareLoad();
    virtual int NbImg(int recording);
    virtual int GetTime(int recording, int image);
    virtual int GetFreq(int recording);
    virtual void SetPointure(int size);
    virtual int CalcCpei(int recording, int foot);
    // The ten-zone analysis of a foot drawn into `picture` (its whole size), its figures written to and
    // its points read from `resultsFile`; the library's result (1 drawn).
    virtual int CalcMax9(int recording, int mode, int foot, QImage& picture, const QString& resultsFile);
    // The bounding rectangle of a foot of the loaded recording, in cells; the library's result.
    virtual int GetMesureRect(int foot, int& top, int& left, int& height, int& width);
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

    // Acquisition runs. `Create` blocks until the run ends, pumping the window's messages; its
    // delay word goes in as the static pause and comes back non-zero when videos were recorded.
    virtual int Create(int mode, float weight, std::uint16_t& delay, bool noDialog, bool video);
    virtual int CreateCouplage(int durationMs, int frequency, const QString& code, const QString& situation,
                               int typePatient, int shoeSize, int height, float weight, bool plateOff);
    virtual bool Pause();
    virtual void Cancel();
    virtual void Validate();
    virtual void SetPositioneur(int mode);
    // The platform's live load: start, one reading (1 when whole), stop.
    virtual int StartAcquiCG();
    virtual int ReadCG(float& x, float& y, float& load);
    virtual int StopAcquiCG();
    // Corrections of the recording just made.
    virtual int GetCgCoord(int recording, int image, int part, float& x, float& y);
    virtual int RotateLeft(int foot);
    virtual int RotateRight(int foot);
    virtual int Center(int recording, int foot);
    virtual int SaveModif();
    // Removes a stored recording.
    virtual int Delete(int recording);
    // The library's own live windows, shown modally.
    virtual int Live(int unused);
    virtual int ElectroPosturo(int points);
    // The posturology traces of the four slots (arrays of four), the tools drawn over them, and the
    // measuring tool of the drawing.
    virtual int DrawMultiCG(const std::uint16_t* images, const std::int32_t* colours, const std::int32_t* tools,
                            const std::int32_t* norms, int recording, int panX, int panY, float zoom, int base,
                            int output);
    virtual void SetOutilsDraw(int flags, float value);
    virtual void IsoSetPc(std::uint8_t level1, std::uint8_t level2, std::uint8_t level3);
    virtual int ManageGlobalFoot(int mode);
    virtual void SetFilterPost(const std::int32_t* handles4, int kind);
    virtual int MesureSet(int x, int y);
    virtual void MesureMove(int x, int y);
    virtual void MesureHide();
    // The measuring tool over a window, drawing in a colour (0xBBGGRR); its window shown, the earlier
    // measures cleared first when asked.
    virtual void MesureInit(int window, int colour);
    virtual void MesureShow(bool clear);
    virtual float GetValue(int recording, int image, int foot, int x, int y);
    virtual bool SaveToFile(int recording, int image, int foot, int view, int width, int height,
                            const QString& fileName);
    // The link folder's matrix files of the loaded recording; 1 when written.
    virtual int ExportMatrixDyn(std::uint8_t format);

    // Curves of the graphs page (librarygraphs.cpp). Buffers are the caller's; the results are the
    // library's codes.
    virtual int GraphPost(int postHandle, int graph, int base, void* stream1, int bytes1, void* stream2, int bytes2);
    virtual int InstabilitePost(int recording, float* values, int count);
    // A posturology curve (1 latero-lateral, 2 antero-posterior); empty when it cannot be had.
    virtual std::vector<float> GetPosturoCurve(int recording, int axis);
    // Surface, maximum and mean pressure of one image of part 0 (plate), 1 (left) or 2 (right).
    virtual int Result(int recording, int image, int part, float (&values)[3]);
    // The lateral and medial halves of one foot of an image over rows firstRow .. firstRow + rows - 1:
    // surface, maximum and mean pressure of each; the library's result (1 computed).
    virtual int ResultMedial(int recording, int image, int foot, int firstRow, int rows, float (&lateral)[3],
                             float (&medial)[3]);
    // The same for images 1..count of the foot in one pass: per image the lateral half's three values,
    // then the medial half's.
    virtual int ResultMedialSeries(int recording, int foot, int firstRow, int rows, int count,
                                   std::vector<std::array<float, 6>>& halves);
    virtual bool GetTimeDyn(int recording, int foot, int (&times)[4]);
    virtual bool SetTimeDyn(int recording, int foot, int index, int value);
    virtual float GetDelaiImage(int recording);
    virtual int GetLastValidImgDyn(int foot);
    // The per-image records of one foot of a walk (0 the foot of first contact, 1 the other), six
    // singles each; the library's result.
    virtual int ResultLU(int recording, int foot, std::vector<std::array<float, 6>>& records);
    virtual int GetSummaryLU(int recording, int& firstFoot);
    virtual void SetParamFFT(int type, int window);
    virtual int CutPosturo(float start, float end);
    virtual QString PathFieldFormat();
    virtual bool CopyToClipBoard(int recording, int image, int foot, int view, int width, int height);

    // The analysis page: results of an image (part 0 the plate, 1 left, 2 right) as surface,
    // maximum and mean pressure; the zones above and below a dividing line as surface, load share
    // and distribution share; the arch class; number formats; what the drawing shows; framing.
    virtual int ResultRepart(int recording, int image, int part, float linePosition, float (&above)[3],
                             float (&below)[3]);
    virtual int CalcArch(int recording);
    virtual QString SurfFormat();
    virtual QString PressureFormat();
    virtual QString PathFormat();
    virtual int DrawCG(int recording, int image, int panX, int panY, float zoom, bool print);
    virtual int Move(int foot, int direction);
    virtual void MesureClear();
    // The view of a recording drawn into an image of that size with the print colours; a null
    // image when it could not be drawn.
    virtual QImage Picture(int recording, int image, int foot, int view, int width, int height);
    // The colour scale of a view mode, drawn into a window's picture.
    virtual void ColorSample(int window, int width, int height, int view);

    // Zone analyses and walk views. The records of a rectangle of cells of one foot (surface,
    // maximum and mean pressure), one per image and then the maximum image's.
    virtual int ResultZone(int recording, int foot, int firstRow, int firstColumn, int rows, int columns,
                           std::vector<std::array<float, 3>>& records);
    // A walk's 4-byte result cells of a code (-3 the gait parameters in left/right pairs).
    virtual int ResultLUCells(int recording, int code, int step, std::vector<std::int32_t>& cells);
    // A walk's first foot (1 left, 2 right) and step count.
    virtual int SummaryLU(int recording, int& firstFoot, int& steps);
    // The centre of pressure of a step of the walk last analysed at an image (0-based): below 1 when
    // there is none.
    virtual int GetCgCoordLU(int recording, int image, int step, float& x, float& y);
    // The first and last image of each step of a walk; the number of contact images.
    virtual int GetStartEndLUImages(int recording, std::vector<std::int32_t>& starts, std::vector<std::int32_t>& ends);
    virtual int DrawLUButterfly(int recording, int image, int stepA, int stepB, int output);
    // The butterfly of the loaded dynamic recording: its image count.
    virtual int LoadDataButterfly();
    // Exports of the folder layout for other software: one foot's matrices as text (format 1 comma,
    // 2 raw) and its steps as an APD file; the library's result (1 written).
    virtual int ExportMatrix(const QString& fileName, int foot, int format);
    virtual int ExportAsAPD(const QString& fileName, int foot);
    // The library's own comparison window of two posturology recordings, shown modally: 1 once
    // closed, a negative result when either recording is not one or cannot be loaded.
    virtual int PostComp(const QString& title1, const QString& title2, int recording1, int recording2);
    // The walkway view and the walk's conversion. The first foot and the step count of a walk (below
    // 1 on failure); the records of a result selector for a step (NBResultLU, six singles each);
    // speed and cadence x 100 (0 when the answer lacks them); the phase strip drawn into a window; two steps of different feet
    // stored as a dynamic recording (its identifier, negative on failure).
    virtual int ResultLUItems(int recording, int selector, int step, std::vector<std::array<float, 6>>& records);
    virtual int SpeedCadenceLU(int recording, int& speed100, int& cadence100);
    virtual int DisplayLUPhases(int window, int left, int top, int right, int bottom, int recording);
    virtual int ConvertTenD(int recording, int stepA, int stepB);
    // Step-by-step and walk-by-walk acquisitions into the library's scratch step table
    // (librarysteps.cpp). A step: its identifier and foot (1 left, 2 right) with one record per
    // image (surface, maximum pressure, mean pressure, and three zeros); a walk: its identifier with
    // the records of its first and second foot (six singles: surface, maximum and mean pressure,
    // load, time, force). Below 1 when nothing was recorded.
    virtual int CreateStepDyn(bool first, float weight, int& foot, std::vector<std::array<float, 6>>& records,
                              bool noDialog);
    // 0 delete, 1 left to right, 2 right to left, 4 pair two steps into a stored dynamic recording,
    // 5 store a walk as a walkway recording; the library's result.
    virtual int ModifyStepDyn(int operation, int id1, int id2);
    // Mode 1 draws a step into the drawing target, 3 with its results.
    virtual int DrawStepDyn(int mode, int step);
    virtual int CreateWalkLU(bool first, float weight, std::vector<std::array<float, 6>>& left,
                             std::vector<std::array<float, 6>>& right, bool noDialog);
    // A walk of the scratch table at its maximum image into the drawing target (option 1: the
    // picture for printing).
    virtual int DrawWalkLU(int walk, int option);
    // Acquisition from the program.
    // The platform's last load (kg) and sway (lateral, antero-posterior) during a run.
    virtual void GetInfoAcqui(float& load, float& swayLat, float& swayAP);
    // The shoe-size dialog's foot lengths in millimetres (two per foot, left then right); below 1
    // while the plate gives no reading.
    virtual int GetFeetLengthFromPlate(int& left1, int& left2, int& right1, int& right2);
    // The sequence analysis and the fore/rear loads. The records of one of the twelve zones bounded
    // by four slanted lines (row = a x column + b) and five rows, one per image of the foot and
    // then its maximum image's (surface, maximum and mean pressure); the two points of an axis line
    // of the shown foot; the fore and rear records of a foot split at a row; the feet turned by
    // whole degrees (in memory, or stored as a new recording whose identifier is the result); a
    // static measurement's one-foot copy; the plate type of the acquisition.
    virtual int ResultZoneExt(const std::array<float, 8>& lines, const std::array<int, 5>& rows, int zone,
                              std::vector<std::array<float, 3>>& records);
    virtual bool GetAxisPoints(int kind, int& x1, int& y1, int& x2, int& y2);
    virtual int CalcResults2Zones(int foot, int splitRow, std::vector<std::array<float, 3>>& fore,
                                  std::vector<std::array<float, 3>>& rear);
    virtual int RotateFoot(int recording, int angleLeft, int angleRight, bool whole);
    virtual int RecupOneFoot(int foot);
    virtual int GetPlateAcq();

    // The step mosaic and the syntheses (librarymosaic.cpp). The display switches saved and put
    // back; images `first` to `last` (1-based) laid out in a square grid in the drawing target (1,
    // else the library's code); a cut of each foot's images (0-based, inclusive) stored as a new
    // recording: its identifier, image count and duration, below 1 on failure; one step of a walk at
    // an image of it (1 its first, images + 1 the walk's maximum) into the drawing target (output
    // 0) or the library's picture file (1).
    virtual void SaveConfig();
    virtual void RestoreConfig();
    virtual int DrawMulti(int recording, int first, int last);
    virtual int CreateIntermediateSeq(int start1, int end1, int start2, int end2, int& images, int& durationMs);
    virtual int DrawLUFoot(int recording, int image, int step, int view, int output);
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
