#pragma once
// What the mobile capture app sends: its patients and their captures, read and checked value by
// value, and the recordings built from them in the library's layout. Nothing here touches the
// database; a value that does not read refuses its measurement (or its patient), never the batch.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <vector>

namespace norv::app {

// The most bytes one batch may bring: a day's captures of a practice weigh some megabytes, and a
// batch is read whole into memory (several times its size) before anything is shown.
constexpr qsizetype kMobileBatchLimit = qsizetype(64) << 20;
// The image bytes from which a recording is stored compressed.
constexpr qsizetype kMobileRawLimit = 200000;

struct TMobileCapture {
    int Rows = 0, Columns = 0;
    QList<QByteArray> Frames;  // Rows x Columns bytes each; frame 0 is the maximum when there are two or more
    QByteArray Photo;          // the JPEG bytes; empty without a photo
    // Coupled captures: for each frame, the pairs of "CGGlob", "CGGauche", "CGDroit", "Cdpposturo".
    std::vector<std::array<float, 8>> Series;
};

struct TMobileMeasure {
    QDate Date;
    QString Time; // hh:mm:ss
    int Type = 0;
    int TypePlate = 0;
    int Freq = 0;
    int Duration = 0; // seconds
    QString Note;
    QList<TMobileCapture> Captures;
    QString Error; // why the measurement is refused; empty when it reads
};

struct TMobilePatient {
    QString LastName, FirstName;
    QDate Birthday; // null when the app gave none
    QString ShoeSize, Size, Weight;
    QList<TMobileMeasure> Measures;
    QString Error; // why the patient is refused; empty when it reads
};

struct TMobileBatch {
    QList<TMobilePatient> Patients;
    float SoftVer = 0;
    QString MobileOS;
    QByteArray Digest; // of its content whatever its layout: the same batch sent again has the same
};

// The batch of a JSON array of patients (pretty-printed or not). False with a French `error` when
// the text is no such array or an empty one, or when a patient carries a "SecretKey" other than
// `secret`, or, with `keyRequired` (what comes over the network), when any patient carries none:
// that is then told from the bytes before anything is built.
bool ParseMobileBatch(const QByteArray& text, const QString& secret, bool keyRequired, TMobileBatch& batch,
                      QString& error);

// "2026-12-12T09:05:30": the date and the time of day as they stand; false when either does not read.
bool ParseMobileDateTime(const QString& text, QDate& date, QString& time);

// A number of the app, read the same whatever the locale ("2.1" and "2,1"); false when it is none.
bool MobileNumber(const QString& text, double& value);

// The recording of a measurement in the library's layout.
struct TMobileRecording {
    int TypeAcq = 0;
    int NbImages = 0;  // per foot for a dynamic recording: half the count stored
    int PerFoot = 0;   // the measurement's image count
    int DimImage = 0;
    int Frequence = 0;
    QByteArray Data;   // the images then the maximum images, raw or one zlib stream
    bool Zipped = false;
    QByteArray Series; // coupled: eight little-endian floats per image
};

// The recording of a checked measurement; false with a French `error` when its captures do not
// make one (a count of captures or images the kind cannot hold).
bool BuildMobileRecording(const TMobileMeasure& measure, float softVer, TMobileRecording& recording, QString& error);

// The text of the pairing code: six quoted members, no blanks, no braces.
QString MobileQrText(const QString& ssid, const QString& ip, const QString& port, const QString& secret);
// A new random key in GUID form, lower case.
QString NewMobileSecret();

} // namespace norv::app
