/*
 * Turns the JSON sent by the phone app into patients and measures, and a measure into the byte
 * layout of a recording. ParseMobileBatch refuses the whole batch for a wrong key or shape; a
 * fault inside one patient or measure is thrown as a Refusal, caught at that level and kept in its
 * Error, so the rest survives. BuildMobileRecording later takes one measure, checks its captures
 * against its kind and lays out images, maxima and samples. The last two functions make the
 * pairing text and its key.
 */
#include "app/exchange/mobilebatch.h"

#include "app/exchange/mobilekey.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <QtEndian>
#include <cmath>
#include <zlib.h>

namespace norv::app {

namespace {

// The stored fields are 16-bit signed on the original tables.
constexpr int kWordMax = 32767;
// A posturology measurement's images are counted from its duration, not sent: the padding it asks
// for is bounded too.
constexpr qsizetype kRecordingLimit = qsizetype(256) << 20;
// Kind 4 counts its images with this rate in place of Freq: a Duration of 30 gives 150 images.
constexpr int kCoupledRate = 5;

// Every value of the app is read through its text form: numbers may come as numbers or texts.
QString text(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // A whole number is written without point or exponent, so 17.0 gives "17". Below 1e15 a
        // double holds integers exactly and the cast fits. Other numbers get 17 digits, enough to
        // read back the same double.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return v.toBool() ? "1" : "0";
    default:
        // Null, a missing member, an array or an object gives an empty text, which callers treat
        // as no value.
        return {};
    }
}

// 12, "12" and "12,0" all give 12, while 12.5 is refused. The range is tested on the double
// because casting one that does not fit an int is undefined. `out` changes only on success.
bool wholeNumber(const QJsonValue& v, int min, int max, int& out)
{
    double d = 0;
    if (!MobileNumber(text(v), d) || d != std::trunc(d) || d < min || d > max)
        return false;
    out = int(d);
    return true;
}

// One byte of a frame: an integer 0..255, as a number or a text.
bool cell(const QJsonValue& v, char& out)
{
    int n = 0;
    // Plain numbers are tested without a text being made for each, as this runs for every sensor
    // value of every image.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!(d >= 0 && d <= 255) || d != std::trunc(d))
            return false;
        n = int(d);
    } else if (!wholeNumber(v, 0, 255, n)) {
        return false;
    }
    // Where char is signed, values above 127 become negative, but the stored byte is the same.
    out = char(n);
    return true;
}

// Thrown by refuse() and caught in measure() or in the patient loop of ParseMobileBatch. A helper
// that calls refuse() must run inside one of these, or the exception leaves the module.
struct Refusal {
    QString text;
};

[[noreturn]] void refuse(const QString& why) { throw Refusal{why}; }

// A missing member and an unreadable one get different messages; both refuse the patient or
// measure being read.
int required(const QJsonObject& o, const char* name, int min, int max)
{
    if (!o.contains(name))
        refuse(QString("« %1 » manque").arg(name));
    int n = 0;
    if (!wholeNumber(o.value(name), min, max, n))
        refuse(QString("« %1 » illisible : %2").arg(name, text(o.value(name))));
    return n;
}

// Copies one image row after row into a flat array. `rows` and `columns` start at 0 and belong to
// the whole measure: the first image sets them and the later ones must match.
QByteArray frame(const QJsonValue& v, int& rows, int& columns)
{
    if (!v.isArray())
        refuse("image illisible");
    const QJsonArray lines = v.toArray();
    if (lines.isEmpty())
        refuse("image vide");
    const int height = int(lines.size());
    const int width = lines.first().isArray() ? int(lines.first().toArray().size()) : 0;
    // The product is taken in 64 bits so that it cannot overflow. 181 x 181 gives 32761 cells and
    // passes; 182 x 181 gives 32942 and is refused.
    if (width <= 0 || qint64(width) * height > kWordMax)
        refuse(QString("image de %1 lignes illisible").arg(height));
    if (rows == 0) {
        rows = height;
        columns = width;
    } else if (rows != height || columns != width) {
        refuse(QString("image de %1 x %2 parmi des images de %3 x %4").arg(height).arg(width).arg(rows).arg(columns));
    }
    QByteArray bytes(qsizetype(height) * width, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QJsonValue& line : lines) {
        if (!line.isArray())
            refuse("ligne d'image illisible");
        const QJsonArray values = line.toArray();
        // This test also keeps `out` inside the array, which was sized for lines of exactly this
        // width.
        if (values.size() != width)
            refuse("lignes d'image de longueurs différentes");
        for (const QJsonValue& value : values)
            if (!cell(value, *out++))
                refuse(QString("valeur de capteur hors de 0..255 : %1").arg(text(value)));
    }
    return bytes;
}

// A missing or blank photo is no fault and gives empty bytes; one that is present but does not
// decode refuses the measure.
QByteArray photo(const QJsonValue& v)
{
    QString t = text(v);
    if (t.trimmed().isEmpty())
        return {};
    // Without a comma indexOf gives -1, so mid(0) keeps the whole text.
    t = t.mid(t.indexOf(',') + 1); // any header up to the first comma
    // Line breaks and spaces must go, as the strict decoding below stops at any character outside
    // Base64.
    t.remove(QRegularExpression("\\s"));
    auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        refuse("photo illisible (Base64)");
    return decoded.decoded;
}

// When one of the four lists is missing the capture simply has no series. That is no fault here;
// BuildMobileRecording refuses it later if a kind 4 recording needs the samples.
void series(const QJsonObject& o, TMobileCapture& c)
{
    static const char* const kNames[] = {"CGGlob", "CGGauche", "CGDroit", "Cdpposturo"};
    for (const char* n : kNames)
        if (!o.value(n).isArray())
            return;
    // -1 means no length yet. The shortest list decides: lengths 100, 100, 98 and 100 give 98
    // entries.
    qsizetype length = -1;
    for (const char* n : kNames)
        length = length < 0 ? o.value(n).toArray().size() : std::min(length, o.value(n).toArray().size());
    c.Series.assign(size_t(length), {});
    for (int p = 0; p < 4; ++p) {
        const QJsonArray entries = o.value(kNames[p]).toArray();
        for (qsizetype k = 0; k < length; ++k) {
            const QJsonArray xy = entries.at(k).toArray();
            double x = 0, y = 0;
            if (xy.size() != 2 || !MobileNumber(text(xy.at(0)), x) || !MobileNumber(text(xy.at(1)), y) ||
                std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
                refuse(QString("« %1 » illisible au rang %2").arg(kNames[p]).arg(k));
            // List p fills columns 2p and 2p + 1, so "CGDroit" (p = 2) goes to columns 4 and 5.
            // BuildMobileRecording writes the eight values out in this order.
            c.Series[size_t(k)][size_t(2 * p)] = float(x);
            c.Series[size_t(k)][size_t(2 * p + 1)] = float(y);
        }
    }
}

// Does not let a refusal out: a faulty measure comes back with its Error and no captures, and the
// patient's other measures are still read.
TMobileMeasure measure(const QJsonValue& v)
{
    TMobileMeasure m;
    try {
        if (!v.isObject())
            refuse("mesure illisible");
        const QJsonObject o = v.toObject();
        if (!ParseMobileDateTime(text(o.value("Date")), m.Date, m.Time))
            refuse(QString("date illisible : « %1 »").arg(text(o.value("Date"))));
        m.Type = required(o, "Type", 0, 255);
        m.TypePlate = o.contains("TypePlate") ? required(o, "TypePlate", 0, 0x7FFFFFFF) : 0;
        m.Freq = required(o, "Freq", 0, kWordMax);
        // Required for types 2 and 4, whose number of images is counted from it. For other types
        // it may be missing, but is checked when sent.
        m.Duration = o.contains("Duration") || m.Type == 2 || m.Type == 4 ? required(o, "Duration", 0, 24 * 3600) : 0;
        m.Note = text(o.value("Note"));
        if (!o.value("CapturesDTO").isArray())
            refuse("« CapturesDTO » manque");
        // Declared outside the loop so that all captures of the measure share one image size.
        int rows = 0, columns = 0;
        for (const QJsonValue& cv : o.value("CapturesDTO").toArray()) {
            if (!cv.isObject())
                refuse("capture illisible");
            const QJsonObject co = cv.toObject();
            TMobileCapture c;
            if (!co.value("Frames").isArray())
                refuse("« Frames » manque");
            const QJsonArray frames = co.value("Frames").toArray();
            // One more than the highest image number, because the first frame of a longer capture
            // is its maximum and not an image.
            if (frames.size() > kWordMax + 1)
                refuse(QString("%1 images : trop d'images").arg(frames.size()));
            for (const QJsonValue& f : frames)
                c.Frames << frame(f, rows, columns);
            c.Rows = rows;
            c.Columns = columns;
            c.Photo = photo(co.value("Media"));
            series(co, c);
            m.Captures << std::move(c);
        }
    } catch (const Refusal& r) {
        m.Error = r.text;
        m.Captures.clear();
    }
    return m;
}

// An empty text is allowed and means not given. The text is returned as typed, only trimmed:
// "172,5" keeps its comma, while "1000000" is refused for its seven characters.
QString measurement(const QString& value)
{
    const QString t = value.trimmed();
    double d = 0;
    if (!t.isEmpty() && (!MobileNumber(t, d) || d < 0 || t.size() > 6))
        refuse(QString("valeur illisible : « %1 »").arg(t));
    return t;
}

} // namespace

// Takes a comma or a point as decimal mark, whatever the machine's locale: "72,5" gives 72.5.
// "1,234.5" ends up with two points and is refused, as are infinite values. `out` is left alone on
// failure.
bool MobileNumber(const QString& value, double& out)
{
    QString t = value.trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return false;
    out = d;
    return true;
}

bool ParseMobileDateTime(const QString& text, QDate& date, QString& time)
{
    if (text.size() < 19)
        return false;
    // Any character may separate the date parts and the date from the time, but the colons are
    // fixed. What follows the seconds, such as a fraction or a zone, is ignored.
    static const QRegularExpression digits("^\\d{4}.\\d\\d.\\d\\d.(\\d\\d):(\\d\\d):(\\d\\d)");
    const auto match = digits.match(text);
    if (!match.hasMatch())
        return false;
    // The pattern only checks for digits; isValid() refuses a 30 February.
    const QDate d(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!d.isValid() || match.captured(1).toInt() > 23 || match.captured(2).toInt() > 59 ||
        match.captured(3).toInt() > 59)
        return false;
    date = d;
    time = text.mid(11, 8);
    return true;
}

// False refuses the batch and leaves `batch` untouched, since it is assigned only at the end. True
// can still come with faulty patients or measures, so the caller must look at each Error.
bool ParseMobileBatch(const QByteArray& bytes, const QString& secret, bool keyRequired, TMobileBatch& batch,
                      QString& error)
{
    if (keyRequired) {
        // Before anything is built: a keyless flood costs a pass over its bytes, nothing more.
        TMobileKeyCheck check(secret);
        if (!check.Feed(bytes) || !check.Complete()) {
            error = check.Error;
            return false;
        }
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = QString("Les données reçues ne sont pas lisibles (%1, position %2).").arg(parse.errorString()).arg(parse.offset);
        return false;
    }
    if (!doc.isArray()) {
        error = "Les données reçues ne sont pas une liste de patients.";
        return false;
    }
    const QJsonArray list = doc.array();
    // It would empty the grids and bring nothing.
    if (list.isEmpty()) {
        error = "Les données reçues ne contiennent aucun patient : elles sont refusées.";
        return false;
    }
    // One patient without the key is enough to refuse all: the batch comes from one peer.
    for (const QJsonValue& pv : list) {
        // An entry that is not an object gives an empty one here, so it counts as carrying no key.
        const QJsonObject o = pv.toObject();
        const bool carried = o.contains("SecretKey");
        // When the key is not required a patient may leave it out, but one that carries a key must
        // carry the right one.
        if ((keyRequired && (secret.isEmpty() || !carried)) || (carried && text(o.value("SecretKey")) != secret)) {
            error = "Les données reçues ne portent pas la clé de ce poste : elles sont refusées.";
            return false;
        }
    }

    TMobileBatch out;
    for (const QJsonValue& pv : list) {
        TMobilePatient p;
        try {
            if (!pv.isObject())
                refuse("patient illisible");
            const QJsonObject o = pv.toObject();
            p.LastName = text(o.value("LastName")).trimmed();
            p.FirstName = text(o.value("FirstName")).trimmed();
            if (p.LastName.isEmpty())
                refuse("nom du patient vide");
            const QString birth = text(o.value("Birthday")).trimmed();
            // The time of a birthday is dropped, yet ParseMobileDateTime needs it in the text: a
            // date of ten characters alone is refused.
            QString ignored;
            if (!birth.isEmpty() && !ParseMobileDateTime(birth, p.Birthday, ignored))
                refuse(QString("date de naissance illisible : « %1 »").arg(birth));
            p.ShoeSize = measurement(text(o.value("ShoeSize")));
            p.Size = measurement(text(o.value("Size")));
            p.Weight = measurement(text(o.value("Weight")));
            double version = 0;
            // The version and the system belong to the batch: the first patient that gives a
            // usable value sets it, and later ones do not change it.
            if (out.SoftVer == 0 && o.contains("SoftVer") && MobileNumber(text(o.value("SoftVer")), version))
                out.SoftVer = float(version);
            if (out.MobileOS.isEmpty())
                out.MobileOS = text(o.value("OS"));
            // A missing or misshapen list reads as empty, so a patient without measures is
            // accepted.
            for (const QJsonValue& mv : o.value("Measures").toArray())
                p.Measures << measure(mv);
        } catch (const Refusal& r) {
            p.Error = r.text;
            p.Measures.clear();
        }
        // A refused patient is added too, with its Error, so it keeps its place in the list.
        out.Patients << std::move(p);
    }
    // Hashes the parsed list written out again, not the bytes received. Spacing and the order of
    // members, which QJsonObject sorts, make no difference, so the same data sent again gives the
    // same digest.
    out.Digest = QCryptographicHash::hash(QJsonDocument(list).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
    batch = std::move(out);
    return true;
}

// Lays out the images of all used captures, then the maxima, as one block. `r` is to be used only
// when the result is true.
bool BuildMobileRecording(const TMobileMeasure& m, float softVer, TMobileRecording& r, QString& error)
{
    error.clear();
    if (!m.Error.isEmpty()) {
        error = m.Error;
        return false;
    }
    // The stored kind can differ from the sent type: type 2 on plate 17 becomes kind 4 for
    // versions above 2.0.
    int kind = m.Type;
    if (softVer > 2.0f && kind == 2 && m.TypePlate == 17)
        kind = 4;
    const int captures = int(m.Captures.size());
    // Comes before the rest because the code below reads Frames[0] of the captures without testing
    // again.
    for (const TMobileCapture& c : m.Captures)
        if (c.Frames.isEmpty()) {
            error = "capture sans image";
            return false;
        }
    if (captures == 0) {
        error = "mesure sans capture";
        return false;
    }
    // The images of a capture in time order: all but its maximum when it has one.
    auto images = [](const TMobileCapture& c) { return c.Frames.size() >= 2 ? c.Frames.size() - 1 : 1; };
    // Image i stands at frame i + 1, behind the maximum. Six frames give five images; a lone frame
    // is its own image.
    auto image = [](const TMobileCapture& c, qsizetype i) -> const QByteArray& {
        return c.Frames.size() >= 2 ? c.Frames[i + 1] : c.Frames[0];
    };
    // `nb` counts the images of the recording, `perFoot` those given to each capture, `used` the
    // captures written and `maxima` the maximum images put at the end.
    int nb = 0, perFoot = 0, used = captures, maxima = 0;
    switch (kind) {
    case 0:
        if (captures > 2) {
            error = QString("%1 captures pour une empreinte statique").arg(captures);
            return false;
        }
        nb = perFoot = 1;
        used = 1; // both feet on one picture; a second capture only brings its photo
        break;
    case 1: {
        if (captures != 2) {
            error = QString("%1 captures pour une mesure dynamique (2 attendues)").arg(captures);
            return false;
        }
        // The longer foot sets the length: with 41 and 38 frames, f is 41, nb 80 and perFoot 40,
        // and the second foot's 37 images are followed by 3 blank ones.
        const qsizetype f = std::max(m.Captures[0].Frames.size(), m.Captures[1].Frames.size());
        if (f < 2) {
            error = "mesure dynamique sans image";
            return false;
        }
        // The cap keeps the value small while still above kWordMax, so the common test below
        // refuses it.
        nb = int(std::min<qsizetype>(2 * (f - 1), kWordMax + 1));
        perFoot = nb / 2;
        maxima = 2;
        break;
    }
    case 2:
    case 4:
        if (captures != 1) {
            error = QString("%1 captures pour une mesure posturologique (1 attendue)").arg(captures);
            return false;
        }
    {
        // Both may be large alone: their product is counted wide, then bounded.
        const qint64 count = qint64(m.Duration) * (kind == 2 ? m.Freq : kCoupledRate);
        if (count < 1) {
            error = "durée ou fréquence nulle";
            return false;
        }
        if (count > kWordMax) {
            error = QString("%1 images : trop d'images").arg(count);
            return false;
        }
        nb = perFoot = int(count);
        maxima = 1;
        break;
    }
    default:
        error = QString("type de mesure inconnu (%1)").arg(m.Type);
        return false;
    }
    // The first capture speaks for all, as measure() lets only one image size through.
    const int dim = m.Captures[0].Rows * m.Captures[0].Columns;
    // Bounds the memory before it is reserved. With 32767 cells an image, 8192 images, maxima
    // included, stay within 256 MiB and 8193 do not.
    if (nb > kWordMax || qsizetype(nb + maxima) * dim > kRecordingLimit) {
        error = QString("%1 images : trop d'images").arg(nb);
        return false;
    }

    QByteArray blob;
    blob.reserve(qsizetype(nb + maxima) * dim);
    for (int c = 0; c < used; ++c) {
        const TMobileCapture& capture = m.Captures[c];
        // Surplus images are dropped. A count of 1500 with 1200 images sent copies 1200, and 300
        // blank ones follow.
        const qsizetype n = std::min<qsizetype>(images(capture), perFoot);
        for (qsizetype i = 0; i < n; ++i)
            blob += image(capture, i);
        // The filling gives each capture exactly perFoot * dim bytes, so the second foot starts at
        // a known place.
        blob += QByteArray(qsizetype(perFoot - n) * dim, '\0');
    }
    // The maxima start at nb * dim, behind all images. For a capture with a single frame this is
    // the same frame again.
    for (int c = 0; c < maxima; ++c)
        blob += m.Captures[c].Frames[0];

    QByteArray samples;
    if (kind == 4) {
        const TMobileCapture& capture = m.Captures[0];
        // Each image has 32 bytes: eight floats of 4 bytes. The zeros remain for images that were
        // counted but not sent.
        samples = QByteArray(qsizetype(nb) * 32, '\0');
        // Entry 0 of the series goes with frame 0, the maximum, so entries 1 to `last` are needed.
        // With 151 frames and nb = 150, `last` is 150 and the series must hold at least 151
        // entries.
        const qsizetype last = std::min<qsizetype>(capture.Frames.size() - 1, nb);
        if (last > 0 && qsizetype(capture.Series.size()) <= last) {
            error = "série des centres de pression incomplète";
            return false;
        }
        // Entry k lands at image k - 1. The fixed little-endian order makes the bytes the same on
        // every machine.
        for (qsizetype k = 1; k <= last; ++k)
            for (int v = 0; v < 8; ++v)
                qToLittleEndian(capture.Series[size_t(k)][size_t(v)], samples.data() + (k - 1) * 32 + v * 4);
    }

    r = {};
    r.TypeAcq = kind;
    r.NbImages = nb;
    r.PerFoot = perFoot;
    r.DimImage = dim;
    r.Frequence = m.Freq;
    r.Series = samples;
    // The limit is compared with the images alone; the maxima do not count, though they are
    // compressed with the rest.
    r.Zipped = qsizetype(nb) * dim > kMobileRawLimit;
    if (r.Zipped) {
        // compressBound gives the largest size the result can take. compress2 then sets `size` to
        // the bytes really written, and the array is cut to that.
        uLongf size = compressBound(uLong(blob.size()));
        r.Data = QByteArray(qsizetype(size), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef*>(r.Data.data()), &size, reinterpret_cast<const Bytef*>(blob.constData()),
                      uLong(blob.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
            error = "compression impossible";
            return false;
        }
        r.Data.resize(qsizetype(size));
    } else {
        r.Data = std::move(blob);
    }
    return true;
}

// Gives the members joined by commas, with no braces around them. In `quoted` the backslashes are
// doubled before the quotes are escaped; the other way round, the backslashes just added for the
// quotes would be doubled as well.
QString MobileQrText(const QString& ssid, const QString& ip, const QString& port, const QString& secret)
{
    // Quoted as JSON texts, so that a quote in a network name cannot end its member.
    auto quoted = [](QString t) { return "\"" + t.replace('\\', "\\\\").replace('"', "\\\"") + "\""; };
    // An array and not a map, so the members come out in this order.
    const std::pair<const char*, QString> members[] = {
        {"SSID", ssid}, {"IP", ip}, {"Port", port}, {"PCName", "ORDINATEUR"}, {"SoftwareVersion", "1Beta"},
        {"SecretKey", secret}};
    QStringList parts;
    for (const auto& [key, value] : members)
        parts << quoted(key) + ":" + quoted(value);
    return parts.join(',');
}

QString NewMobileSecret()
{
    // Version 4 from the system's cryptographic source: the key pairs a phone with this session.
    QByteArray bytes(16, Qt::Uninitialized);
    // The 16 bytes are filled as four 32-bit words; the second pointer is the end of the range.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                         reinterpret_cast<quint32*>(bytes.data() + 16));
    // The version goes in the high half of byte 6 and the variant in the top two bits of byte 8;
    // the other bits stay random. 0xAB becomes 0x4B in byte 6, and 0xFF becomes 0xBF in byte 8.
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    // Gives 36 characters, hyphens included, in lower case. ParseMobileBatch compares the key
    // exactly, so its case matters.
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces).toLower();
}

} // namespace norv::app
