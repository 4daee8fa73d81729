// The mobile synchronisation end to end: the receiver's connections, the import into the patient
// file (pairing by key, one transaction per measurement, nothing twice), and the window receiving
// a batch from the simulated phone over the loopback, whose recordings then open in the library.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/exchange/mobileimport.h"
#include "app/exchange/mobilelink.h"
#include "app/exchange/selectpat.h"
#include "app/exchange/synchro.h"
#include "app/exports/rowcopy.h"
#include "library/face/lifecycle.h"
#include "norvbox.h"
#include "platform/db/database.h"
#include "sim/mobilephone.h"
#include "support/testenv.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTableView>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::test::waitFor;

namespace {

// Every value in a row is the same, and rows and images each step by one: frames(5, 4) starts with
// rows of 1, 2, 3, 4 and ends with an image whose rows hold 5, 6, 7, 8. The modulo keeps each
// value below 200, so it fits in a byte.
QJsonArray frames(int count, int side, int first = 1)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        QJsonArray rows;
        for (int r = 0; r < side; ++r) {
            QJsonArray row;
            for (int c = 0; c < side; ++c)
                row.append((first + i + r) % 200);
            rows.append(row);
        }
        out.append(rows);
    }
    return out;
}

// The bytes FF D8 come before plain text ending in the tag, so a photo written to disk can be told
// from the others by its last letter. The second hex escape stops at "j", which is not a
// hexadecimal digit.
QString jpegText(char tag) { return "data:image/jpeg;base64," + QByteArray("\xFF\xD8jpeg-") .append(tag).toBase64(); }

// A static print at 09:00:00 with a photo, a dynamic step at 09:00:01 with both feet's photos, and
// a static print whose values are out of range at 09:00:02.
QJsonArray measures(const QString& day = "2026-12-12")
{
    // Type and Freq are numbers here and strings in the dynamic step below, so one batch takes the
    // parser through both forms.
    const QJsonObject stat{{"Date", day + "T09:00:00"}, {"Type", 0}, {"Freq", 0}, {"Duration", 0}, {"Note", "debout"},
                           {"CapturesDTO", QJsonArray{QJsonObject{{"Frames", frames(1, 4)}, {"Media", jpegText('s')}}}}};
    // The two feet differ in length on purpose, five images against four. The tests expect four
    // per foot to be counted.
    const QJsonObject dyn{{"Date", day + "T09:00:01"}, {"Type", "1"}, {"Freq", "100"}, {"Duration", 1},
                          {"CapturesDTO", QJsonArray{QJsonObject{{"Frames", frames(5, 4)}, {"Media", jpegText('l')}},
                                                     QJsonObject{{"Frames", frames(4, 4)}, {"Media", jpegText('r')}}}}};
    // A copy of the readable print, so only the time and the captures set it apart. The photo goes
    // away with the replaced captures.
    QJsonObject bad = stat;
    bad["Date"] = day + "T09:00:02";
    // QJsonArray is copied when appended, so the nesting has to be filled from the inside out: the
    // row into the image, then the image into the list. Filling the row afterwards would leave the
    // list unchanged.
    QJsonArray row{1, 999}, image, list;
    image.append(row);
    list.append(image);
    bad["CapturesDTO"] = QJsonArray{QJsonObject{{"Frames", list}}};
    return {stat, dyn, bad};
}

QByteArray batch(const QJsonArray& patients) { return QJsonDocument(patients).toJson(QJsonDocument::Compact); }

// Passing {} for the measurements gives a patient with none, for tests that look at pairing only;
// leaving the argument out gives the three of measures(). The sizes and weight travel as strings.
QJsonObject patient(const QString& nom, const QString& prenom, const QJsonArray& m = measures())
{
    return {{"LastName", nom}, {"FirstName", prenom}, {"Birthday", "1980-05-01T00:00:00"}, {"ShoeSize", "38"},
            {"Size", "165"}, {"Weight", "60"}, {"SoftVer", "2.1"}, {"Measures", m}};
}

// Each test gets its own environment and database, so row counts can be compared with exact
// numbers and no test depends on another having run.
struct MobileImport : ::testing::Test {
    norv::test::AppEnv env;
    QSqlDatabase db;

    void SetUp() override
    {
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        // The database is made before it is opened, since the connection kept in db serves for the
        // whole test.
        env.makeDatabase();
        db = norv::db::open(env.path("DATA"));
        // The photos are written under this global folder, so it is pointed at the test's own
        // data. The final slash matters: the tests append file names to it directly.
        MoviesDir = env.path("DATA/Movies/");
    }
    // Returns the key of the new row, which the pairing tests compare with the Key of a pairing.
    qint64 insert(const QString& table, const QVariantMap& values)
    {
        return InsertRow(db, table, QString(), QSqlRecord(), values);
    }
    // Gives the first column of the first row, so it can also read a single value such as a
    // weight. Without a row it gives -1, which keeps a query that found nothing from passing for a
    // count of zero.
    int count(const QString& sql, const QVariantList& values = {})
    {
        const auto row = SelectRow(db, sql, values);
        return row ? row->value(0).toInt() : -1;
    }
    TMobileBatch parsed(const QByteArray& text)
    {
        TMobileBatch b;
        QString error;
        // An EXPECT, because the ASSERT macros need a function returning void. After a failure the
        // batch is still returned and the test goes on with what was read. The texts made by
        // batch() carry no SecretKey and must be accepted here.
        EXPECT_TRUE(ParseMobileBatch(text, "k", false, b, error)) << error.toStdString();
        return b;
    }
    // Imports every patient under the pairing found by name.
    TMobileImport run(const TMobileBatch& b, QList<TMobilePairing>* pairs = nullptr)
    {
        // Kept in a variable because ImportPatient works on the pairing itself: one that arrives
        // with Key 0 holds the new patient's key once the import is done.
        QList<TMobilePairing> found = MatchMobilePatients(db, b);
        // The 4 is the value the first test finds again in FK_USE of the patient created.
        TMobileImport import(db, 4, MoviesDir);
        for (int i = 0; i < b.Patients.size(); ++i)
            import.ImportPatient(b.Patients[i], found[i], b.SoftVer);
        // Copied after the loop, not before, so the caller sees the keys given to patients created
        // during the import.
        if (pairs)
            *pairs = found;
        return import;
    }
};

} // namespace

// Follows one unknown patient from text to tables and photo files. The apostrophes in both names
// would break any statement that pasted them in unescaped. Two of the three measurements go in,
// and the third is refused without holding back the others.
TEST_F(MobileImport, ANewPatientGetsOneExaminationAndItsReadableMeasurements)
{
    const TMobileBatch b = parsed(batch({patient("O'NEIL", "D'Arcy")}));
    QList<TMobilePairing> pairs;
    const TMobileImport import = run(b, &pairs);
    // Fatal, since the checks below index the pairings and rows that this import has to produce.
    ASSERT_EQ(import.Patients, 1);
    EXPECT_EQ(import.Measures, 2);
    ASSERT_EQ(import.Refused.size(), 1);
    EXPECT_TRUE(import.Refused[0].contains("09:00:02")) << import.Refused[0].toStdString();

    const auto p = SelectRow(db, "SELECT * FROM Patient WHERE NOM = ? AND PRENOM = ?", {"O'NEIL", "D'Arcy"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value("PK_PAT").toLongLong(), pairs[0].Key);
    // The phone sends "1980-05-01T00:00:00"; only the date part is stored.
    EXPECT_EQ(p->value("BIRTHDT").toString(), "1980-05-01");
    EXPECT_EQ(p->value("CLASSE").toInt(), 1);
    EXPECT_EQ(p->value("POIDS").toString(), "60");
    EXPECT_EQ(p->value("FK_USE").toInt(), 4);
    // All the measurements are of the same day, so they share one examination instead of opening
    // one each.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Examen WHERE FK_Pat = ? AND DATE_EXA = '2026-12-12'", {pairs[0].Key}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bilan"), 1);

    // Ordered by time, so row 0 is the static print of 09:00:00 and row 1 the dynamic step of
    // 09:00:01.
    const auto rows = SelectRows(db, "SELECT * FROM Mesure ORDER BY Heure");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value("Type").toString(), "S");
    EXPECT_EQ(rows[0].value("Heure").toString(), "09:00:00");
    EXPECT_EQ(rows[0].value("Note").toString(), "debout");
    EXPECT_EQ(rows[1].value("Type").toString(), "D");
    // With five images for one foot and four for the other, the shorter one sets the count.
    EXPECT_EQ(rows[1].value("NbImage").toInt(), 4);
    // Durations arrive in seconds and are stored in milliseconds: 1 becomes 1000.
    EXPECT_EQ(rows[1].value("Duree").toInt(), 1000);
    const auto data = SelectRow(db, "SELECT * FROM Data WHERE ID_Acq = ?", {rows[1].value("FK_Dat")});
    ASSERT_TRUE(data);
    EXPECT_EQ(data->value("TypeAcq").toInt(), 1);
    // Both feet together, 2 x 4 = 8, where Mesure counts 4. An image of 4 x 4 points takes 16
    // bytes, and the stored block is 160 bytes long, ten images' worth and so more than the 8
    // counted.
    EXPECT_EQ(data->value("NbImages").toInt(), 8);
    EXPECT_EQ(data->value("DimImage").toInt(), 16);
    EXPECT_EQ(data->value("ID_Pla").toInt(), 15);
    EXPECT_EQ(data->value("Data").toByteArray().size(), 10 * 16);

    // Both feet's photos are attached, under the recording's name.
    const QString id = rows[1].value("FK_Dat").toString();
    EXPECT_EQ(rows[1].value("VIDEO_LEFT").toString(), "media" + id + "l.jpeg");
    EXPECT_EQ(rows[1].value("VIDEO_RIGHT").toString(), "media" + id + "r.jpeg");
    EXPECT_EQ(norv::test::readFile(MoviesDir + "media" + id + "r.jpeg"), QByteArray("\xFF\xD8jpeg-r"));
    EXPECT_EQ(norv::test::readFile(MoviesDir + "media" + id + "l.jpeg"), QByteArray("\xFF\xD8jpeg-l"));
    // A print with a single photo files it on the left side.
    EXPECT_EQ(rows[0].value("VIDEO_LEFT").toString(), "media" + rows[0].value("FK_Dat").toString() + "l.jpeg");
}

// The second run finds the patient by name, so the measurements meet those already in the same
// file. Without that match they would go to a second patient and be stored again.
TEST_F(MobileImport, TheSameBatchTwiceAddsNothing)
{
    const TMobileBatch b = parsed(batch({patient("DURAND", "Anne")}));
    run(b);
    // Taken between the two runs, so the comparison holds whatever number of rows the first import
    // writes.
    const int data = count("SELECT COUNT(*) FROM Data"), mesures = count("SELECT COUNT(*) FROM Mesure");
    const TMobileImport again = run(b);
    EXPECT_EQ(again.Patients, 0) << "found by name this time";
    EXPECT_EQ(again.Measures, 0);
    // Two, not three: the print with values out of range was not stored the first time, so it does
    // not count as already present.
    EXPECT_EQ(again.Skipped, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Data"), data);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Mesure"), mesures);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Examen"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Patient"), 1);
}

TEST_F(MobileImport, PairingIsByKeyAndInAnyCase)
{
    // Two patients whose names differ only in case, inserted in this order because the match is
    // expected to settle on the first. Their weights differ so that the one used can be recognised
    // later.
    const qint64 first = insert("Patient", {{"NOM", "DUPONT"}, {"PRENOM", "Jean"}, {"POIDS", "80"}});
    const qint64 second = insert("Patient", {{"NOM", "Dupont"}, {"PRENOM", "JEAN"}, {"POIDS", "90"}});
    const qint64 accent = insert("Patient", {{"NOM", "LÉGER"}, {"PRENOM", "élodie"}});
    // The second patient brings no measurements; the other two bring the default three.
    const TMobileBatch b = parsed(batch({patient("dupont", "jean"), patient("Léger", "ÉLODIE", {}), patient("GONE", "Away")}));
    QList<TMobilePairing> pairs = MatchMobilePatients(db, b);
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0].Key, first) << "the first homonym";
    EXPECT_EQ(pairs[1].Key, accent) << "accented letters in any case";
    // Key 0 means that nobody in the file matches, and the import would then create the patient.
    // It is a different case from a key that no longer exists.
    EXPECT_EQ(pairs[2].Key, 0);

    // The operator chose the second homonym: the captures go to that one, whatever the names say.
    pairs[0] = {second, "Dupont", "JEAN"};
    // A pairing to a patient deleted since is refused, never given to someone else.
    pairs[2] = {9999, "GONE", "Away"};
    TMobileImport import(db, 1, MoviesDir);
    for (int i = 0; i < 3; ++i)
        import.ImportPatient(b.Patients[i], pairs[i], b.SoftVer);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Examen WHERE FK_Pat = ?", {second}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Examen WHERE FK_Pat = ?", {first}), 0);
    // Covers two cases at once: the patient without measurements gets no empty examination, and
    // the captures under key 9999 are not filed anywhere.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Examen WHERE FK_Pat NOT IN (?, ?)", {first, second}), 0);
    // The phone sent 60 and the first homonym weighs 80, so 90 can only come from the chosen
    // patient's record.
    EXPECT_EQ(count("SELECT Poids FROM Data WHERE TypeAcq = 0"), 90) << "the examination's weight";
    // Patients counts those created. The pairing to key 9999 must be refused, not turned into a
    // new patient.
    EXPECT_EQ(import.Patients, 0);
    EXPECT_TRUE(import.Refused.join('\n').contains("n'existe plus")) << import.Refused.join('\n').toStdString();
}

// Two captures with the same content and the same Type 2 differ in TypePlate only, apart from
// their time: 17 is stored as a "C" measurement and 0 as a "P" one.
TEST_F(MobileImport, ACoupledCaptureStoresItsSeriesAndRecentresOnlyStaticAndPosturology)
{
    QJsonObject cap{{"Frames", frames(4, 3)}};
    // Each series has four points, one for each of the four frames.
    for (const char* n : {"CGGlob", "CGGauche", "CGDroit", "Cdpposturo"})
        cap[n] = QJsonArray{QJsonArray{0, 0}, QJsonArray{1, 1}, QJsonArray{2, 2}, QJsonArray{3, 3}};
    const QJsonObject coupled{{"Date", "2026-12-12T10:00:00"}, {"Type", 2}, {"TypePlate", 17}, {"Freq", 10},
                              {"Duration", 30}, {"CapturesDTO", QJsonArray{cap}}};
    QJsonObject plain = coupled;
    plain["Date"] = "2026-12-12T10:00:01";
    plain["TypePlate"] = 0;
    const TMobileBatch b = parsed(batch({patient("MARTIN", "Paul", {coupled, plain})}));
    QList<TMobilePairing> pairs = MatchMobilePatients(db, b);
    TMobileImport import(db, 1, MoviesDir);
    // Collects the kind passed to each call of Recorded. Two measurements are imported but a
    // single call is expected, so the coupled one must not trigger it.
    QList<int> recentred;
    import.Recorded = [&](int id, int kind) { recentred << kind; };
    import.ImportPatient(b.Patients[0], pairs[0], b.SoftVer);
    EXPECT_EQ(recentred, QList<int>{2});

    const auto m = SelectRow(db, "SELECT * FROM Mesure WHERE Heure = '10:00:00'");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->value("Type").toString(), "C");
    // Not the number of frames sent, which is four. The Posturo data below agrees with it: 4800
    // bytes are 150 times 32.
    EXPECT_EQ(m->value("NbImage").toInt(), 150);
    EXPECT_EQ(m->value("Duree").toInt(), 30000);
    const auto d = SelectRow(db, "SELECT * FROM Data WHERE ID_Acq = ?", {m->value("FK_Dat")});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value("TypeAcq").toInt(), 4);
    // For this capture, VP in the Data row is the key of its row in Posturo, so the series are
    // reached through Data and not from Mesure directly.
    const auto s = SelectRow(db, "SELECT * FROM Posturo WHERE ID_Acq = ?", {d->value("VP")});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->value("CodeType").toString(), "Felvora");
    EXPECT_EQ(s->value("Duree").toInt(), 30000);
    EXPECT_EQ(s->value("Data").toByteArray().size(), 4800);
    EXPECT_EQ(SelectRow(db, "SELECT Type FROM Mesure WHERE Heure = '10:00:01'")->value(0).toString(), "P");
}

// The end of a text is the closing of its connection: nothing is handed on before that. The order
// of the batches received is therefore the order in which the senders close, not the order in
// which they connect.
TEST(MobileReceiver, ConnectionsAreKeptWholeSideBySideEachUnderItsOwnShare)
{
    TMobileReceiver receiver(nullptr, 4000);
    // Port 0 lets the system choose a free one, so the test cannot collide with a port in use. The
    // senders ask Port() for the number obtained.
    ASSERT_TRUE(receiver.Listen(QHostAddress::LocalHost, 0)) << receiver.Error.toStdString();
    QList<QByteArray> got;
    QStringList refused;
    QObject::connect(&receiver, &TMobileReceiver::received, [&](const QByteArray& b) { got << b; });
    QObject::connect(&receiver, &TMobileReceiver::refused, [&](const QString& why) { refused << why; });

    // The first phone writes part of its text and waits; a second one comes meanwhile and is read.
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, receiver.Port());
    ASSERT_TRUE(first.waitForConnected(5000));
    first.write("[{\"LastName\":");
    norv::sim::MobilePhone second;
    second.send("127.0.0.1", receiver.Port(), "[]");
    ASSERT_TRUE(waitFor([&] { return got == QList<QByteArray>{"[]"}; }));
    first.write(" \"A\"}]");
    first.disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    // The two writes are joined exactly as sent, space included, and nothing of the second
    // connection is mixed in.
    EXPECT_EQ(got[1], "[{\"LastName\": \"A\"}]");

    // In many small writes, appended in order, beside a connection that holds nearly its share.
    QTcpSocket holder;
    holder.connectToHost(QHostAddress::LocalHost, receiver.Port());
    ASSERT_TRUE(holder.waitForConnected(5000));
    // 3900 bytes held here and 3000 sent next make 6900, more than the 4000 allowed. Both must get
    // through, which shows that the limit counts per connection and not over all of them together.
    holder.write(QByteArray(3900, 'h'));
    ASSERT_TRUE(holder.waitForBytesWritten(5000));
    const QByteArray text = QByteArray(3000, 'x');
    norv::sim::MobilePhone chunked;
    chunked.send("127.0.0.1", receiver.Port(), text, 7);
    ASSERT_TRUE(waitFor([&] { return got.size() == 3; })) << refused.join('|').toStdString();
    EXPECT_EQ(got[2], text);

    // Past its share a connection is dropped and nothing of it handed on; the holder stays.
    EXPECT_TRUE(refused.isEmpty()) << refused.join('|').toStdString();
    norv::sim::MobilePhone flood;
    flood.send("127.0.0.1", receiver.Port(), QByteArray(20000, 'y'), 1000);
    ASSERT_TRUE(waitFor([&] { return !refused.isEmpty(); }));
    EXPECT_TRUE(refused[0].contains("dépassent")) << refused[0].toStdString();
    EXPECT_EQ(got.size(), 3);
    // Closing completes the holder's text, which must arrive whole although another connection was
    // dropped while it waited.
    holder.disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return got.size() == 4; }));
    EXPECT_EQ(got[3], QByteArray(3900, 'h'));

    receiver.Close();
    EXPECT_FALSE(receiver.Listening());
}

TEST(MobileReceiver, APeerTricklingItsBytesIsDroppedAndThePhoneReadMeanwhile)
{
    TMobileReceiver receiver;
    // Set before listening so that they hold for the first connection. At a byte every 50 ms, the
    // 1500 ms deadline falls after about thirty bytes, well inside the ten-second waits below.
    receiver.DeadlineMs = 1500;
    receiver.MaxClients = 1;
    receiver.GraceMs = 0;
    ASSERT_TRUE(receiver.Listen(QHostAddress::LocalHost, 0)) << receiver.Error.toStdString();
    QList<QByteArray> got;
    QStringList refused;
    QObject::connect(&receiver, &TMobileReceiver::received, [&](const QByteArray& b) { got << b; });
    QObject::connect(&receiver, &TMobileReceiver::refused, [&](const QString& why) { refused << why; });

    // A byte every 50 ms: never idle, never done.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, receiver.Port());
    ASSERT_TRUE(slow.waitForConnected(5000));
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] { slow.write("["); });
    drip.start(50);
    bool dropped = false;
    // The test does not close this socket itself, so the signal means that the other end did.
    QObject::connect(&slow, &QTcpSocket::disconnected, [&] { dropped = true; });

    // The trickler leaves its only place to the phone.
    norv::sim::MobilePhone phone;
    phone.send("127.0.0.1", receiver.Port(), "[1]");
    // Waits for both events, since the text may be received before or after the trickler's socket
    // reports its closing.
    ASSERT_TRUE(waitFor([&] { return !got.isEmpty() && dropped; }, 10000)) << refused.join('|').toStdString();
    EXPECT_EQ(got, QList<QByteArray>{"[1]"});
    ASSERT_FALSE(refused.isEmpty());

    // With places to spare, the whole-batch deadline ends it.
    receiver.MaxClients = 4;
    // Both are reset, otherwise the next wait would be satisfied at once by what happened to the
    // first trickler.
    refused.clear();
    dropped = false;
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, receiver.Port());
    ASSERT_TRUE(second.waitForConnected(5000));
    // The timer keeps running and only changes target: with null arguments every connection of its
    // signals is removed, so the closed socket is no longer written to.
    QObject::disconnect(&drip, nullptr, nullptr, nullptr);
    QObject::connect(&drip, &QTimer::timeout, [&] { second.write("["); });
    QObject::connect(&second, &QTcpSocket::disconnected, [&] { dropped = true; });
    ASSERT_TRUE(waitFor([&] { return dropped && !refused.isEmpty(); }, 10000));
    EXPECT_TRUE(refused[0].contains("trop lentement")) << refused[0].toStdString();
    // Still the phone's batch alone: the bytes of a connection that was dropped are not passed on
    // as a text.
    EXPECT_EQ(got.size(), 1);
}

namespace {

// Here the library itself is initialised beside the window, so that recordings can be opened after
// the import. The data folder is reached through an alias, as well as by its path.
struct SynchroWindow : ::testing::Test {
    norv::test::AppEnv env;
    QString folder;
    bool started = false;
    LibraryApi real;

    void SetUp() override
    {
        // With port 0 the real port is known only once the window listens, so the tests take it
        // from the window or from its code's text.
        env.write("qoral.ini", "[Main]\nOneShot=0\n[Synchro]\nIP=127.0.0.1\nPort=0\nSSID=Cabinet\n");
        env.initDefine();
        env.makeDatabase();
        folder = env.path("DATA");
        MoviesDir = folder + "/Movies/";
        env.write("NORVBOX.INI", "[PLATE]\nInterface=USB\nNAME=BXEN15\n");
        ASSERT_TRUE(norv::db::Aliases().add("ZRDATA", folder));
        norv::lib::SetProgramFolder(env.path(""));
        norv::db::closeConnection(folder);
        const int init = NBInit(0, 77, "ZRDATA", 0);
        // The result -5 is accepted along with those from zero up. Any other negative one ends the
        // set-up before started is set.
        ASSERT_TRUE(init >= 0 || init == -5) << init;
        started = true;
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped on a failed assertion, so the library is left only
        // if it was entered.
        if (started)
            NBExit();
        norv::db::closeConnection("ZRDATA");
        norv::db::closeConnection(folder);
    }
    // Plays the phone from the code's text alone, as a phone that has just scanned it would. True
    // means that the phone finished sending, not that the batch was accepted: the batches with a
    // wrong key are sent with success too. False covers a failed sending and one not done within
    // 20 seconds.
    static bool send(const TfmSynchro& w, const QByteArray& bytes)
    {
        norv::sim::MobilePhone phone;
        bool done = false, ok = false;
        QObject::connect(&phone, &norv::sim::MobilePhone::finished, [&](bool success) { done = true, ok = success; });
        phone.send(norv::sim::pairingValue(w.QrText(), "IP"), norv::sim::pairingValue(w.QrText(), "Port").toUShort(),
                   bytes, 4096);
        return waitFor([&] { return done; }, 20000) && ok;
    }
};

} // namespace

TEST_F(SynchroWindow, ABatchFromTheSimulatedPhoneIsImportedAndItsRecordingsOpen)
{
    auto w = std::make_unique<TfmSynchro>("ZRDATA");
    w->show();
    // Port 0 means that the window is not listening; its status then goes into the failure
    // message.
    ASSERT_NE(w->ListeningPort(), 0) << w->lStatus->text().toStdString();
    EXPECT_EQ(norv::sim::pairingValue(w->QrText(), "IP"), "127.0.0.1");
    EXPECT_EQ(norv::sim::pairingValue(w->QrText(), "SSID"), "Cabinet");
    EXPECT_EQ(norv::sim::pairingValue(w->QrText(), "SecretKey"), w->SecretKey());
    // The order of the fields is fixed as well, beyond the values checked one by one above.
    EXPECT_TRUE(w->QrText().startsWith("\"SSID\":\"Cabinet\",\"IP\":\"127.0.0.1\",\"Port\":\""));

    // The code reads back as its text.
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    ASSERT_FALSE(zbar.isEmpty()) << "zbarimg (zbar-tools) is needed to read the code back";
    const QString png = norv::test::walkFolder() + "/synchro-code.png";
    // Enlarged four times so that each square of the code covers enough pixels for the reader. The
    // default scaling does not smooth, so the edges stay sharp.
    ASSERT_TRUE(w->QRBitmap().scaled(w->QRBitmap().size() * 4).save(png));
    QProcess reader;
    // With --raw only the decoded text is printed, without the kind of code in front of it;
    // trimming then removes the line end.
    reader.start(zbar, {"--raw", "-q", png});
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput().trimmed()), w->QrText());

    // Another key, or none, is refused and shows nothing.
    norv::sim::PhoneBatchOptions o;
    for (const QString& key : {QString("00000000-0000-4000-8000-000000000000"), QString()}) {
        o.secret = key;
        // Emptied on each pass, otherwise the second key would be judged by the message left by
        // the first.
        w->lStatus->clear();
        ASSERT_TRUE(send(*w, norv::sim::mobileBatch(o)));
        ASSERT_TRUE(waitFor([&] { return w->lStatus->text().contains("refusées"); })) << w->lStatus->text().toStdString();
        EXPECT_EQ(w->sgMobile->rowCount(), 0);
        EXPECT_FALSE(w->B_OK->isEnabled());
    }

    o.secret = w->SecretKey();
    o.pretty = true;
    ASSERT_TRUE(send(*w, norv::sim::mobileBatch(o)));
    ASSERT_TRUE(waitFor([&] { return w->sgMobile->rowCount() == 1; }, 20000)) << w->lStatus->text().toStdString();
    EXPECT_EQ(w->sgMobile->item(0, 0)->text(), "MOBILE");
    // The database holds no patient yet, so the one sent matches nobody and is announced as new,
    // in colour, in the grid of the computer's patients.
    EXPECT_EQ(w->sgOrdi->item(0, 0)->text(), "NOUVEAU");
    EXPECT_EQ(w->sgOrdi->item(0, 0)->background().color(), QColor(0xFF, 0x93, 0x1E));
    EXPECT_EQ(w->NewCount, 1);
    EXPECT_FLOAT_EQ(w->SoftVer, 2.1f);
    ASSERT_TRUE(w->B_OK->isEnabled());

    // The same batch again, even laid out otherwise, is not read twice.
    o.pretty = false;
    ASSERT_TRUE(send(*w, norv::sim::mobileBatch(o)));
    ASSERT_TRUE(waitFor([&] { return w->lStatus->text().contains("déjà été reçues"); })) << w->lStatus->text().toStdString();
    EXPECT_EQ(w->sgMobile->rowCount(), 1);
    w->resize(900, 520);
    w->grab().save(norv::test::walkFolder() + "/synchro-window.png");

    w->B_OKClick();
    ASSERT_FALSE(env.boxes.isEmpty());
    EXPECT_TRUE(env.boxes.last().startsWith("Opération réussie...")) << env.boxes.join('|').toStdString();
    EXPECT_FALSE(w->isVisible());
    // The window is destroyed before its settings file and the database are read, so that the
    // checks see what it leaves behind.
    w.reset();
    EXPECT_EQ(norv::test::readFile(env.path("qoral.ini")).contains("IP=127.0.0.1"), true);

    // Every measurement opens in the library, as the analysis page loads it.
    QSqlDatabase db = norv::db::open("ZRDATA");
    const auto rows = SelectRows(db, "SELECT m.Type, m.FK_Dat, d.VP FROM Mesure m JOIN Data d ON d.ID_Acq = m.FK_Dat ORDER BY m.Heure");
    ASSERT_EQ(rows.size(), 4u);
    QString kinds;
    // One object serves all the rows. Slot 1 is loaded and then unloaded on each turn, so every
    // recording opens into an empty slot.
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (const QSqlRecord& r : rows) {
        kinds += r.value(0).toString();
        MesureRow row;
        row.type = r.value(0).toString();
        row.vp = r.value(2).toInt();
        row.situation = "0";
        row.completeHeight = [] { return true; };
        EXPECT_EQ(m.LoadMesure(1, r.value(1).toInt(), row), TMesures::Loaded)
            << row.type.toStdString() << " " << env.boxes.join('|').toStdString();
        m.UnloadSlot(1);
    }
    // In order of time: static, dynamic, posturology, coupled.
    EXPECT_EQ(kinds, "SDPC");
}

namespace {

// The process's resident memory in KiB, from its status: "VmRSS" now, "VmHWM" its peak.
qint64 residentKiB(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field)) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Another host on the network: its text (a head, `fill` bytes of "1,", a tail) written as fast as
// the receiver takes it, a megabyte in flight at most, then closed, or held open and silent, or
// followed by a byte now and then.
struct Peer : QObject {
    QTcpSocket socket;
    QByteArray head, tail;
    qint64 fill = 0;
    bool hold = false;
    int dripMs = 0;
    qint64 filled = 0;
    bool written = false, ended = false;
    QTimer drip;

    void start(quint16 port)
    {
        connect(&socket, &QTcpSocket::connected, this, [this] {
            socket.write(head);
            pump();
        });
        connect(&socket, &QTcpSocket::bytesWritten, this, [this] { pump(); });
        connect(&socket, &QTcpSocket::disconnected, this, [this] { ended = true; });
        // A connection that fails to open gives an error without a disconnected signal, so both
        // have to mark the end, or a wait on ended would run to its limit.
        connect(&socket, &QTcpSocket::errorOccurred, this, [this] { ended = true; });
        connect(&drip, &QTimer::timeout, this, [this] { socket.write("["); });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    void pump()
    {
        // 128 << 10 repeats of two bytes make 256 KiB, shared by all the peers so that the test's
        // own memory stays small. A fill of 24 << 20 bytes takes exactly 96 of them.
        static const QByteArray chunk = QByteArray("1,").repeated(128 << 10);
        // Tested before each write: a new chunk is queued only while less than 1 MiB is waiting.
        // Without this the whole fill would sit in the sender's buffer and distort the memory
        // measured, since both ends share this process.
        while (!written && socket.bytesToWrite() < (1 << 20)) {
            if (filled < fill) {
                const qint64 n = std::min<qint64>(chunk.size(), fill - filled);
                socket.write(chunk.constData(), n);
                filled += n;
                continue;
            }
            socket.write(tail);
            // Set before closing, because bytesWritten still arrives for what is queued; pump()
            // then does nothing more. disconnectFromHost() waits for the queued bytes to leave
            // before it closes.
            written = true;
            if (dripMs > 0)
                drip.start(dripMs);
            else if (!hold)
                socket.disconnectFromHost();
        }
    }
    // All has been passed to the system, which does not yet mean that the receiver has read it.
    bool flushed() const { return written && socket.bytesToWrite() == 0; }
};

} // namespace

TEST_F(SynchroWindow, PeersWithoutTheKeyChangeNothingAndThePhoneGetsThroughInBoundedMemory)
{
    // A key seen in an earlier session.
    QString earlierKey = TfmSynchro("ZRDATA").SecretKey();
    auto w = std::make_unique<TfmSynchro>("ZRDATA");
    w->show();
    const quint16 port = w->ListeningPort();
    ASSERT_NE(port, 0) << w->lStatus->text().toStdString();
    // The receiver is a child of the window. Listening to its signals shows what is refused before
    // it reaches the grid.
    auto* receiver = w->findChild<TMobileReceiver*>();
    ASSERT_TRUE(receiver);
    int handedOn = 0;
    QStringList refused;
    QObject::connect(receiver, &TMobileReceiver::received, [&] { ++handedOn; });
    QObject::connect(receiver, &TMobileReceiver::refused, [&](const QString& why) { refused << why; });

    // The grid shows a batch already; every state it takes afterwards is noted.
    ASSERT_TRUE(w->LoadSynchText(batch({patient("AVANT", "Ana", {})})));
    QStringList shown;
    // Adds a state only when it differs from the last one. The item may be null because the model
    // reports a new row before its cells are filled.
    auto note = [&] {
        QStringList rows;
        for (int r = 0; r < w->sgMobile->rowCount(); ++r)
            rows << (w->sgMobile->item(r, 0) ? w->sgMobile->item(r, 0)->text() : QString());
        if (shown.isEmpty() || shown.last() != rows.join(','))
            shown << rows.join(',');
    };
    note();
    QObject::connect(w->sgMobile->model(), &QAbstractItemModel::rowsRemoved, note);
    QObject::connect(w->sgMobile->model(), &QAbstractItemModel::rowsInserted, note);
    QObject::connect(w->sgMobile->model(), &QAbstractItemModel::dataChanged, note);

    norv::sim::PhoneBatchOptions other;
    other.lastName = "INTRUS";
    other.secret = NewMobileSecret();
    const QByteArray otherKey = norv::sim::mobileBatch(other);
    other.secret = earlierKey;
    const QByteArray replay = norv::sim::mobileBatch(other);
    // Left open inside the Measures array: the fill "1,1,1," and the tail "1]}]" complete it into
    // valid JSON, so a large batch cannot be refused for its syntax.
    const QByteArray flood = "[{\"LastName\":\"FLOT\",\"Measures\":[";
    const qint64 cap = kMobileBatchLimit;
    struct Hostile {
        const char* why;
        QByteArray head;
        qint64 fill;
        QByteArray tail;
        int count = 1;
        bool hold = false;
        int dripMs = 0;
    };
    // Head and fill add up to the limit less 1024 bytes, so this peer takes nearly a full share
    // without being dropped for its size.
    const Hostile silent{"a silent peer at the cap", flood, cap - 1024 - flood.size(), "", 1, true};
    const Hostile trickler{"a peer trickling bytes", "[", 0, "", 1, false, 50};
    const Hostile others[] = {
        {"an empty batch without the key", "[]", 0, ""},
        {"a batch with another key", otherKey, 0, ""},
        {"a replay with the key of an earlier session and other content", replay, 0, ""},
        {"another key first, then a large batch", "[{\"SecretKey\":\"" + other.secret.toUtf8() + "\",\"Measures\":[", 24 << 20, "1]}]"},
        {"ten large batches without the key", flood, 24 << 20, "1]}]", 10},
    };
    // Held by pointer because each peer's connections refer to its address, which must not move as
    // the vector grows. The order matters too: the silent one is first and the trickler second.
    std::vector<std::unique_ptr<Peer>> peers;
    auto launch = [&](const Hostile& h) {
        for (int i = 0; i < h.count; ++i) {
            auto p = std::make_unique<Peer>();
            p->setObjectName(h.why);
            p->head = h.head, p->fill = h.fill, p->tail = h.tail, p->hold = h.hold, p->dripMs = h.dripMs;
            p->start(port);
            peers.push_back(std::move(p));
        }
    };

    const qint64 before = residentKiB("VmRSS");
    QFile clear("/proc/self/clear_refs");
    // On Linux, writing 5 there resets the recorded peak to the present size. Where this is not
    // possible, the samples taken every 10 ms stand in for the peak.
    const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    qint64 sampled = before;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { sampled = std::max(sampled, residentKiB("VmRSS")); });
    sampler.start(10);

    // The silent one has brought nearly a whole batch when the others and the phone come.
    launch(silent);
    launch(trickler);
    Peer& holder = *peers.front();
    // The end of the connection is accepted too, so that a holder dropped early does not keep the
    // test waiting for two minutes.
    ASSERT_TRUE(waitFor([&] { return holder.flushed() || holder.ended; }, 120000));
    for (const Hostile& h : others)
        launch(h);
    norv::sim::PhoneBatchOptions o;
    o.secret = w->SecretKey();
    norv::sim::MobilePhone phone;
    bool sent = false, delivered = false;
    QObject::connect(&phone, &norv::sim::MobilePhone::finished, [&](bool ok) { sent = true, delivered = ok; });
    phone.send("127.0.0.1", port, norv::sim::mobileBatch(o), 4096);

    // The row count alone would not do: the grid already has one row, AVANT, so the name has to
    // change as well.
    ASSERT_TRUE(waitFor([&] { return sent && w->sgMobile->rowCount() == 1 && w->sgMobile->item(0, 0)->text() == "MOBILE"; },
                        180000))
        << w->lStatus->text().toStdString() << " | " << refused.join('|').toStdString();
    EXPECT_TRUE(delivered);
    // Every peer that closes is refused; the silent one and the trickler are held, then let go.
    ASSERT_TRUE(waitFor([&] {
        // Skips the silent peer and the trickler, launched first, which do not close by
        // themselves.
        return std::all_of(peers.begin() + 2, peers.end(), [](const auto& p) { return p->ended; }) && !w->Reading();
    }, 180000));
    sampler.stop();
    const qint64 peak = peakReset ? residentKiB("VmHWM") : std::max(sampled, residentKiB("VmRSS"));

    // The phone's batch alone gets past the receiver; the rest is stopped there, before the window
    // sees it.
    EXPECT_EQ(handedOn, 1) << refused.join('|').toStdString();
    // Exactly two states: the old batch gives way to the phone's directly. A grid emptied in
    // between would have added an empty entry, and another peer's batch the name INTRUS or FLOT.
    EXPECT_EQ(shown, QStringList({"AVANT", "MOBILE"}));
    EXPECT_EQ(w->sgOrdi->rowCount(), 1);
    for (const char* why : {"aucun patient", "pas la clé"})
        EXPECT_TRUE(refused.filter(why).size() > 0) << why << ": " << refused.join('|').toStdString();
    // A few batches' shares at most, whatever came: not the gigabytes the peers sent.
    constexpr qint64 kBoundKiB = 1 << 20;
    EXPECT_LT(peak - before, kBoundKiB) << "before " << before << " KiB, peak " << peak << " KiB";
    peers.clear();
}

TEST_F(MobileImport, PairingByHandKeepsTheChosenKeyAndMakesANewPatientOnlyWhenComplete)
{
    env.write("qoral.ini", "[Main]\nOneShot=0\n[Synchro]\nIP=127.0.0.1\nPort=0\n");
    const qint64 first = insert("Patient", {{"NOM", "DUPONT"}, {"PRENOM", "Jean"}});
    const qint64 second = insert("Patient", {{"NOM", "DUPONT"}, {"PRENOM", "Jean"}, {"POIDS", "90"}});
    TfmSynchro w(env.path("DATA"));
    ASSERT_TRUE(w.LoadSynchText(batch({patient("Dupont", "Jean", {}), patient("NOUVELLE", "Zoé", {})})));
    ASSERT_EQ(w.Pairings().size(), 2);
    EXPECT_EQ(w.Pairings()[0].Key, first);
    EXPECT_EQ(w.NewCount, 1);

    // The operator picks the second homonym in the list.
    QTimer::singleShot(0, &w, [&] {
        auto* c = dynamic_cast<TfmSelectPat*>(QApplication::activeModalWidget());
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->NewMode);
        EXPECT_TRUE(c->eNom->text().isEmpty());
        const QModelIndexList rows = c->dbgPatient->selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].data().toLongLong(), first) << "the list stands on the paired patient";
        // The homonyms follow each other in the list, so the next row is the second one.
        c->dbgPatient->selectRow(rows[0].row() + 1);
        c->B_OK->click();
    });
    w.sgMobileDblClick(0);
    EXPECT_EQ(w.Pairings()[0].Key, second);

    // A new patient: its values come from the phone; one missing keeps the chooser open.
    int attempts = 0;
    QTimer::singleShot(0, &w, [&] {
        auto* c = dynamic_cast<TfmSelectPat*>(QApplication::activeModalWidget());
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->NewMode);
        EXPECT_EQ(c->eNom->text(), "NOUVELLE");
        EXPECT_EQ(c->eDate->text(), QDate(1980, 5, 1).toString(ShortDateFormat));
        EXPECT_EQ(c->ePoids->text(), "60");
        c->ePoids->clear();
        c->B_OK->click();
        ++attempts;
        EXPECT_TRUE(c->isVisible());
        // Not the phone's 60, so the stored value shows that what the operator typed is what
        // counts.
        c->ePoids->setText("61");
        c->B_OK->click();
        ++attempts;
    });
    w.sgMobileDblClick(1);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(env.boxes.contains("Les champs en couleur sont obligatoires !")) << env.boxes.join('|').toStdString();
    const auto made = SelectRow(db, "SELECT * FROM Patient WHERE NOM = 'NOUVELLE'");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->value("FLAG").toString(), "A");
    EXPECT_EQ(made->value("POIDS").toString(), "61");
    // Creating the patient also fills the pairing, which had no key before, so the import will
    // file the captures under this record. The number of new patients falls from one to none.
    EXPECT_EQ(w.Pairings()[1].Key, made->value("PK_PAT").toLongLong());
    EXPECT_EQ(w.NewCount, 0);
    EXPECT_EQ(w.sgOrdi->item(1, 0)->text(), "NOUVELLE");
}

TEST_F(MobileImport, AFileOpenedIsReadInAWorkerAndNeedsNoKeyButRefusesAnother)
{
    env.write("qoral.ini", "[Main]\nOneShot=0\n[Synchro]\nIP=127.0.0.1\nPort=0\n");
    TfmSynchro w(env.path("DATA"));
    w.show();
    env.write("sans-cle.json", batch({patient("FICHIER", "Léa", {})}));
    // Returns before the file has been read, as the work is done in a worker, so the result has to
    // be waited for.
    w.LoadSynchFile(env.path("sans-cle.json"));
    ASSERT_TRUE(waitFor([&] { return w.sgMobile->rowCount() == 1; })) << w.lStatus->text().toStdString();
    EXPECT_EQ(w.sgMobile->item(0, 0)->text(), "FICHIER");

    QJsonObject other = patient("AUTRE", "Clé", {});
    other["SecretKey"] = "00000000-0000-4000-8000-000000000000";
    env.write("autre-cle.json", batch({other}));
    w.LoadSynchFile(env.path("autre-cle.json"));
    // Both conditions are needed: before the worker reports there is no box, and the grid must be
    // judged only once the reading is over.
    ASSERT_TRUE(waitFor([&] { return !w.Reading() && !env.boxes.isEmpty(); }));
    EXPECT_TRUE(env.boxes.last().contains("refusées")) << env.boxes.join('|').toStdString();
    // The refused file leaves the batch loaded before it in place.
    EXPECT_EQ(w.sgMobile->item(0, 0)->text(), "FICHIER");
}
