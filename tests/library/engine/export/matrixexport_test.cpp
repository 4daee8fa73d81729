// Text exports of the loaded recording: matrices in each format, the link folder set, the walkway
// window, APD and ISO NC files, checked byte for byte on small plates that are not square.
#include "engine/datafolder.h"
#include "engine/results/resultstestutil.h"
#include "library/engine/export/apdexport.h"
#include "library/engine/export/exportfile.h"
#include "library/engine/export/isoncexport.h"
#include "library/engine/export/matrixexport.h"
#include "library/engine/export/walkwaysteps.h"
#include "platform/ini/inifile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::Block;
using norv::test::CurrentRecording;
using norv::test::MakePrintRecording;
using norv::test::Set;
using norv::test::ThresholdGuard;

// Makes a small recording current, runs the matrix, APD and ISO NC exports on it, and compares the
// bytes left in a scoped data folder with hand-written ones. The NBExport calls work on the
// current recording, so a CurrentRecording has to be in place first; without one NBExportMatrix
// answers -1. Files named by a test land at the top of the folder, while the link set goes to its
// link subfolder. Matrix files write cells under the fixture's threshold of 5 as 0, which the
// chosen cell values rely on. The walkway step hook is a global that two tests replace, so the
// fixture puts it back.
class MatrixExport : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no export runs without a folder to
    // write to.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    // The walkway's own steps are put back for the tests that follow.
    void TearDown() override { exportlinks::WalkwaySteps = installed_; }
    // Initialised when the fixture is constructed, before a test body can replace the hook, so
    // TearDown has the original value to restore.
    const exportlinks::WalkwayStepsFn installed_ = exportlinks::WalkwaySteps;
    QString path(const QString& name) const { return folder_.path(name); }
    // A file that cannot be opened reads as "<missing>", which keeps it apart from an empty file
    // and shows up plainly in a failed comparison.
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    norv::test::ScopedDataFolder folder_;
    ThresholdGuard threshold_{5};
};

// A dynamic recording on a 3 x 2 plate: two images per foot, 10 ms apart.
std::unique_ptr<TAcqui> SmallDynamic()
{
    auto a = MakePrintRecording(kAcqDynamic, 3, 2, 4);
    // Gives the frame titles their times: frame k of a foot is stamped k x 10 ms, hence (0.0) and
    // (10.0).
    a->MsPerImage = 10;
    // Images 0 and 1 belong to foot 1, images 2 and 3 to foot 2. The values lie on both sides of
    // the threshold of 5: 4 and 1 are under it, 5 is exactly on it.
    const std::uint8_t cells[4][6] = {{1, 2, 3, 4, 5, 6}, {9, 9, 9, 9, 9, 9}, {5, 4, 10, 0, 200, 1},
                                      {7, 0, 0, 0, 0, 255}};
    for (int k = 0; k < 4; ++k)
        std::copy(cells[k], cells[k] + 6, a->Image(k));
    // Has to follow the copy, since the maximum images are worked out from the cells just filled
    // in.
    a->BuildMaxImages();
    return a;
}

TEST_F(MatrixExport, FormatsOfOneFoot)
{
    struct Case {
        int foot;
        int format;
        QByteArray expected;
    };
    // Foot 2 starts at image 2, {5, 4, 10, 0, 200, 1}: 5 equals the threshold and stays, 4 and 1
    // become 0, giving 5,0,10 and 0,200,0. Frame numbers restart at 0 for the chosen foot. Formats
    // 1 and 252 both give commas, 3 gives tabs, and 5 gives 2 frames x 6 cells = 12 bytes without
    // titles.
    const Case cases[] = {
        {2, 1, "Frame 0 (0.0)\r\n5,0,10,\r\n0,200,0,\r\n\r\nFrame 1 (10.0)\r\n7,0,0,\r\n0,0,255,\r\n"},
        {2, 252, "Frame 0 (0.0)\r\n5,0,10,\r\n0,200,0,\r\n\r\nFrame 1 (10.0)\r\n7,0,0,\r\n0,0,255,\r\n"},
        {1, 3, "Frame 0 (0.0)\r\n0\t0\t0\t\r\n0\t5\t6\t\r\n\r\nFrame 1 (10.0)\r\n9\t9\t9\t\r\n9\t9\t9\t\r\n"},
        // Raw bytes, rows and frames run together; a byte 10 stays a byte 10.
        {2, 5, QByteArray("\x05\x00\x0a\x00\xc8\x00\x07\x00\x00\x00\x00\xff", 12)},
    };
    CurrentRecording current(SmallDynamic());
    for (const Case& c : cases) {
        // The same name is used for each case, so a match also shows that the previous contents
        // were replaced; the 12 raw bytes would otherwise be followed by leftovers of the longer
        // text.
        const QString file = path(QStringLiteral("m.txt"));
        EXPECT_EQ(NBExportMatrix(file.toUtf8().constData(), std::uint8_t(c.foot), std::uint8_t(c.format)), 1);
        EXPECT_EQ(read(file), c.expected) << c.format;
    }
}

// One recording is pushed through several refused states in turn, so the order of the changes
// matters: each expectation builds on the fields set before it.
TEST_F(MatrixExport, RefusalsAndFileErrors)
{
    const QByteArray file = path(QStringLiteral("m.txt")).toUtf8();
    EXPECT_EQ(NBExportMatrix(file.constData(), 1, 1), -1) << "no recording object";
    CurrentRecording current(SmallDynamic());
    const QByteArray missing = path(QStringLiteral("no/such/folder/m.txt")).toUtf8();
    EXPECT_EQ(NBExportMatrix(missing.constData(), 1, 1), kExportFileError);
    EXPECT_EQ(NBExportAsAPD(missing.constData(), 1), kExportFileError);
    current->TypeAcq = kAcqFrame;
    EXPECT_EQ(NBExportMatrix(file.constData(), 1, 1), -2);
    EXPECT_EQ(NBExportMatrixDyn(1), -2);
    current->TypeAcq = kAcqWalkway; // no steps known
    // With no hook there is no way to find the steps, and the two exports refuse with different
    // codes: -2 for the matrix, -3 for the APD.
    exportlinks::WalkwaySteps = nullptr;
    EXPECT_EQ(NBExportMatrix(file.constData(), 1, 1), -2);
    EXPECT_EQ(NBExportAsAPD(file.constData(), 1), -3);
    // Id 0 counts as no recording even though the object exists. The type is still a walkway
    // without steps, which gave -2 just before, so -1 shows that the id is tested first.
    current->ID_Acq = 0;
    EXPECT_EQ(NBExportMatrix(file.constData(), 1, 1), -1);
    EXPECT_EQ(NBExportMatrixDyn(1), -1);
    EXPECT_EQ(NBExportAsIsoNC(), -1);
    // The refused calls above were given this path, so none of them may have created the file
    // before giving up.
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(file)));
}

TEST_F(MatrixExport, LinkFolderSetIsMadeWhenMissing)
{
    auto a = MakePrintRecording(kAcqCoupled, 3, 2, 2);
    // Image 1, row 1, column 2 is the very last cell, so the 10 ends the second text frame and is
    // byte 12 of the raw file.
    Set(*a, 1, 1, 2, 10);
    CurrentRecording current(std::move(a));
    // Guards the point of the test: if the folder were already there, the export would not have to
    // make it.
    ASSERT_FALSE(QDir(path(QStringLiteral("link"))).exists());
    // Any format but 2 writes comma files.
    EXPECT_EQ(NBExportMatrixDyn(5), 1);
    EXPECT_EQ(read(path(QStringLiteral("link/Dravo.txt"))),
              "Frame 0 (0.0)\r\n0,0,0,\r\n0,0,0,\r\n\r\nFrame 1 (0.0)\r\n0,0,0,\r\n0,0,10,\r\n");
    EXPECT_EQ(NBExportMatrixDyn(2), 1);
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(read(path(QStringLiteral("link/Dravo.dat"))), QByteArray("\0\0\0\0\0\0\0\0\0\0\0\x0a", 12));
}

TEST_F(MatrixExport, LinkFolderPictureThatCannotBeDrawnIsReported)
{
    // Recording 42 is in no database, so its picture cannot be drawn; the matrix is written all
    // the same.
    auto a = MakePrintRecording(kAcqStatic, 3, 2, 1);
    // The 10 is above the threshold of 5, so it survives into the text file and proves that the
    // matrix came from this recording.
    Set(*a, 0, 0, 1, 10);
    CurrentRecording current(std::move(a));
    EXPECT_EQ(NBExportMatrixDyn(1), kExportFileError);
    EXPECT_EQ(read(path(QStringLiteral("link/St.txt"))), "Frame 0 (0.0)\r\n0,10,0,\r\n0,0,0,\r\n");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("link/St.bmp"))));
}

// Stands in for the step search and ignores its recording. The first step has images 0 to 1 and
// columns 10 to 15, the second images 2 to 3 and columns 186 to 191, so foot 2 is exported from
// image 2 on.
std::vector<WalkwayStep> TwoSteps(TAcqui&)
{
    // The second step, of foot 2, at the right end of the plate.
    return {{1, 0, 1, 10, 15}, {2, 2, 3, 186, 191}};
}

TEST_F(MatrixExport, WalkwayStepAtTheRightEnd)
{
    exportlinks::WalkwaySteps = &TwoSteps;
    auto a = MakePrintRecording(kAcqWalkway, 192, 2, 4);
    Block(*a, 2, 0, 1, 186, 191, 50);
    // A lone mark in the window's first column. It must come out as byte 0 of the first row, which
    // fails if the window starts one column off.
    Set(*a, 2, 0, 157, 20);
    Block(*a, 4, 0, 1, 186, 191, 50); // the maximum image
    CurrentRecording current(std::move(a));
    const QString file = path(QStringLiteral("w.dat"));
    ASSERT_EQ(NBExportMatrix(file.toUtf8().constData(), 2, 2), 1);
    // Window from column 186 - (64 - 6) / 2 = 157; 64 of its columns per row, the plate's last 35
    // then zeros.
    QByteArray row(64, '\0');
    // Offsets are plate columns less 157: the mark is at 0, and the block at 186 to 191 falls on
    // 29 to 34.
    row[0] = 20;
    for (int c = 29; c < 35; ++c)
        row[c] = 50;
    QByteArray second(64, '\0');
    for (int c = 29; c < 35; ++c)
        second[c] = 50;
    // Two frames of 2 rows x 64 bytes: image 2 has the block on both rows, image 3 was left empty
    // and gives 128 zeros.
    EXPECT_EQ(read(file), row + second + QByteArray(128, '\0'));
    // The matrix export of a walkway step also records where its window sits, with the foot number
    // at the end of each key: first column, first image and number of images.
    IniFile ini(path(QStringLiteral("link/patient.ini")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Position"), QStringLiteral("colstart2"), -1), 157);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Position"), QStringLiteral("imgstart2"), -1), 2);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Position"), QStringLiteral("nbImage2"), -1), 2);
    EXPECT_EQ(QFile::permissions(ini.path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // The APD of the step: the loaded part of its window (rows counted one short), images up to
    // the step's last but one.
    const QString apd = path(QStringLiteral("walkR_001.apd"));
    ASSERT_EQ(NBExportAsAPD(apd.toUtf8().constData(), 2), 1);
    const QByteArray text = read(apd);
    EXPECT_TRUE(text.contains("MaxIdx=0\r\n")) << text.constData();
    // X counts rows and Y columns here. The load starts at window column 29, less a margin of one
    // gives 28, and nine columns reach 36: one zero, six cells of 50, two zeros.
    EXPECT_TRUE(text.contains("StartSensX=0\r\nStartSensY=28\r\nSensCountX=3\r\nSensCountY=9\r\n"));
    EXPECT_TRUE(text.contains("\r\n[Data]\r\n0\t50\t50\t50\t50\t50\t50\t0\t0\t\r\n"));
    EXPECT_TRUE(text.contains("\r\n[Data1]\r\n0\t50\t50\t50\t50\t50\t50\t0\t0\t\r\n"));
    EXPECT_FALSE(text.contains("[Data2]"));
}

TEST_F(MatrixExport, StaticApdByteForByte)
{
    // A left foot on the last two rows of a 6 x 5 plate: a one-row margin above and to the left,
    // and cells below the plate written as 0.
    auto a = MakePrintRecording(kAcqStatic, 6, 5, 1);
    // The expected LDist values are 8, so a pitch of 7.6 is rounded to a whole number; cutting it
    // off would give 7.
    a->Plate.DimCapY = 7.6f;
    Set(*a, 0, 3, 1, 30);
    Set(*a, 0, 4, 2, 40);
    Set(*a, 0, 4, 4, 99); // the right foot
    CurrentRecording current(std::move(a));
    // The export finds this file from the APD's own name: dupontL_1.apd leads to dupont.ini. Some
    // keys change name on the way, Address to Street and ShoeSize to Size.
    IniFile patient(path(QStringLiteral("dupont.ini")));
    patient.writeString(QStringLiteral("Patient"), QStringLiteral("FirstName"), QStringLiteral("Jean"));
    patient.writeString(QStringLiteral("Patient"), QStringLiteral("LastName"), QStringLiteral("Dupont"));
    patient.writeString(QStringLiteral("Patient"), QStringLiteral("Address"), QStringLiteral("1 rue Haute"));
    patient.writeString(QStringLiteral("Patient"), QStringLiteral("ZipCode"), QStringLiteral("69000"));
    patient.writeString(QStringLiteral("Patient"), QStringLiteral("ShoeSize"), QStringLiteral("42"));
    const QString file = path(QStringLiteral("dupontL_1.apd"));
    // The time is passed in, so the Date and Time lines are fixed and the whole file can be
    // compared.
    ASSERT_EQ(ExportAsAPD(*current, file, 1, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), 1);
    // The print starts at row 3, column 1; the margin makes that row 2, column 0. Five rows from
    // there are rows 2 to 6, and since the plate ends at row 4 the last two are zeros. The block
    // is cut by rows and columns alone, so the 99 at column 4 closes its third line.
    const QByteArray expected = "[General]\r\ndescription=Importfile\r\nSource=\r\nApdVersion=2.00\r\n"
                                "Date=04-03-2026\r\nTime=05:06:07\r\nUnitDistance=mm\r\nUnitPressure=\r\n"
                                "UnitTime=ms\r\n"
                                "[Customer]\r\nSpeakTo=\r\nAcadDegree=\r\nFirstName=Jean\r\nLastName=Dupont\r\n"
                                "BirthDay=\r\nSex=\r\nStreet=1 rue Haute\r\nCity=\r\nZIPCode=69000\r\nCountry=\r\n"
                                "Remark=\r\nFootSide=L\r\nSize=42\r\n"
                                "[Technical]\r\nMinIdx=0\r\nMaxIdx=0\r\nMaxSensorsX=6\r\nMaxSensorsY=5\r\n"
                                "StartSensX=2\r\nStartSensY=0\r\nSensCountX=5\r\nSensCountY=5\r\nLDistX=8\r\n"
                                "LDistY=8\r\n\r\n"
                                "[Data]\r\n0\t0\t0\t0\t0\t\r\n0\t30\t0\t0\t0\t\r\n0\t0\t40\t0\t99\t\r\n"
                                "0\t0\t0\t0\t0\t\r\n0\t0\t0\t0\t0\t\r\n\r\n";
    EXPECT_EQ(read(file), expected);
    // Group and others must have no read right on a file that now holds a patient's identity.
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // Without the patient file the identity keys are empty.
    const QString other = path(QStringLiteral("martinL_1.apd"));
    ASSERT_EQ(ExportAsAPD(*current, other, 1, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), 1);
    EXPECT_TRUE(read(other).contains("FirstName=\r\nLastName=\r\n"));
}

TEST_F(MatrixExport, DynamicApdHasOneBlockPerImage)
{
    CurrentRecording current(SmallDynamic());
    const QString file = path(QStringLiteral("dynR_0001.apd"));
    ASSERT_EQ(NBExportAsAPD(file.toUtf8().constData(), 2), 1);
    const QByteArray text = read(file);
    EXPECT_TRUE(text.contains("TimeDiff=10.0\r\nMinIdx=1\r\nMaxIdx=2\r\n"));
    EXPECT_TRUE(text.contains("FootSide=R\r\n"));
    EXPECT_TRUE(text.contains("\r\n[Data]\r\n"));
    // Unlike the matrix files, the APD keeps the 4 that lies under the threshold. The plate has
    // three columns, so the fourth and fifth values are padding zeros.
    EXPECT_TRUE(text.contains("\r\n[Data1]\r\n5\t4\t10\t0\t0\t\r\n"));
    EXPECT_TRUE(text.contains("\r\n[Data2]\r\n7\t0\t0\t0\t0\t\r\n"));
    EXPECT_FALSE(text.contains("[Data3]"));
}

TEST_F(MatrixExport, IsoNcOfBothFeet)
{
    auto a = MakePrintRecording(kAcqDynamic, 3, 2, 2);
    // With two images recorded, image 2 is the maximum image of foot 1 and image 3 that of foot 2.
    // They are filled by hand; calling BuildMaxImages afterwards would overwrite them from images
    // 0 and 1.
    std::fill(a->Image(2), a->Image(2) + 6, std::uint8_t(100));
    Set(*a, 3, 0, 0, 50);
    CurrentRecording current(std::move(a));
    ASSERT_EQ(NBExportAsIsoNC(), 1);
    const QByteArray left = read(path(QStringLiteral("link/leftfoot.nc")));
    const QList<QByteArray> lines = left.split('\n');
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines.first(), "X0.00Y0.00Z100.00\r");
    const QRegularExpression line(QStringLiteral("^X\\d+\\.\\d\\dY\\d+\\.\\d\\dZ\\d+\\.\\d\\d\\r$"));
    // Splitting at the newline leaves the carriage return on each line, as the pattern expects,
    // and an empty piece after the last newline, which the loop leaves out.
    for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
        EXPECT_TRUE(line.match(QString::fromLatin1(lines[k])).hasMatch()) << lines[k].constData();
        // Upsampled four times: 8 rows of 12 columns, the last of each not written.
        const double x = QString::fromLatin1(lines[k]).section('Y', 0, 0).mid(1).toDouble();
        const double y = QString::fromLatin1(lines[k]).section('Y', 1).section('Z', 0, 0).toDouble();
        // With the last row and column dropped, 7 rows and 11 columns remain; at 10 per point X
        // stays under 70 and Y under 110, so X runs along the rows.
        EXPECT_LT(x, 70.0);
        EXPECT_LT(y, 110.0);
    }
    // The even left plate kept its 100 at the first point, while a single 50 with empty neighbours
    // comes down to 25 there.
    EXPECT_TRUE(read(path(QStringLiteral("link/rightfoot.nc"))).startsWith("X0.00Y0.00Z25.00\r\n"));
    current->TypeAcq = kAcqStatic;
    EXPECT_EQ(NBExportAsIsoNC(), -2);
}

} // namespace
