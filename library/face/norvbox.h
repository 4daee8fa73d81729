/* NorvBox: the library that drives the foot-pressure plates and the posturology platform, records,
 * stores, analyses and draws their recordings. Plain C functions: 32-bit integers and floats,
 * pointers, null-terminated 8-bit (UTF-8) texts; booleans are one byte. The caller owns every
 * buffer. No exception leaves a function; failures are negative results. */
#ifndef NORVBOX_H
#define NORVBOX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NB_EXPORT __attribute__((visibility("default")))

typedef uint8_t NBBool;

/* Life cycle */
/* NBInit option bit 11 (2048) leaves the plate detection to NBDetectPlate, so that the host can
 * show its window first; NBInit then gives neither -5 nor -6 nor 2, and NBDetectPlate gives what
 * NBInit would have (1, 2, -5, -6), or -2 when NBInit did not leave it the detection. The host
 * calls no plate or acquisition function before NBDetectPlate has returned. */
NB_EXPORT int32_t NBInit(int32_t reserved, int32_t window, const char* alias, int32_t options);
NB_EXPORT int32_t NBDetectPlate(void);
NB_EXPORT int32_t NBExit(void);
/* Writes the version ("8,44" under a French locale) into `version`, which holds `size` bytes. */
NB_EXPORT void NBGetVersion(char* version, int32_t size);
NB_EXPORT NBBool NBTranslate(int32_t reserved);
NB_EXPORT int32_t NBCheckDBVersion(const char* alias, NBBool create, int32_t minimumVersion);

/* Settings */
NB_EXPORT void NBSaveIni(void);

/* Display switches, configuration codes, units and formats. The format exports write the
 * current number format into `format`, which holds `size` bytes. */
NB_EXPORT int32_t NBConfig(int32_t switchNumber, int32_t on);
NB_EXPORT int32_t NBSetConfiguration(int32_t code, int32_t value);
NB_EXPORT int32_t NBGetConfiguration(int32_t code);
NB_EXPORT void NBConfigConstPost(void);
NB_EXPORT void NBSaveConfig(void);
NB_EXPORT void NBRestoreConfig(void);
NB_EXPORT int32_t NBGetUnitPressure(void);
NB_EXPORT int32_t NBGetMesureSystem(void);
NB_EXPORT int32_t NBGetLastUser(void);
NB_EXPORT void NBSetUnitPressure(int32_t code);
NB_EXPORT void NBSetMesureSystem(int32_t code);
NB_EXPORT void NBSetPositioneur(int32_t mode);
NB_EXPORT void NBSetLastUser(int32_t user);
NB_EXPORT void NBGetPressureFormat(char* format, int32_t size);
NB_EXPORT void NBGetSurfFormat(char* format, int32_t size);
NB_EXPORT void NBGetPathFieldFormat(char* format, int32_t size);

/* Plate: presence, noise filters, plate types, scan speed, ghost cells, Wi-Fi parameters. The
 * exports that talk to the electronics return -7 while another plate operation runs.
 * NBChangeWifiParam keeps the first 15 bytes of `name`; NBReadWifiParam writes at most 15 bytes
 * and their end into `name`, which holds at least 16 bytes. */
NB_EXPORT int32_t NBTestPresencePlate(void);
NB_EXPORT int32_t NBSetFilter(int32_t reserved, int32_t filter);
NB_EXPORT int32_t NBGetFilter(void);
NB_EXPORT int32_t NBGetUsbFilter(void);
NB_EXPORT int32_t NBGetPlateAcq(void);
NB_EXPORT int32_t NBGetPlateMeasure(void);
NB_EXPORT int32_t NBScanSpeed(void);
NB_EXPORT int32_t NBBuildGhostList(void);
NB_EXPORT int32_t NBChangeWifiParam(const char* name, int32_t channel);
NB_EXPORT int32_t NBReadWifiParam(char* name, int32_t* channel);

/* Posturology platform. NBInitPlate: -8 without the settings file, the platform's code when it is 0
 * or below, else 1; a non-zero low byte takes the coefficients and offsets from the settings file.
 * NBTestPFVide: 1 empty, 2 loaded (a radio plate with load cells: 0 empty, 2 loaded), negative on a
 * failure. NBReadCoefCalibration writes the three coefficients (left, right, front) and returns the
 * read's result; a zero coefficient is refused (-6) and the previous ones kept. */
typedef struct NBCoefRec {
    float coef[3];
} NBCoefRec;
NB_EXPORT int32_t NBInitPlate(int32_t flags);
NB_EXPORT int32_t NBTestPFVide(void);
NB_EXPORT int32_t NBReadCoefCalibration(NBCoefRec* coefficients);
/* The platform's live centre of pressure: NBStartAcquiCG 1, -2 not present, -3 port not opened;
 * NBReadCG writes X, Y (mm from the centre of the cells' triangle) and the load, 1 or -1 without a
 * whole sample, and returns after 20 ms; NBStopAcquiCG ends the stream. */
NB_EXPORT int32_t NBStartAcquiCG(void);
NB_EXPORT int32_t NBReadCG(float* x, float* y, float* load);
NB_EXPORT int32_t NBStopAcquiCG(void);

/* Recording storage: load, delete, save and date of recordings. NBLoadData copies the images into
 * `destination` when it is not null: NbImages x NBSize bytes, both feet of a dynamic recording,
 * maximum images excluded.
 * NBSetDateAcqui takes a date as a double (days since 30 December 1899, the fraction the time of
 * day) split into its two 32-bit halves, low half first. */
NB_EXPORT int32_t NBLoadData(int32_t id, uint8_t* destination);
NB_EXPORT int32_t NBDelete(int32_t id);
/* Makes room in memory, while the host waits for its user, for loading the largest dynamic
 * recording stored, so that the first load after a start costs what a later one does: 1 when room
 * was made, 0 when none was needed (a recording is loaded, none is stored), -1 on failure. */
NB_EXPORT int32_t NBPrepareLoad(void);
NB_EXPORT int32_t NBSaveModif(void);
NB_EXPORT void NBSetDateAcqui(uint32_t low, uint32_t high);

/* Corrections of the current recording; they change the stored row only through NBSaveModif.
 * Foot selector: 0 all images, 1 foot 1, 2 foot 2. NBMove directions: 0 left, 1 up, 2 right,
 * 3 down; a move refused because the border holds contact still gives 1. -1 no valid recording;
 * -2 and -3 the raw images of a compensated recording could not be read back. NBRecupOneFoot and
 * NBManageGlobalFoot give -1 when the recording could not be reloaded. NBCreateIntermediateSeq:
 * 0-based image indexes of each foot, the new recording's identifier or -1. */
NB_EXPORT int32_t NBMove(uint8_t foot, uint8_t direction);
NB_EXPORT int32_t NBRotateLeft(uint8_t foot);
NB_EXPORT int32_t NBRotateRight(uint8_t foot);
NB_EXPORT int32_t NBCenter(int32_t id, uint8_t foot);
NB_EXPORT int32_t NBRecupOneFoot(uint8_t foot);
NB_EXPORT int32_t NBManageGlobalFoot(int32_t mode);
NB_EXPORT int32_t NBCreateIntermediateSeq(int32_t start1, int32_t end1, int32_t start2, int32_t end2, int32_t* count,
                                          int32_t* durationMs);

/* Acquisition runs. NBCreate modes: 0 static, 1 dynamic, 2 posturology on the pressure plate,
 * 4 coupled; other modes show the live preview only. `delay` (may be null): on input the pause in ms
 * between the three readings of a static run (from 100 on), on output the recording's VP. The new
 * recording's identifier, or -1 dialog refused / nothing recorded, -2 no drawing window, -3 a run
 * is active or the preview was cancelled, -5 the recording failed, -6 the plate would not start.
 * NBPause, NBValidate and NBCancel are for the host to call while NBCreate runs. NBGetInfoAcqui
 * copies three 32-bit floats bit for bit (last load, lateral and antero-posterior sway). */
NB_EXPORT int32_t NBCreate(uint8_t mode, float weight, uint16_t* delay, NBBool noDialog, NBBool videoAllowed);
NB_EXPORT NBBool NBPause(void);
NB_EXPORT void NBCancel(void);
NB_EXPORT void NBValidate(void);
NB_EXPORT void NBSetParamAcq(uint8_t kind, int32_t duration, int32_t frequency);
NB_EXPORT int32_t NBGetInfoAcqui(int32_t* a, int32_t* b, int32_t* c);

/* Posturology runs. NBCreateCouplage (coupled mode: NBInit without option bit 2) records plate images
 * with platform samples through NBCreate mode 4 (PlateOff 1: empty images) and gives NBCreate's
 * results; NBCreateWinPost (posturology mode) waits for NBValidate or NBCancel, records the platform
 * alone and gives the new Posturo identifier, -2 no drawing window, -3 a run is active or the
 * operator cancelled, -5 the run failed or was cancelled, or Situation is "TEST" (nothing stored).
 * Both give -1 in the other mode, or when Situation is neither "TEST" nor has a digit second.
 * NBScanCouplageSpeed is always -1. */
NB_EXPORT int32_t NBCreateCouplage(int32_t durationMs, int32_t frequency, const char* codeType, const char* situation,
                                   uint8_t typePatient, uint16_t shoeSize, uint16_t height, float weight,
                                   uint8_t plateOff);
NB_EXPORT int32_t NBCreateWinPost(int32_t durationMs, int32_t frequency, const char* codeType, const char* situation,
                                  uint8_t typePatient, uint16_t shoeSize, uint16_t height);
NB_EXPORT int32_t NBScanCouplageSpeed(int32_t unused);

/* The plate's live centre of pressure: NBStartAcqContinue 1, -6 the plate would not start, -1 a
 * walkway not started; NBReadPodoCG reads one frame: X, Y its centre of pressure (0-based column and
 * row), Left and Right the percentages of its load in each half, 1, or -1 without a frame;
 * NBStopAcqContinue ends the stream (1). */
NB_EXPORT int32_t NBStartAcqContinue(void);
NB_EXPORT int32_t NBReadPodoCG(float* x, float* y, float* left, float* right);
NB_EXPORT int32_t NBStopAcqContinue(void);

/* A list that the host owns. The library appends pointers to blocks that it allocates with
 * malloc (24-byte NBResultItem records, 4-byte cells); the host releases every block and then the
 * `items` array with free. Start from a zeroed list. */
typedef struct NBList {
    void** items;
    int32_t count;
    int32_t capacity;
} NBList;

/* Step-by-step dynamic acquisition: one foot per call into the scratch step table (the first call
 * empties it). `foot` receives the foot found; `results` one NBResultItem per image of the foot
 * with surface, maxPressure and meanPressure (the dynamic pressure) filled. The step's identifier, or -1
 * dialog refused, -3 a run is active, -6 plate not started, -9 the step failed. NBModifyStepDyn:
 * 0 delete, 1 foot 1 to 2, 2 foot 2 to 1, 3 load, 4 join two steps into a stored dynamic
 * recording, 5 store as a walkway recording; -1 when a step is missing. */
NB_EXPORT int32_t NBCreateStepDyn(NBBool first, float weight, uint8_t* foot, NBList* results, NBBool noDialog);
NB_EXPORT int32_t NBModifyStepDyn(int32_t operation, int32_t id1, int32_t id2);

/* Walkway. NBCreateWalkLU records a walk into the scratch step table (NBCreate records on the
 * walkway too, into Data.DB): the step's identifier; 0 dialog cancelled; -1 the board could not be
 * configured; -3 the walk did not complete (the board is reset); -5 the walk could not be read or
 * kept. `firstFoot` and `secondFoot` receive one NBResultItem per image of the first and second
 * foot; a low byte in `option` skips the dialog. NBReadTension re-reads the board's levels; 0.
 * The queries below take a Data.DB identifier (loaded when it is not the current recording; -1
 * when it cannot be): NBGetStartEndLUImages appends one 4-byte cell per step to each list and
 * returns the number of contact images; NBResultLU appends NBResultItems (time in `time`) or
 * 4-byte cells by code: 1..images one image of a step, 0 a foot curve, -1 the step's images, -2/-9
 * the zone difference without/with the gait-line shares, -5 the zone ratio, -3 the gait parameters,
 * -4 speed and cadence x 100; -1 fewer than two steps, -2 a step not found. NBGetCgCoordLU works on
 * the walk the last query analysed: -1 none or an image outside it, -2 a step not found, -3 no
 * centre there. NBConvertTenD stores two steps of different feet as a dynamic recording: its
 * identifier, -1, -2 a step not found or both of one foot. */
NB_EXPORT int32_t NBCreateWalkLU(NBBool showDialog, float weight, NBList* firstFoot, NBList* secondFoot,
                                 int32_t option);
NB_EXPORT int32_t NBReadTension(void);
NB_EXPORT int32_t NBGetSummaryLUCalculation(int32_t id, uint8_t* firstFoot, int32_t* stepCount);
NB_EXPORT int32_t NBGetStartEndLUImages(int32_t id, NBList* starts, NBList* ends);
NB_EXPORT int32_t NBResultLU(int32_t id, int32_t code, int32_t step, NBList* items);
NB_EXPORT int32_t NBGetCgCoordLU(int32_t id, int32_t image, int32_t step, float* x, float* y);
NB_EXPORT int32_t NBConvertTenD(int32_t id, int32_t stepA, int32_t stepB);
/* Walkway drawings. NBDrawLUFoot: one step upright, image 1 = the step's first image, images + 1 =
 * the walk's maximum image; views 1 pressure, 7 split by the gait line (0 and 4 draw nothing);
 * output 0 the target, 1 "_system.bmp", 2 the clipboard, 3 a file named after [Main] PatId and
 * MesId of Norvbox.ini. 1; -2 no target; -3 not loadable; -4 not a walk; -5 image number refused;
 * -6 a view not drawn here; -1 a drawing failure. NBDrawLUButterfly: two steps laid over each
 * other at image position image - 1, same results. NBDrawWalkLU: a walk of the scratch step table
 * at its maximum image; 0; -1 step not loadable; -2; -3 drawing error. NBDisplayLUPhases: the phase
 * diagram into a window (output 0) or "_bGraph.bmp" (1); 1; -1; -2 no window; -3 not a walk. */
NB_EXPORT int32_t NBDrawLUFoot(int32_t id, int32_t image, int32_t step, int32_t view, int32_t output);
NB_EXPORT int32_t NBDrawLUButterfly(int32_t id, int32_t image, int32_t stepA, int32_t stepB, int32_t output);
NB_EXPORT int32_t NBDrawWalkLU(int32_t id, int32_t unused, int32_t view, int32_t output);
NB_EXPORT int32_t NBDisplayLUPhases(int32_t handle, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                    int32_t id, int32_t output);

/* The 24-byte list item of the result exports; each export fills the fields that it computes
 * and leaves the others 0. */
typedef struct NBResultItem {
    float surface, maxPressure, meanPressure, loadSum, time, force;
} NBResultItem;
typedef struct NBResultRec {
    float surface, maxPressure, meanPressure;
} NBResultRec;
/* Surface, load as % of the whole image, load as % of the two regions together. */
typedef struct NBRepartRec {
    float surface, load, share;
} NBRepartRec;
/* Surface, maximum and mean pressure, load expressed as a pressure. */
typedef struct NBMedialRec {
    float surface, maxPressure, meanPressure, loadPressure;
} NBMedialRec;
typedef struct NBPoint {
    int32_t x, y;
} NBPoint;

/* Per-image results. Image numbers are 1-based; part 0 whole plate, 1 left, 2 right. */
NB_EXPORT int32_t NBResult(int32_t id, int32_t image, uint8_t part, NBResultRec* result);
NB_EXPORT int32_t NBResultDet(int32_t id, int32_t image, uint8_t part, NBRepartRec* front, NBRepartRec* rear);
NB_EXPORT int32_t NBResultRepart(int32_t id, int32_t image, uint8_t part, float linePosition, NBRepartRec* above,
                                 NBRepartRec* below);
NB_EXPORT int32_t NBResultZone(int32_t id, uint8_t foot, int32_t firstRow, int32_t firstColumn, int32_t rows,
                               int32_t columns, NBList* list);
NB_EXPORT int32_t NBResultMedial(int32_t id, int32_t image, uint8_t foot, int32_t firstRow, int32_t rows,
                                 NBMedialRec* zone1, NBMedialRec* zone2);
/* NBResultMedial for images 1..count of a foot in one pass: zone1 and zone2 each take count records
   (an image without results leaves its records zero). */
NB_EXPORT int32_t NBResultMedialSeries(int32_t id, uint8_t foot, int32_t firstRow, int32_t rows, int32_t count,
                                       NBMedialRec* zone1, NBMedialRec* zone2);
NB_EXPORT int32_t NBResultZoneExt(float a1, float b1, float a2, float b2, float a3, float b3, float a4, float b4,
                                  int32_t row1, int32_t row2, int32_t row3, int32_t row4, int32_t row5, int32_t zone,
                                  NBList* list);
NB_EXPORT int32_t NBGetCgCoord(int32_t id, int32_t image, uint8_t part, float* x, float* y);
NB_EXPORT int32_t NBGetAxisCoeff(int32_t a, int32_t b, int32_t c);
NB_EXPORT NBBool NBGetAxisPoints(uint8_t kind, NBPoint* p1, NBPoint* p2);
NB_EXPORT int32_t NBCalcResults2Zones(uint8_t foot, int32_t splitRow, NBList* list1, NBList* list2);
NB_EXPORT int32_t NBGetMesureRect(uint8_t foot, int32_t* top, int32_t* left, int32_t* height, int32_t* width);

/* Posturology results. Slots (8 in posturology mode, 4 in coupled mode) hold Posturo.db series by
 * identifier; `ids` points to one identifier per slot (0 empties a slot). NBCutPosturo sets the cut
 * points in whole seconds and returns the end. NBCalculPost fills 47 and 46 floats (positions 37 to
 * 46 of the first block hold five 64-bit floats); NBGraphPost fills the caller's buffers by graph
 * kind 0..8. Both: -1 for identifier 0, -2 when no slot holds the identifier, -3 when a buffer is
 * too small (nothing written). NBLoadDataPost: 0, -2 a value beyond 1000 or no slot, -3 `dest`
 * too small. NBResultPost writes the 24 trace statistics of a Data.DB recording; it, NBInstabilitePost
 * and NBGetPosturoCurve give -1 when the recording cannot be loaded; NBInstabilitePost -5 for
 * another kind than posturology, -3 a buffer too small. */
typedef struct NBBuffer {
    void* data;
    int32_t size; /* bytes */
} NBBuffer;
NB_EXPORT int32_t NBLoadMultiPost(const int32_t* ids);
NB_EXPORT void NBSetFilterPost(const int32_t* ids, uint8_t kind);
NB_EXPORT int32_t NBCutPosturo(float start, float end);
NB_EXPORT void NBSetParamFFT(uint8_t mode, uint8_t window);
NB_EXPORT int32_t NBCalculPost(int32_t id, uint8_t ref, float* block1, float* block2);
NB_EXPORT int32_t NBGraphPost(int32_t id, uint8_t graph, uint8_t ref, NBBuffer* stream1, NBBuffer* stream2);
NB_EXPORT int32_t NBLoadDataPost(int32_t id, void* dest, int32_t size);
NB_EXPORT int32_t NBResultPost(int32_t id, float* out);
NB_EXPORT int32_t NBInstabilitePost(int32_t id, NBBuffer* stream);
NB_EXPORT int32_t NBGetPosturoCurve(int32_t id, int32_t kind, NBList* list);

/* Foot indices. NBCalcArch: the arch class 0, 1 or 2 of a static print; -1 not loadable, -3 any
 * other kind. NBCalcCpei: CPEI x 100 of a dynamic foot (2147483647 for a foot width of 0); -1 not
 * loadable, -3 not dynamic, -4 no gait line or no centre of pressure. Neither changes the loaded
 * recording. NBGetFeetLengthFromPlate has no effect. */
NB_EXPORT int32_t NBCalcArch(int32_t id);
NB_EXPORT int32_t NBCalcCpei(int32_t id, uint8_t foot);
/* The ten-zone analysis of a foot's maxima (dynamic and posturology recordings) drawn into the
 * device context `dc`; zone figures go to "tmpResult.ini" of the program folder. 1 drawn, 0 the
 * drawing stopped, -1 no recording, -3 another kind or a foot without a maximum image. */
NB_EXPORT int32_t NBCalcMax9(int32_t mode, uint8_t foot, int32_t dc);
/* NBCalcMax9 on recording `id` (reloaded when it is not the loaded one) with its results file named
 * by the host (UTF-8 path): the figures are written there and the points kept there are read, so
 * that a host keeps them in a folder of its own. -2 without a file name. */
NB_EXPORT int32_t NBCalcMax9File(int32_t id, int32_t mode, uint8_t foot, int32_t dc, const char* resultsFile);
NB_EXPORT void NBSetPointure(int32_t size);
NB_EXPORT int32_t NBGetFeetLengthFromPlate(int32_t* a, int32_t* b, int32_t* c, int32_t* d);

/* Text exports of the loaded recording's pressure matrices. Formats of NBExportMatrix: 1 comma
 * (252 and 253 too), 3 tab, any other value raw bytes; NBExportMatrixDyn keeps 2 (raw, ".dat")
 * and takes any other value as 1 (".txt"). Files are written whole and renamed into place; the
 * link files go to the "link" folder of the program folder. Results: 1; -1 no recording; -2 a
 * kind without such files; -3 (NBExportAsAPD) a walkway with fewer than two steps; -5 a file
 * that could not be written. */
NB_EXPORT int32_t NBExportAsAPD(const char* fileName, uint8_t foot);
NB_EXPORT int32_t NBExportAsIsoNC(void);
NB_EXPORT int32_t NBExportMatrix(const char* fileName, uint8_t foot, uint8_t format);
NB_EXPORT int32_t NBExportMatrixDyn(uint8_t format);

/* Recording access and time base */
NB_EXPORT int32_t NBSize(int32_t id);
NB_EXPORT int32_t NBType(int32_t id);
NB_EXPORT int32_t NBNbImg(int32_t id);
NB_EXPORT int32_t NBGetFreq(int32_t id);
NB_EXPORT float NBGetDuree(int32_t id);
NB_EXPORT float NBGetDelaiImage(int32_t id);
NB_EXPORT int32_t NBGetTime(int32_t id, int32_t image);
NB_EXPORT NBBool NBSetTimeDyn(int32_t id, uint8_t foot, int32_t index, int32_t value);
NB_EXPORT NBBool NBGetTimeDyn(int32_t id, uint8_t foot, int32_t* t1, int32_t* t2, int32_t* t3, int32_t* t4);
NB_EXPORT int32_t NBSetPhasePas(int32_t phase1, int32_t phase2, int32_t phase3);
/* Copies one image (NBSize bytes) into `destination`; its 1-based number in the stream. */
NB_EXPORT int32_t NBGetMatrix(int32_t id, uint16_t image, uint8_t foot, uint8_t* destination);
NB_EXPORT float NBGetValue(int32_t id, int32_t image, uint8_t foot, int32_t x, int32_t y);
NB_EXPORT float NBGetDeltaY(void);
NB_EXPORT int32_t NBGetLastValidImgDyn(uint8_t foot);
NB_EXPORT int32_t NBGetDureeImgDyn(int32_t* msPerImage1, int32_t* msPerImage2);
NB_EXPORT int32_t NBLoadDataButterfly(void);

/* Colour table and legends. A colour is a Windows colour value: red in the low byte, then green,
 * then blue; the table has entries 0..139 (NBSetColor and NBGetColor return -1 outside it).
 * `window` is a paint box's handle, `dc` a device-context handle (platform/paint). */
NB_EXPORT int32_t NBInitColors(void);
NB_EXPORT int32_t NBSetColor(uint8_t index, int32_t colour);
NB_EXPORT int32_t NBGetColor(int32_t index);
NB_EXPORT void NBColorSample(int32_t window, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t spare,
                             uint8_t transparent, uint8_t kind);
NB_EXPORT void NBColorSampleDC(int32_t dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t spare,
                               uint8_t transparent, uint8_t kind);
NB_EXPORT void NBColorSampleToFile(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t spare,
                                   uint8_t transparent, uint8_t kind, const char* fileName);

/* Drawing: the registered target (a paint box's window handle, or a device-context handle) and
 * views of a recording into it, into a picture file (".bmp" a bitmap, any other name JPEG) or
 * onto the clipboard. Image numbers are 1-based. */
typedef struct NBRect {
    int32_t left, top, right, bottom;
} NBRect;
NB_EXPORT void NBInitDraw(int32_t handle, uint16_t top, uint16_t left, uint16_t bottom, uint16_t right);
/* NBDraw: -3 when the view has nothing to draw (a blank image, a static recording's contact map);
 * the target is then left cleared. */
NB_EXPORT int32_t NBDraw(int32_t id, uint16_t image, uint8_t foot, uint8_t view);
NB_EXPORT int32_t NBDrawMulti(int32_t id, uint16_t first, uint16_t last);
/* 1; the NBDrawMulti code when the grid could not be drawn; 0 when the picture (a bitmap file, or
 * the clipboard for a null name) could not be written. */
NB_EXPORT int32_t NBDrawMultiSave(int32_t id, uint16_t first, uint16_t last, uint16_t height, uint16_t width,
                                  const char* fileName);
/* Mode 2 writes "_system.bmp" in the program's temporary folder (norv::paint::programTempDir). */
NB_EXPORT int32_t NBDrawStepDyn(uint8_t mode, int32_t step);
NB_EXPORT void NBSetOutilsDraw(int32_t mask, float value, const char* leftPicture, const char* rightPicture);
/* 1 once the picture is written (on the clipboard), 0 otherwise. */
NB_EXPORT NBBool NBSaveToFile(int32_t id, uint16_t image, uint8_t foot, uint8_t view, NBRect rect, const char* fileName,
                              uint8_t stretch);
NB_EXPORT NBBool NBCopyToClipBoard(int32_t id, uint16_t image, uint8_t foot, uint8_t view, NBRect rect);
/* The picture of NBSaveToFile painted into the device context `dc` at `rect`; 1 once painted. */
NB_EXPORT NBBool NBSaveToDC(int32_t id, uint16_t image, uint8_t foot, uint8_t view, NBRect rect, int32_t dc);

/* The library's posturology windows, shown modally: the electro-stabilogram (curves of `points`
 * points) and the live trace return their modal result (1 after "Quitter"); NBPostComp compares two
 * Data.DB posturology recordings, 1 once closed, -1 when either is of another kind or does not
 * load. Without a widget application they return -1. */
NB_EXPORT int32_t NBElectroPosturo(int32_t points);
NB_EXPORT int32_t NBLive(int32_t unused);
NB_EXPORT int32_t NBPostComp(const char* title1, const char* title2, int32_t id1, int32_t id2);

/* Centre-of-pressure traces of the posturology series. Output modes: 0 the window, 1 "_system.bmp"
 * in the current folder, 2 the clipboard, 3 that file printed at the plate's true width; they stay
 * in force for the following drawings. NBDrawCG: 1, -1 not loadable, -2 no drawing window, -5 bad
 * image number. NBDrawMultiCG draws every slot with a positive colour, one entry per slot in each
 * array (`norms`, Norme.db keys, may be null): 1, -1 not loadable, -2 no drawing window. */
NB_EXPORT int32_t NBDrawCG(int32_t id, uint16_t image, uint16_t shiftX, uint16_t shiftY, float drawScale,
                           uint8_t feetLayout, uint8_t outputMode);
NB_EXPORT int32_t NBDrawMultiCG(const uint16_t* images, const int32_t* colours, const int32_t* secondColours,
                                const int32_t* norms, int32_t id, uint16_t shiftX, uint16_t shiftY, float drawScale,
                                uint8_t feetLayout, uint8_t outputMode);

/* Iso-pressure levels: percentages of the image maximum, kept until the next NBInit. NBIsoGetPc
 * writes them through the non-null addresses; its result is the third one. */
NB_EXPORT void NBIsoSetPc(uint8_t pc1, uint8_t pc2, uint8_t pc3);
NB_EXPORT uint8_t NBIsoGetPc(uint8_t* pc1, uint8_t* pc2, uint8_t* pc3);
/* Turns the first foot's images by angleLeft and the second foot's by angleRight degrees. whole:
 * every image, stored as a new recording whose identifier is the result; otherwise the two maximum
 * images of the loaded recording in memory, and -1. Failures change nothing: -2 the recording
 * cannot be loaded, -3 the in-memory turn of a kind without two maximum images, -4 the turned
 * recording could not be stored. */
NB_EXPORT int32_t NBRotateFoot(int32_t id, int32_t angleLeft, int32_t angleRight, uint8_t whole);

/* The measuring tool (outside posturology mode). The host registers its drawing rectangle
 * (NBInitDraw) and then the window the tool measures on; it forwards the clicks and moves of that
 * window in its pixels. NBMesureSet gives the points still to place (0 when the measure is
 * complete or nothing was done). Message 32530 tells the host the marks changed; 32541 that the
 * user closed the tool. */
NB_EXPORT void NBMesureInit(int32_t window, int32_t colour);
NB_EXPORT uint16_t NBMesureSet(uint16_t x, uint16_t y);
NB_EXPORT void NBMesureMove(uint16_t x, uint16_t y);
NB_EXPORT void NBMesureClear(void);
NB_EXPORT void NBMesureShow(uint8_t clear);
NB_EXPORT void NBMesureHide(void);

#ifdef __cplusplus
}
#endif

#endif
