// Real-size printing: the frame's arithmetic over the preview, and a print to PDF whose placed
// picture measures the plate in millimetres (read back from the PDF's drawing operators).
#include "appenv.h"

#include "app/dialogs/realsize.h"
#include "app/widgets/radiogroup.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTransform>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace norv::app;

namespace {

// A plate of the given width whose pictures are grey, drawn at the size asked.
struct PictureLibrary : norv::test::FakeLibrary {
    QList<QSize> asked;
    bool SaveToFile(int, int, int, int, int width, int height, const QString& file) override
    {
        asked << QSize(width, height);
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        return picture.save(file, "BMP");
    }
};

// Every stream of the file, inflated when it is compressed.
QList<QByteArray> pdfStreams(const QByteArray& pdf)
{
    QList<QByteArray> out;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream", at)) >= 0) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") {
            at += 6;
            continue;
        }
        qsizetype start = at + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.at(start) == '\n')
            ++start;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        const QByteArray raw = pdf.mid(start, end - start);
        QByteArray inflated(8 << 20, Qt::Uninitialized);
        uLongf size = uLongf(inflated.size());
        if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                       uLong(raw.size())) == Z_OK)
            out << inflated.left(qsizetype(size));
        else
            out << raw;
        at = end + 9;
    }
    return out;
}

// The width and height in millimetres of each image a content stream draws (its unit square
// through the transformation in force at "Do").
QList<QSizeF> placedImages(const QByteArray& content)
{
    QList<QSizeF> out;
    QList<QTransform> stack;
    QTransform ctm;
    QList<double> operands;
    for (const QByteArray& token : content.simplified().split(' ')) {
        bool number = false;
        const double v = token.toDouble(&number);
        if (number) {
            operands << v;
            continue;
        }
        if (token == "q")
            stack << ctm;
        else if (token == "Q" && !stack.isEmpty())
            ctm = stack.takeLast();
        else if (token == "cm" && operands.size() >= 6) {
            const auto m = operands.mid(operands.size() - 6);
            ctm = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) * ctm;
        } else if (token == "Do") {
            const QLineF w = ctm.map(QLineF(0, 0, 1, 0));
            const QLineF h = ctm.map(QLineF(0, 0, 0, 1));
            out << QSizeF(w.length() * 25.4 / 72, h.length() * 25.4 / 72);
        }
        if (!token.startsWith('/'))
            operands.clear();
    }
    return out;
}

struct RealSize : ::testing::Test {
    norv::test::AppEnv env;
    PictureLibrary library;
    ScopedLibrary scoped{library};

    void plate(int widthMm, int kind = 0)
    {
        library.configurationValues[57] = widthMm << 16;
        library.plateMeasure = kind;
    }
};

TEST_F(RealSize, FrameFollowsThePaperAndStaysOnThePicture)
{
    plate(400);
    TfmRealSize dialog;
    dialog.Mesure.handle = 7;
    dialog.Prepare(false);
    const TRealSizeFrame& f = dialog.Frame;
    EXPECT_EQ(dialog.Label1->text(), "400 mm / 400 mm");
    EXPECT_EQ(f.Preview, QSize(540, 540));
    EXPECT_EQ(f.FrameRect, QRect(0, 0, RoundEven(540 * 190 / 400.0), RoundEven(540 * 277 / 400.0)));
    EXPECT_FALSE(f.PaperOutlineShown());
    dialog.Frame.MoveTo(f.MarginPx + 1, f.MarginPx + 1);
    EXPECT_TRUE(f.PaperOutlineShown());

    // Past any edge the frame stops at it.
    dialog.Frame.MoveTo(-20, 1000);
    EXPECT_EQ(f.FrameRect.topLeft(), QPoint(0, 540 - f.FrameHeightPx));
    dialog.Frame.MoveTo(1000, -5);
    EXPECT_EQ(f.FrameRect.topLeft(), QPoint(540 - f.FrameWidthPx, 0));

    // A page wider than the printable width is held to it.
    dialog.DimX->setValue(500);
    EXPECT_EQ(dialog.DimX->value(), 190);
    dialog.DimX->setValue(100);
    EXPECT_EQ(f.FrameWidthPx, RoundEven(100 * 540 / 400.0));

    // A plate three times as wide as deep prints on landscape paper with a preview to match.
    plate(1200, 12);
    TfmRealSize wide;
    wide.Prepare(false);
    EXPECT_EQ(wide.rgFormats->ItemIndex(), 1);
    EXPECT_EQ(wide.Frame.Preview.width(), 3 * wide.Frame.Preview.height());
    EXPECT_EQ(wide.Label1->text(), "1200 mm / 400 mm");
}

TEST_F(RealSize, PrintPlacesThePlateAtItsWidthInMillimetres)
{
    QTemporaryDir dir;
    const struct {
        int plateMm, format;
        double widthMm; // of the placed picture
    } cases[] = {
        {150, 0, 150}, // the whole plate fits: the picture is the plate
        {400, 0, 190}, // the frame cuts the printable width out of it
        {400, 1, 277},
    };
    for (const auto& c : cases) {
        plate(c.plateMm);
        TfmRealSize dialog;
        dialog.Mesure.handle = 7;
        dialog.Prepare(false);
        dialog.rgFormats->SetItemIndex(c.format);
        emit dialog.rgFormats->clicked(c.format);
        for (int resolution : {300, 1200}) {
            const QString file = dir.filePath(QString("print%1_%2.pdf").arg(c.plateMm).arg(resolution));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setResolution(resolution);
            ASSERT_TRUE(dialog.PrintTo(printer));
            QFile pdf(file);
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            QList<QSizeF> placed;
            for (const QByteArray& s : pdfStreams(pdf.readAll()))
                placed << placedImages(s);
            ASSERT_EQ(placed.size(), 1) << c.plateMm;
            EXPECT_NEAR(placed[0].width(), c.widthMm, 0.5) << c.plateMm << " at " << resolution << " dpi";
        }
        EXPECT_EQ(library.asked.last(), QSize(RoundEven(c.plateMm * 3.78), RoundEven(c.plateMm * 3.78)));
    }

    // No picture from the library: nothing is printed.
    plate(400);
    TfmRealSize empty;
    empty.Prepare(false);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("none.pdf"));
    EXPECT_FALSE(empty.PrintTo(printer));
}

TEST_F(RealSize, MirroredScannerFeetAreExchanged)
{
    plate(400);
    TfmRealSize dialog;
    dialog.Scan.left = QImage(10, 10, QImage::Format_RGB32);
    dialog.Scan.left.fill(Qt::red);
    dialog.Scan.right = QImage(10, 10, QImage::Format_RGB32);
    dialog.Scan.right.fill(Qt::blue);
    dialog.Prepare(true);
    EXPECT_EQ(dialog.Picture(QSize(100, 100)).pixelColor(10, 50), QColor(Qt::red));
    dialog.Scan.mirror = true;
    const QImage mirrored = dialog.Picture(QSize(100, 100));
    EXPECT_EQ(mirrored.pixelColor(10, 50), QColor(Qt::blue));
    EXPECT_EQ(mirrored.pixelColor(90, 50), QColor(Qt::red));
}

} // namespace
