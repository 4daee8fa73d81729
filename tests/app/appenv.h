#pragma once
// A program folder of its own for a test: NORV_HOME points at a temporary folder, the settings
// files are written there, message boxes are answered and recorded, and the library's answers are
// played by a fake.
#include "app/core/library.h"
#include "platform/ui/msgbox.h"

#include <QByteArray>
#include <QLocalServer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace norv::test {

// The library's answers, and what the program asked of it.
struct FakeLibrary : app::LibraryApi {
    int checkResult = 1;
    int initResult = 1;
    int exitResult = 1;
    int lastUser = 99;
    int unitPressure = 0;
    int measureSystem = 0;
    int exits = 0;
    int savedIni = 0;
    int userGiven = -1;
    QList<int> phases;
    QList<double> dates;
    QString checkedAlias;
    int initFlags = -1;
    QList<QPair<int, int>> switches; // display switches set, in order
    QList<QPair<int, int>> configurations;
    int configurationResult = 1;
    std::uint8_t iso[3] = {70, 45, 20};
    int bytesPerImage = 4096;
    int presence = -1; // the plate test's answer
    int presenceTests = 0;

    int CheckDBVersion(const QString& alias, bool, int) override
    {
        checkedAlias = alias;
        return checkResult;
    }
    // What the program asks at start: the flags without the deferred detection, which it always
    // asks for, and how often it looked for the plate.
    int detections = 0;
    std::function<void()> duringDetection; // runs while the plate is being looked for
    // As the library does, a start that leaves the plate for later gives the plate's results (and
    // the platform's, when the start asked for it) from the detection.
    bool plateResult(int flags) const
    {
        const bool platform = (flags & (1024 | 4)) != 0;
        return (flags & app::kDetectPlateLater) &&
               (initResult == -5 || initResult == -9 || (platform && (initResult == -6 || initResult == 2)));
    }
    int Init(int, const QString&, int flags) override
    {
        initFlags = flags & ~app::kDetectPlateLater;
        deferredFlags = flags;
        return plateResult(flags) ? 1 : initResult;
    }
    int DetectPlate() override
    {
        ++detections;
        if (duringDetection)
            duringDetection();
        return plateResult(deferredFlags) ? initResult : 1;
    }
    int deferredFlags = 0;
    int Exit() override
    {
        ++exits;
        return exitResult;
    }
    void SaveIni() override { ++savedIni; }
    void SetLastUser(int user) override { userGiven = user; }
    int GetLastUser() override { return lastUser; }
    int GetUnitPressure() override { return unitPressure; }
    void SetUnitPressure(int unit) override { unitPressure = unit; }
    int GetMesureSystem() override { return measureSystem; }
    void SetPhasePas(int a, int b, int c) override { phases = {a, b, c}; }
    void SetDateAcqui(double d) override { dates << d; }
    int Config(int number, int on) override
    {
        switches << qMakePair(number, on);
        return 1;
    }
    int SetConfiguration(int code, int value) override
    {
        configurations << qMakePair(code, value);
        return configurationResult;
    }
    std::uint8_t IsoGetPc(std::uint8_t& l1, std::uint8_t& l2, std::uint8_t& l3) override
    {
        l1 = iso[0];
        l2 = iso[1];
        l3 = iso[2];
        return l3;
    }
    int TestPresencePlate() override
    {
        ++presenceTests;
        return presence;
    }
    int Size(int recording) override { return recording == 0 ? 0 : bytesPerImage; }

    QMap<int, int> configurationValues; // what GetConfiguration answers, -1 for the others
    int constPosts = 0;
    QMap<int, int> colours;
    int colourResets = 0;
    int defaultBackground = 0x000000; // colour 0 after a reset
    QString wifiName;
    int wifiChannel = 0;
    int wifiRead = 1, wifiChange = 1;
    QList<QPair<QString, int>> wifiChanges;
    int plateMeasure = 0, ghostResult = 0;
    int GetConfiguration(int code) override { return configurationValues.value(code, -1); }
    void ConfigConstPost() override { ++constPosts; }
    int InitColors() override
    {
        ++colourResets;
        colours = {{0, defaultBackground}, {101, 0xFFFFFF}, {102, 0x00FF00}, {103, 0xFFFFFF}, {104, 0x0000FF},
                   {105, 0x00FFFF}, {106, 0xFF0000}, {111, 0x000000}, {112, 0x808080}, {113, 0xFFFFFF}, {116, 0x00FFFF}};
        return 1;
    }
    int SetColor(int code, int colour) override
    {
        colours[code] = colour;
        return 1;
    }
    int GetColor(int code) override { return colours.value(code, 0); }
    int ReadWifiParam(QString& name, int& channel) override
    {
        if (wifiRead >= 0)
            name = wifiName, channel = wifiChannel;
        return wifiRead;
    }
    int ChangeWifiParam(const QString& name, int channel) override
    {
        wifiChanges << qMakePair(name, channel);
        return wifiChange;
    }
    int GetPlateMeasure() override { return plateMeasure; }
    int BuildGhostList() override { return ghostResult; }
    int emptyTest = 1, coefRead = 1;
    float coefficients[3] = {};
    int TestPFVide() override { return emptyTest; }
    // Runs end at once with `createResult`.
    int createResult = -1;
    QList<int> creates; // the modes asked
    int Create(int mode, float, std::uint16_t&, bool, bool) override
    {
        creates << mode;
        return createResult;
    }
    int ReadCoefCalibration(float (&c)[3]) override
    {
        if (coefRead == 1)
            std::copy(std::begin(coefficients), std::end(coefficients), std::begin(c));
        return coefRead;
    }
};

class AppEnv {
public:
    AppEnv();
    ~AppEnv();
    AppEnv(const AppEnv&) = delete;
    AppEnv& operator=(const AppEnv&) = delete;

    QString dir() const; // the program folder, ending with '/'
    QString path(const QString& name) const;
    void write(const QString& name, const QByteArray& text) const;
    // A practice database in `folder` (relative to the program folder), closed again.
    void makeDatabase(const QString& folder = "DATA") const;
    // Runs the globals' start as the program does.
    void initDefine();

    FakeLibrary library;
    QStringList boxes;        // the texts of every box shown, in order
    int confirmAnswer = ui::Ok; // the answer to questions

private:
    QTemporaryDir temp_;
    QByteArray oldHome_;
    bool hadHome_ = false;
    std::unique_ptr<app::ScopedLibrary> scopedLibrary_;
    std::unique_ptr<ui::ScopedAnswerer> answerer_;
};

// The folder beside the test binaries where walks keep their pictures for a person to look at.
inline QString walkFolder()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/../walk";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// Shows the main window and lets the plate detection that follows its first showing end.
void showMainWindow();

// The first window message (12 bytes: message, wParam, lParam) an outside program's window,
// played by `server`, receives within 10 s; shorter when none came.
QByteArray receivedWindowMessage(QLocalServer& server);

// Whether the picture holds more than one colour.
inline bool drawn(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace norv::test
