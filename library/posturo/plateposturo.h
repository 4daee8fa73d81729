#pragma once
// The three-load-cell posturology platform on its serial port: the ASCII protocol, the calibration
// coefficients and zero offsets, the streamed samples and the centre of pressure they give.
#include "platform/serial/serialport.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace norv::posturo {

constexpr int kPosturoOk = 1;
constexpr int kPosturoNotDetected = -2;
constexpr int kPosturoPortClosed = -3;
constexpr int kPosturoOverflow = -4;
constexpr int kPosturoNoReply = -5;
constexpr int kPosturoBadReply = -6;
constexpr int kPosturoBadFrequency = -7;
constexpr int kPosturoBadCom = -10;

constexpr int kTypeSerial = 1;
constexpr int kTypeUsb = 2;

// Centre of pressure of one sample, in millimetres from the triangle's centre.
struct CgPoint {
    float x = 0;
    float y = 0;
};

class TPlatePosturo {
public:
    TPlatePosturo();
    ~TPlatePosturo();

    int TypePlate = kTypeUsb;
    int PortNumber = 0;
    QString PortPath; // device of the port; empty: the usual name of PortNumber for TypePlate
    int BaudRate = 57600;
    int Status = 0;
    int ReplyWindow = 300;
    QByteArray Command;
    QByteArray Reply;
    int ReplyExpected = 0;
    int SampleSize = 13;
    bool CoefFromPlatform = true;
    bool LectureCoeff = true;
    bool PortOpen = false;
    bool PortPresent = false;
    QString StatusVersion, StatusInfo, CalibrationDate;
    double StatusLevel = 0;
    int Offset0 = 0, Offset1 = 0, Offset2 = 0;
    float Coef0 = 1, Coef1 = 1, Coef2 = 1;
    std::vector<std::uint16_t> RawChannel0, RawChannel1, RawChannel2;
    int Frequency = 0;
    int DurationMs = 0;
    std::vector<char> Samples;  // the raw stream of an acquisition, `SamplesUsed` bytes of it filled
    std::size_t SamplesUsed = 0;
    std::atomic<int> SampleCount{0}; // whole samples received; read by the progress window during a run
    int ReadSize = 26;
    std::atomic<bool> Reading{false};
    // How the long waits of a reset pass (pumping messages on the GUI thread); tests shorten them.
    std::function<void(int ms)> Pause;

    // Reads the keys of section PlatePosturo that the object keeps from load on.
    void ReadSettings();
    // The device path the port opens.
    QString PortName() const;

    bool OpenPort();
    void ClosePort();
    bool SetupPort(int mode);
    void Purge();
    int Transact(const QByteArray& command, int expected);

    int Init(bool offsetsFromFile);
    int QueryStatus();
    int TestAdc();
    int Reset();
    int Halt();
    int ReadEeprom();
    int LoadCalibration();
    int SaveCalibration();
    // Takes three coefficients; a zero (or negative, or not finite) one refuses all three (-6).
    int SetCoefficients(float c0, float c1, float c2);
    int AutoZero();
    int ReadZero(int& o0, int& o1, int& o2);
    int SetOffsets(int o0, int o1, int o2);

    int StartStreaming(int durationMs);
    int ReadChunk();
    int FreeSamples();
    int DecodeSamples(std::vector<CgPoint>& pairs, bool log, float& load);
    int ComputeCg(std::uint16_t raw0, std::uint16_t raw1, std::uint16_t raw2, float& load, float& x, float& y) const;
    int ReadCg(float& x, float& y, float& load);
    int DecodeBinarySamples(std::vector<CgPoint>& pairs, float& load, int count);

private:
    int ReadTimeoutMs() const;
    int ParseCalibration(const QByteArray& hex24);
    void WriteOffsets();

    serial::SerialPort port_;
    int readMode_ = 0;
};

extern std::unique_ptr<TPlatePosturo> gPlatePosturo;

} // namespace norv::posturo
