// The mobile app's batch read value by value, and the recordings built from its captures in the
// library's layout: image counts and order, coupled series, compression, and what is refused.
#include "app/exchange/mobilebatch.h"
#include "app/exchange/mobilekey.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace norv::app;

namespace {

// A frame whose every value is `value`.
QJsonArray frameOf(int rows, int columns, int value)
{
    // One array per row, the nesting the app uses for a frame. A value outside 0 to 255 can be
    // passed on purpose, as nothing is checked here.
    QJsonArray lines;
    for (int r = 0; r < rows; ++r) {
        QJsonArray line;
        for (int c = 0; c < columns; ++c)
            line.append(value);
        lines.append(line);
    }
    return lines;
}

// `count` frames, frame i holding i + first everywhere.
QJsonArray framesOf(int count, int rows, int columns, int first = 1)
{
    QJsonArray frames;
    // The remainder keeps the values within a byte: a first value of 250 gives 4 for frame 10.
    // Since neighbouring frames differ, a test can tell from one byte which frame landed where.
    for (int i = 0; i < count; ++i)
        frames.append(frameOf(rows, columns, (first + i) % 256));
    return frames;
}

// A list of one value: a braced list of one array would copy that array instead.
QJsonArray one(const QJsonValue& v)
{
    QJsonArray a;
    a.append(v);
    return a;
}

// The empty Media stands for a capture without a photo, which is accepted.
QJsonObject capture(const QJsonArray& frames) { return {{"Frames", frames}, {"Media", ""}}; }

// For the posturology kind (2) the number of images is Freq times Duration, so the tests choose
// these two to get the count they want. The frames actually supplied may be far fewer.
QJsonObject measure(int type, int freq, int duration, const QJsonArray& captures, int plate = 0)
{
    return {{"Date", "2026-12-12T09:05:30"}, {"Type", type}, {"TypePlate", plate}, {"Freq", freq},
            {"Duration", duration}, {"Note", "n"}, {"CapturesDTO", captures}};
}

// Wraps the measurements in a list of one patient. Only LastName can be chosen by the caller;
// FirstName, SoftVer and Measures are overwritten whatever the object holds. The spaces around the
// names are there to be trimmed.
QByteArray batchOf(const QJsonArray& measures, const QString& softVer = "2.0", QJsonObject patient = {})
{
    if (!patient.contains("LastName"))
        patient["LastName"] = " DURAND ";
    patient["FirstName"] = " Anne ";
    patient["SoftVer"] = softVer;
    patient["Measures"] = measures;
    return QJsonDocument(QJsonArray{patient}).toJson(QJsonDocument::Compact);
}

// Reads as from a file: the false says that the key is not demanded. EXPECT is used because ASSERT
// cannot leave a function that returns a value.
TMobileBatch parse(const QByteArray& text)
{
    TMobileBatch batch;
    QString error;
    EXPECT_TRUE(ParseMobileBatch(text, "k", false, batch, error)) << error.toStdString();
    return batch;
}

TMobileRecording build(const QJsonObject& m, const QString& softVer = "2.0")
{
    const TMobileBatch batch = parse(batchOf({m}, softVer));
    TMobileRecording r;
    QString error;
    // value(0) gives a default element when the list is empty, so a batch that failed to parse
    // ends in a failed check and not in an access past the end.
    EXPECT_TRUE(BuildMobileRecording(batch.Patients.value(0).Measures.value(0), batch.SoftVer, r, error))
        << error.toStdString();
    return r;
}

// zlib needs the room for the result beforehand. The length goes in as the space available and
// comes out as the bytes written, so a stream shorter than expected is caught by the second check.
QByteArray inflated(const QByteArray& zipped, qsizetype size)
{
    QByteArray out(size, '\0');
    uLongf length = uLongf(size);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(zipped.constData()),
                         uLong(zipped.size())),
              Z_OK);
    EXPECT_EQ(qsizetype(length), size);
    return out;
}

} // namespace

TEST(MobileRecording, DynamicFeetOfUnequalLengthArePaddedThenFollowedByTheirMaxima)
{
    // Left 31 frames (a maximum and 30 images), right 30 (a maximum and 29).
    const TMobileRecording r = build(measure(1, 100, 1, {capture(framesOf(31, 4, 3, 100)), capture(framesOf(30, 4, 3, 10))}));
    EXPECT_EQ(r.TypeAcq, 1);
    // Both feet get the length of the longer one: 30 images each, 60 in all. The two maxima are
    // not counted in NbImages but do take space in Data, hence 62 blocks of 4 x 3 = 12 bytes.
    EXPECT_EQ(r.NbImages, 60);
    EXPECT_EQ(r.PerFoot, 30);
    ASSERT_EQ(r.DimImage, 12);
    ASSERT_EQ(r.Data.size(), 62 * 12);
    EXPECT_FALSE(r.Zipped);
    // Every byte of an image is the same, so the first identifies it. The cast matters because 130
    // would read as negative where char is signed.
    auto at = [&](int image) { return std::uint8_t(r.Data[image * 12]); };
    // The first frame received, holding 100, is the maximum and not an image. Image 1 is therefore
    // the second frame, 101, and the maximum turns up at block 60.
    EXPECT_EQ(at(0), 101) << "left image 1";
    EXPECT_EQ(at(29), 130) << "left image 30";
    EXPECT_EQ(at(30), 11) << "right image 1";
    EXPECT_EQ(at(58), 39) << "right image 29";
    EXPECT_EQ(r.Data.mid(59 * 12, 12), QByteArray(12, '\0')) << "one empty image ends the right foot";
    EXPECT_EQ(at(60), 100) << "the left maximum";
    EXPECT_EQ(at(61), 10) << "the right maximum";
}

TEST(MobileRecording, AStaticFrameIsOneRawImage)
{
    // A static print has no separate maximum: its one frame is the image, 64 x 32 = 2,048 bytes,
    // with nothing added behind it.
    const TMobileRecording r = build(measure(0, 0, 0, {capture(one(frameOf(64, 32, 7)))}));
    EXPECT_EQ(r.TypeAcq, 0);
    EXPECT_EQ(r.DimImage, 2048);
    EXPECT_EQ(r.NbImages, 1);
    EXPECT_EQ(r.PerFoot, 1);
    EXPECT_FALSE(r.Zipped);
    EXPECT_EQ(r.Data, QByteArray(2048, char(7)));
}

TEST(MobileRecording, PlateType17FromANewerAppIsCoupledWithItsSeries)
{
    // Both conditions are needed for the coupled kind 4: plate 17 and a version above 2.0.
    // Otherwise the recording stays kind 2 with 10 x 30 = 300 images and no series. A coupled one
    // has 150 images and 150 samples of 32 bytes, 4,800 in all.
    struct Case {
        const char* softVer;
        int plate;
        int kind, images;
        qsizetype series;
    } cases[] = {{"2.1", 17, 4, 150, 4800}, {"2.0", 17, 2, 300, 0}, {"2.1", 0, 2, 300, 0}, {"2,1", 17, 4, 150, 4800}};
    for (const Case& c : cases) {
        // Four frames make one maximum and three images, so only samples 0 to 2 can hold values.
        QJsonObject cap = capture(framesOf(4, 2, 2));
        QJsonArray glob, left, right, cop;
        for (int k = 0; k < 4; ++k) {
            glob.append(QJsonArray{k, -k});
            left.append(QJsonArray{10 + k, 0});
            right.append(QJsonArray{20 + k, 0});
            // One coordinate is sent as text and the other as a number, so the reader has to take
            // both.
            cop.append(QJsonArray{QString("%1.5").arg(k), k * 2});
        }
        cap["CGGlob"] = glob, cap["CGGauche"] = left, cap["CGDroit"] = right, cap["Cdpposturo"] = cop;
        const TMobileRecording r = build(measure(2, 10, 30, {cap}, c.plate), c.softVer);
        SCOPED_TRACE(std::string(c.softVer) + " plate " + std::to_string(c.plate));
        EXPECT_EQ(r.TypeAcq, c.kind);
        EXPECT_EQ(r.NbImages, c.images);
        EXPECT_EQ(r.PerFoot, c.images);
        // One block more than the images, for the maximum, each of 2 x 2 = 4 bytes: 151 x 4 = 604
        // for the coupled cases.
        EXPECT_EQ(r.Data.size(), qsizetype(c.images + 1) * 4);
        ASSERT_EQ(r.Series.size(), c.series);
        if (c.series) {
            // Sample 1 is frame 1's: the plate's centre, both feet's, then the platform's at float 6.
            const char* s = r.Series.constData() + 32;
            // The second sample holds entry 2 of the lists, because entry 0 goes with the maximum
            // frame: 10 + 2 = 12 for the left foot, 20 + 2 = 22 for the right, "2.5" and 2 x 2 = 4
            // for the platform.
            EXPECT_FLOAT_EQ(qFromLittleEndian<float>(s + 8), 12.0f);
            EXPECT_FLOAT_EQ(qFromLittleEndian<float>(s + 16), 22.0f);
            EXPECT_FLOAT_EQ(qFromLittleEndian<float>(s + 24), 2.5f);
            EXPECT_FLOAT_EQ(qFromLittleEndian<float>(s + 28), 4.0f);
            EXPECT_EQ(r.Series.mid(3 * 32), QByteArray(4800 - 3 * 32, '\0')) << "no sample past the last frame";
        }
    }
}

TEST(MobileRecording, ImagesPast200000BytesAreOneZlibStream)
{
    // 400 images of 2,048 bytes (819,200) and 97 (198,656): the maximum image comes after them.
    for (const auto& [duration, images, zipped] : {std::tuple{40, 400, true}, std::tuple{97, 97, false}}) {
        // The frequency is worked back from the count, 400 / 40 = 10 and 97 / 97 = 1, so each
        // count must be a multiple of its duration.
        const int freq = images / duration;
        const TMobileRecording r = build(measure(2, freq, duration, {capture(framesOf(3, 64, 32, 5))}));
        SCOPED_TRACE(images);
        ASSERT_EQ(r.NbImages, images);
        // Only the images count towards the threshold. The 97 images and their maximum make 98 x
        // 2,048 = 200,704 bytes, past 200,000, and still stay raw.
        EXPECT_EQ(r.Zipped, zipped);
        // The maximum is inside the compressed stream, so the length to expect is 401 x 2,048 =
        // 821,248 bytes.
        const QByteArray stream = zipped ? inflated(r.Data, qsizetype(images + 1) * 2048) : r.Data;
        ASSERT_EQ(stream.size(), qsizetype(images + 1) * 2048);
        // Of the three frames 5, 6 and 7, the first is the maximum and goes to the end. The stream
        // therefore opens with 6 and 7, and zeros fill the images for which no frame came.
        EXPECT_EQ(std::uint8_t(stream[0]), 6);
        EXPECT_EQ(std::uint8_t(stream[2048]), 7);
        EXPECT_EQ(std::uint8_t(stream[2 * 2048]), 0) << "padded";
        EXPECT_EQ(std::uint8_t(stream[qsizetype(images) * 2048]), 5) << "the maximum";
    }
    const TMobileRecording small = build(measure(1, 100, 1, {capture(framesOf(2, 4, 4)), capture(framesOf(2, 4, 4))}));
    EXPECT_FALSE(small.Zipped);
}

TEST(MobileRecording, AMalformedMeasurementIsRefusedAndItsNeighbourKept)
{
    // A complete, valid measurement. Many of the cases are this one with a single change, so that
    // nothing but the change can explain the refusal.
    const QJsonObject good = measure(0, 0, 0, {capture(one(frameOf(2, 2, 9)))});
    auto with = [&](const std::function<void(QJsonObject&)>& change) {
        QJsonObject m = good;
        change(m);
        return m;
    };
    // Replaces the captures by a single one with the given frames, and leaves the date, kind and
    // other fields valid.
    auto frames = [&](const QJsonArray& f) { return with([f](QJsonObject& m) { m["CapturesDTO"] = QJsonArray{capture(f)}; }); };
    const struct {
        const char* why;
        QJsonObject m;
    } cases[] = {
        {"a value above 255", frames(one(QJsonArray{QJsonArray{1, 256}, QJsonArray{0, 0}}))},
        {"a negative value", frames(one(QJsonArray{QJsonArray{1, -1}, QJsonArray{0, 0}}))},
        {"a value that is no number", frames(one(QJsonArray{QJsonArray{1, "x"}, QJsonArray{0, 0}}))},
        {"a fraction", frames(one(QJsonArray{QJsonArray{1, 2.5}, QJsonArray{0, 0}}))},
        {"rows of two lengths", frames(one(QJsonArray{QJsonArray{1, 2}, one(0)}))},
        {"frames of two sizes", frames(QJsonArray{frameOf(2, 2, 1), frameOf(3, 2, 1)})},
        {"a frame that is no array", frames(one(3))},
        {"no frame", frames(QJsonArray())},
        {"too large a frame", frames(one(frameOf(200, 200, 1)))},
        {"a photo that is no Base64", with([](QJsonObject& m) {
             // The frame of this capture is valid and only the photo cannot be decoded: that alone
             // refuses the measurement.
             m["CapturesDTO"] = QJsonArray{QJsonObject{{"Frames", one(frameOf(2, 2, 1))}, {"Media", "data:image/jpeg;base64,@@@"}}};
         })},
        {"a thirteenth month", with([](QJsonObject& m) { m["Date"] = "2026-13-01T10:00:00"; })},
        {"a date in another layout", with([](QJsonObject& m) { m["Date"] = "12/12/2026 10:00"; })},
        {"a time past midnight", with([](QJsonObject& m) { m["Date"] = "2026-12-12T24:00:00"; })},
        {"an unknown kind", with([](QJsonObject& m) { m["Type"] = 3; })},
        {"a kind that is no number", with([](QJsonObject& m) { m["Type"] = "statique"; })},
        {"a frequency past 16 bits", with([](QJsonObject& m) { m["Freq"] = 70000; })},
        {"no capture list", with([](QJsonObject& m) { m.remove("CapturesDTO"); })},
        {"a dynamic measurement of one foot", measure(1, 100, 1, {capture(framesOf(5, 2, 2))})},
        {"a dynamic measurement without images", measure(1, 100, 1, {capture(framesOf(1, 2, 2)), capture(framesOf(1, 2, 2))})},
        {"a posturology measurement of two captures", measure(2, 10, 3, {capture(framesOf(3, 2, 2)), capture(framesOf(3, 2, 2))})},
        {"a posturology measurement without duration", measure(2, 10, 0, {capture(framesOf(3, 2, 2))})},
        {"a posturology measurement past 16 bits of images", measure(2, 1000, 3600, {capture(framesOf(3, 2, 2))})},
        {"a coupled measurement without its series", measure(4, 10, 3, {capture(framesOf(3, 2, 2))})},
        {"three captures for a static print", measure(0, 0, 0, {capture(framesOf(1, 2, 2)), capture(framesOf(1, 2, 2)), capture(framesOf(1, 2, 2))})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The bad measurement comes first and the good one second. Parsing has to keep both in
        // their places, because a fault inside a measurement is reported when its recording is
        // built and does not reject the batch.
        const TMobileBatch batch = parse(batchOf({c.m, good}));
        ASSERT_EQ(batch.Patients.size(), 1);
        ASSERT_EQ(batch.Patients[0].Measures.size(), 2);
        TMobileRecording r;
        QString error;
        EXPECT_FALSE(BuildMobileRecording(batch.Patients[0].Measures[0], batch.SoftVer, r, error));
        EXPECT_FALSE(error.isEmpty());
        // The same r and error are used again after the refusal, so a failed build must not spoil
        // the next one.
        EXPECT_TRUE(BuildMobileRecording(batch.Patients[0].Measures[1], batch.SoftVer, r, error)) << error.toStdString();
    }
    // Duration and frequency each in range, their product past 32 bits: refused for its count.
    const TMobileBatch wide = parse(batchOf({measure(2, 30000, 86400, {capture(framesOf(3, 2, 2))})}));
    TMobileRecording r;
    QString error;
    EXPECT_FALSE(BuildMobileRecording(wide.Patients[0].Measures[0], wide.SoftVer, r, error));
    // 30,000 x 86,400 = 2,592,000,000 is more than a signed 32-bit integer holds (2,147,483,647).
    // The exact figure in the message shows that the product was computed in a wider type before
    // being compared.
    EXPECT_EQ(error, "2592000000 images : trop d'images");
}

TEST(MobileBatch, PatientsAreReadTrimmedAndABadPatientIsRefusedAlone)
{
    const QByteArray text = QString(R"([
      {"LastName": " O'NEIL ", "FirstName": "D'Arcy", "Birthday": "1984-03-07T00:00:00", "ShoeSize": 42,
       "Size": "180", "Weight": "72,5", "SoftVer": "2.1", "OS": "Android", "Measures": []},
      {"LastName": "", "FirstName": "Sans nom"},
      {"LastName": "POIDS", "FirstName": "Faux", "Weight": "lourd"},
      {"LastName": "NAISSANCE", "FirstName": "Fausse", "Birthday": "1984-02-30T00:00:00"}
    ])").toUtf8();
    const TMobileBatch b = parse(text);
    // Refused patients are kept in the list with their Error filled, so all four are there and the
    // good one is unaffected.
    ASSERT_EQ(b.Patients.size(), 4);
    EXPECT_EQ(b.Patients[0].LastName, "O'NEIL");
    EXPECT_EQ(b.Patients[0].Birthday, QDate(1984, 3, 7));
    // ShoeSize came as a number and Weight as text with a comma. Both are held as text, and the
    // comma is left as it was typed.
    EXPECT_EQ(b.Patients[0].ShoeSize, "42");
    EXPECT_EQ(b.Patients[0].Weight, "72,5");
    EXPECT_TRUE(b.Patients[0].Error.isEmpty());
    // Only the first patient carries the version and the system. They belong to the batch, and the
    // patients after it, which have neither, must not reset them.
    EXPECT_FLOAT_EQ(b.SoftVer, 2.1f);
    EXPECT_EQ(b.MobileOS, "Android");
    // In turn: an empty last name, a weight that is no number, and a 30th of February.
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(b.Patients[i].Error.isEmpty()) << i;
}

TEST(MobileBatch, OnlyAListOfPatientsCarryingNoOtherKeyIsRead)
{
    TMobileBatch b;
    QString error;
    EXPECT_FALSE(ParseMobileBatch("[{\"LastName\": \"A\"", "k", false, b, error)) << "cut short";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ParseMobileBatch("{\"Patient\": []}", "k", false, b, error)) << "no list";
    // From a file the key may be missing, but one that is present has to match.
    EXPECT_FALSE(ParseMobileBatch("[{\"LastName\": \"A\", \"SecretKey\": \"autre\"}]", "k", false, b, error)) << "another key";
    EXPECT_TRUE(ParseMobileBatch("[{\"LastName\": \"A\", \"SecretKey\": \"k\"}]", "k", false, b, error));
    // What comes over the network carries the key on every patient, or nothing of it is read.
    const struct {
        const char* why;
        QByteArray text;
        bool read;
    } network[] = {
        {"no key", "[{\"LastName\": \"A\"}]", false},
        {"the key on one patient of two", "[{\"LastName\": \"A\", \"SecretKey\": \"k\"}, {\"LastName\": \"B\"}]", false},
        {"an empty key", "[{\"LastName\": \"A\", \"SecretKey\": \"\"}]", false},
        {"a patient that is no object", "[{\"LastName\": \"A\", \"SecretKey\": \"k\"}, 3]", false},
        {"the key on both", "[{\"LastName\": \"A\", \"SecretKey\": \"k\"}, {\"LastName\": \"B\", \"SecretKey\": \"k\"}]", true},
        {"an empty list", "[]", false},
    };
    for (const auto& c : network) {
        TMobileBatch n;
        // Emptied before each case, because the check below wants a message exactly when the text
        // is refused.
        error.clear();
        EXPECT_EQ(ParseMobileBatch(c.text, "k", true, n, error), c.read) << c.why;
        EXPECT_EQ(error.isEmpty(), c.read) << c.why;
    }
    // An empty session key never matches, not even an empty key in the text; otherwise a program
    // without a key would accept such a batch.
    EXPECT_FALSE(ParseMobileBatch("[{\"LastName\": \"A\", \"SecretKey\": \"\"}]", "", true, b, error)) << "no key of ours";
    // An empty list would empty the grids, even from a file.
    EXPECT_FALSE(ParseMobileBatch(" [ ] ", "k", false, b, error));
    EXPECT_TRUE(error.contains("aucun patient")) << error.toStdString();
    // The same batch in another layout is the same batch.
    TMobileBatch compact, indented;
    ASSERT_TRUE(ParseMobileBatch("[{\"LastName\":\"A\",\"SecretKey\":\"k\"}]", "k", true, compact, error));
    ASSERT_TRUE(ParseMobileBatch("[\n {\"SecretKey\": \"k\",\n  \"LastName\": \"A\"}\n]", "k", true, indented, error));
    // The digest is taken from the content, not from the bytes received: neither the line breaks
    // nor the order of the members changes it, while another name does.
    EXPECT_EQ(compact.Digest, indented.Digest);
    ASSERT_TRUE(ParseMobileBatch("[{\"LastName\":\"B\",\"SecretKey\":\"k\"}]", "k", true, b, error));
    EXPECT_NE(compact.Digest, b.Digest);
    // Indented over several lines, as some versions of the app send it: the whole text is read.
    EXPECT_TRUE(ParseMobileBatch("[\n  {\n    \"LastName\": \"A\"\n  },\n  {\n    \"LastName\": \"B\"\n  }\n]\n", "k", false, b, error));
    EXPECT_EQ(b.Patients.size(), 2);
}

// Fed a byte at a time: '|' marks the byte at which the text shows it is not the phone's.
TEST(MobileKeyCheck, TheVerdictComesAtTheFirstByteThatShowsTheTextIsNotThePhones)
{
    // The bar is not part of the text. It is taken out before feeding, and its position then
    // equals the index of the byte that must be refused. Cases without a bar are never refused
    // while being fed.
    const struct {
        const char* why;
        QByteArray text;
        bool complete; // every byte fed and the text whole
    } cases[] = {
        {"no list", "|{\"SecretKey\":\"k\"}", false},
        {"an empty list", " [ \n|]", false},
        {"a patient closed without the key, before the next is read", "[{\"LastName\":\"A\",\"Measures\":[{\"Note\":\"}\"}]|},{\"SecretKey\":\"k\"}]", false},
        {"another key, before the rest", "[{\"SecretKey\":\"kk|\",\"Measures\":[[1,2]]}]", false},
        {"a key that is a number", "[{\"SecretKey\":|1}]", false},
        {"the key in a measurement only", "[{\"Measures\":[{\"SecretKey\":\"k\"}]|}]", false},
        {"the key inside a text", "[{\"Note\":\"\\\"SecretKey\\\":\\\"k\\\"\"|}]", false},
        {"the key's name inside a value", "[{\"Note\":\"SecretKey\",\"x\":\"k\"|}]", false},
        {"a patient that is no object", "[{\"SecretKey\":\"k\"},|3]", false},
        {"a text after the list", "[{\"SecretKey\":\"k\"}] |x", false},
        {"cut short", "[{\"SecretKey\":\"k\"}", false},
        {"nothing", "", false},
        {"the key last, after braces and brackets in texts", "[{\"Note\":\"{[\\\"\",\"Measures\":[[1,2],{\"a\":\"]}\"}],\"SecretKey\":\"k\"}]", true},
        {"indented, two patients", "[\n  {\n    \"SecretKey\" : \"k\",\n    \"LastName\": \"A\"\n  },\n  {\"SecretKey\":\"k\"}\n]\n", true},
    };
    for (const auto& c : cases) {
        // indexOf gives -1 when there is no bar, which is also the starting value of refusedAt, so
        // one comparison serves both sorts of case.
        const qsizetype at = c.text.indexOf('|');
        QByteArray text = c.text;
        // Without a bar, zero bytes are removed at the end and the text stays as it is.
        text.remove(at < 0 ? text.size() : at, at < 0 ? 0 : 1);
        TMobileKeyCheck check("k");
        qsizetype refusedAt = -1;
        // Stops at the first refusal, so the index recorded is the earliest byte at which the
        // verdict was possible.
        for (qsizetype i = 0; i < text.size() && refusedAt < 0; ++i)
            if (!check.Feed(text.mid(i, 1)))
                refusedAt = i;
        EXPECT_EQ(refusedAt, at) << c.why << ": " << check.Error.toStdString();
        // Has to run before the check on Error: a text cut short, or an empty one, has no byte to
        // refuse, and its fault is only found when the check is asked whether the text is
        // complete.
        EXPECT_EQ(check.Complete(), c.complete) << c.why;
        EXPECT_EQ(check.Error.isEmpty(), c.complete) << c.why;
        // Whole, it says the same; and the batch reader refuses what it refuses.
        TMobileKeyCheck whole("k");
        // Fed in one piece, the text must get the same verdict, so the answer cannot depend on how
        // the network splits it.
        EXPECT_EQ(whole.Feed(text) && whole.Complete(), c.complete) << c.why;
        TMobileBatch b;
        QString error;
        // Only one direction is tested: what the early check turns away, the reader turns away as
        // well. The reader may be stricter.
        if (!c.complete) {
            EXPECT_FALSE(ParseMobileBatch(text, "k", true, b, error)) << c.why;
        }
    }
    // No key of the session, nothing passes.
    TMobileKeyCheck none("");
    EXPECT_FALSE(none.Feed("[{\"SecretKey\":\"\"}]"));
}

TEST(MobileBatch, DatesAndNumbersReadTheSameUnderAnyLocale)
{
    QDate date;
    QString time;
    ASSERT_TRUE(ParseMobileDateTime("2026-12-12T09:05:30", date, time));
    EXPECT_EQ(date, QDate(2026, 12, 12));
    EXPECT_EQ(time, "09:05:30");
    ASSERT_TRUE(ParseMobileDateTime("2026/01/02 23:59:59.123Z", date, time)) << "separators are not tested";
    // The time is cut at the seconds; the fraction and the zone letter are dropped without any
    // conversion.
    EXPECT_EQ(time, "23:59:59");
    // The fields are found by position, so an hour of one digit moves the rest out of place and is
    // refused.
    EXPECT_FALSE(ParseMobileDateTime("2026-12-12T9:05:30", date, time));
    // 2026 is no leap year, so the day is checked against the calendar and not just against 31.
    EXPECT_FALSE(ParseMobileDateTime("2026-02-29T09:05:30", date, time));

    // A default-constructed QLocale is a copy of the current default, kept so that it can be put
    // back at the end; the setting is shared by the whole process.
    const QLocale before;
    for (const char* name : {"fr_FR", "en_US", "de_DE"}) {
        QLocale::setDefault(QLocale(name));
        // French and German write a decimal comma, English a point. A reader that followed the
        // default locale would fail on one of the first two texts under each of them.
        for (const char* text : {"2.1", "2,1", " 2.1 "}) {
            // Set afresh for each text, so a value from the turn before cannot pass for a result.
            double v = 0;
            ASSERT_TRUE(MobileNumber(text, v)) << name << " " << text;
            EXPECT_DOUBLE_EQ(v, 2.1) << name << " " << text;
        }
        const TMobileBatch b = parse(batchOf({}, "2,1"));
        EXPECT_FLOAT_EQ(b.SoftVer, 2.1f) << name;
    }
    QLocale::setDefault(before);
}

TEST(MobilePairingCode, TheTextHasSixQuotedMembersAndARandomKey)
{
    const QString key = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
    // The members are written without braces around them and in a fixed order, and the comparison
    // covers the whole text.
    EXPECT_EQ(MobileQrText("Cabinet", "192.168.1.20", "5002", key),
              "\"SSID\":\"Cabinet\",\"IP\":\"192.168.1.20\",\"Port\":\"5002\",\"PCName\":\"ORDINATEUR\","
              "\"SoftwareVersion\":\"1Beta\",\"SecretKey\":\"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9\"");
    // A quote in the network name stays inside its member.
    const QString quoted = MobileQrText("Le \"Cab\"", "10.0.0.1", "5002", key);
    EXPECT_TRUE(quoted.startsWith("\"SSID\":\"Le \\\"Cab\\\"\",\"IP\""));
    // Once braces are put around it, the text must parse as JSON, which an unescaped quote in the
    // network name would prevent.
    EXPECT_TRUE(QJsonDocument::fromJson("{" + quoted.toUtf8() + "}").isObject());

    // The form of a random (version 4) UUID in lower case: the third group starts with 4 and the
    // fourth with 8, 9, a or b.
    const QRegularExpression guid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const QString a = NewMobileSecret(), b = NewMobileSecret();
    EXPECT_TRUE(guid.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(guid.match(b).hasMatch()) << b.toStdString();
    // Two keys drawn one after the other must differ, which a fixed key of the right form would
    // fail.
    EXPECT_NE(a, b);
}
