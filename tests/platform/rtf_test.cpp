// Letters as RTF: what the editor holds survives a write and a read, and a file of the kind word
// processors write reads with its formats.
#include "platform/rtf/rtf.h"

#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <gtest/gtest.h>

using namespace norv;

namespace {

// The fragments of a block: text and format.
std::vector<QTextFragment> fragments(const QTextBlock& b)
{
    std::vector<QTextFragment> out;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        out.push_back(it.fragment());
    return out;
}

QTextFragment fragmentWith(const QTextDocument& doc, const QString& text)
{
    // The text has to lie within one fragment: words that span a change of format are not found.
    // Without a match the fragment returned is invalid.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (const QTextFragment& f : fragments(b))
            if (f.text().contains(text))
                return f;
    return {};
}

QTextBlock blockWith(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().contains(text))
            return b;
    // An invalid block stands for "not found", so callers can test it with isValid().
    return {};
}

// The first picture of the document, with its display size.
QImage firstPicture(const QTextDocument& doc, QSizeF* shown = nullptr)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (const QTextFragment& f : fragments(b))
            if (f.charFormat().isImageFormat()) {
                const QTextImageFormat img = f.charFormat().toImageFormat();
                if (shown)
                    *shown = QSizeF(img.width(), img.height());
                // The image format holds only a name; the pixels are a resource of the document
                // under that name.
                return doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
            }
    return {};
}

QTextDocument* readInto(const QByteArray& rtf, QTextDocument& doc)
{
    // A new cursor stands at the start of the document, so the text read goes in there.
    QTextCursor c(&doc);
    EXPECT_TRUE(rtf::read(rtf, c));
    return &doc;
}

} // namespace

TEST(Rtf, RoundTripKeepsFormatsIndentsBulletsAndPictures)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // A new document already has one block, so the first paragraph formats that one and only the
    // later ones insert blocks.
    c.setBlockFormat(centred);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    c.insertText("Cabinet", bold);
    QTextCharFormat plain;
    plain.setForeground(QColor(200, 0, 0));
    // Braces and the backslash are RTF's own syntax, and the accent and the euro sign are not
    // ASCII, so all of them have to be escaped on writing. This format sets no weight, which shows
    // whether the bold before it stops in time.
    c.insertText(QString::fromUtf8(" confrère {\\} 5 €"), plain);

    QTextBlockFormat indented;
    indented.setLeftMargin(40);
    indented.setTextIndent(20);
    c.insertBlock(indented);
    c.insertText("Retrait", QTextCharFormat());

    // The empty format is given on purpose: a plain insertBlock() would carry on the indents of
    // the paragraph above.
    c.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText("Point un");
    // Here the inherited format is wanted, as it makes the new block the second item of the same
    // list.
    c.insertBlock();
    c.insertText("Point deux");

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(3, 4, qRgb(0, 0, 255));
    // The picture has 30 x 20 pixels but is shown at 60 x 40, so a reader that mixed up the two
    // sizes would be noticed.
    doc.addResource(QTextDocument::ImageResource, QUrl("mem://footprint"), picture);
    QTextImageFormat img;
    img.setName("mem://footprint");
    img.setWidth(60);
    img.setHeight(40);
    c.insertBlock(QTextBlockFormat());
    c.insertImage(img);

    const QByteArray rtf = rtf::write(doc);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    // The cast matters: where char is signed, a byte above 0x7F would be negative and pass the
    // comparison.
    for (char ch : rtf)
        ASSERT_LT(uchar(ch), 0x80) << "RTF is 7-bit text";

    QTextDocument back;
    readInto(rtf, back);
    EXPECT_EQ(back.blockCount(), doc.blockCount());
    EXPECT_EQ(back.toPlainText().toStdString(), doc.toPlainText().toStdString());

    const QTextFragment b = fragmentWith(back, "Cabinet");
    EXPECT_EQ(b.charFormat().fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(b.charFormat().fontPointSize(), 14);
    EXPECT_EQ(fragmentWith(back, "confr").charFormat().fontWeight(), QFont::Normal);
    EXPECT_EQ(fragmentWith(back, "confr").charFormat().foreground().color(), QColor(200, 0, 0));
    EXPECT_TRUE(blockWith(back, "Cabinet").blockFormat().alignment() & Qt::AlignHCenter);

    const QTextBlockFormat r = blockWith(back, "Retrait").blockFormat();
    // Lengths go through whole twips and back, so a small difference is allowed.
    EXPECT_NEAR(r.leftMargin(), 40, 0.1);
    EXPECT_NEAR(r.textIndent(), 20, 0.1);

    const QTextBlock one = blockWith(back, "Point un"), two = blockWith(back, "Point deux");
    ASSERT_TRUE(one.textList());
    // Comparing the list pointers shows one list of two items; two lists of one item each would
    // look alike on screen.
    EXPECT_EQ(one.textList(), two.textList()) << "consecutive bullets stay one list";
    EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_FALSE(blockWith(back, "Retrait").textList());

    QSizeF shown;
    const QImage pic = firstPicture(back, &shown);
    ASSERT_EQ(pic.size(), QSize(30, 20));
    EXPECT_EQ(pic.pixel(3, 4), qRgb(0, 0, 255));
    EXPECT_EQ(shown, QSizeF(60, 40));

    // Comparing the bytes also covers formats that the checks above do not name.
    EXPECT_EQ(rtf::write(back), rtf) << "a second round changes nothing";
}

TEST(Rtf, ReadsWhatWordProcessorsWrite)
{
    // The letter comes from the fixtures folder, whose path is a macro set by the build.
    QFile file(QStringLiteral(NORV_FIXTURES) + "/letter.rtf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    readInto(file.readAll(), doc);

    EXPECT_FALSE(doc.toPlainText().contains("Normal")) << "the style sheet is not text";
    EXPECT_FALSE(doc.toPlainText().contains("Riched20")) << "nor the generator";

    const QTextBlock head = blockWith(doc, "Cabinet du Parc");
    ASSERT_TRUE(head.isValid());
    EXPECT_TRUE(head.blockFormat().alignment() & Qt::AlignHCenter);
    const QTextFragment title = fragmentWith(doc, "Cabinet du Parc");
    EXPECT_EQ(title.charFormat().fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(title.charFormat().fontPointSize(), 16);
    EXPECT_EQ(title.charFormat().fontFamilies().toStringList().value(0), "Times New Roman");

    const QTextBlock body = blockWith(doc, "Cher");
    EXPECT_EQ(body.text(), QString::fromUtf8("Cher confrère, rouge et italique € fin."));
    EXPECT_FALSE(body.blockFormat().alignment() & Qt::AlignHCenter) << "\\pard resets the paragraph";
    // There are 15 twips to a unit here: 720 / 15 = 48 and 360 / 15 = 24.
    EXPECT_NEAR(body.blockFormat().leftMargin(), 48, 0.1);   // 720 twips
    EXPECT_NEAR(body.blockFormat().rightMargin(), 24, 0.1);  // 360 twips
    // A negative indent makes a hanging first line, which starts 24 to the left of the margin, at
    // 48 - 24 = 24.
    EXPECT_NEAR(body.blockFormat().textIndent(), -24, 0.1);
    EXPECT_EQ(fragmentWith(doc, "rouge").charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(fragmentWith(doc, "Cher").charFormat().fontWeight(), QFont::Normal);
    EXPECT_EQ(fragmentWith(doc, "Cher").charFormat().fontFamilies().toStringList().value(0), "Arial");
    EXPECT_DOUBLE_EQ(fragmentWith(doc, "Cher").charFormat().fontPointSize(), 11);
    EXPECT_TRUE(fragmentWith(doc, "italique").charFormat().fontItalic());
    EXPECT_FALSE(fragmentWith(doc, " fin").charFormat().fontItalic()) << "the group ended";

    const QTextBlock first = blockWith(doc, "Premier point"), second = blockWith(doc, "Second point");
    EXPECT_EQ(first.text(), "Premier point") << "the bullet's own text is not kept";
    ASSERT_TRUE(first.textList());
    // Both items must share one list although the format is not repeated for the second.
    EXPECT_EQ(first.textList(), second.textList()) << "paragraph formats last until \\pard";

    const QTextBlock last = blockWith(doc, "puis");
    EXPECT_FALSE(last.textList());
    EXPECT_TRUE(fragmentWith(doc, QString::fromUtf8("souligné")).charFormat().fontUnderline());
    EXPECT_FALSE(fragmentWith(doc, "puis").charFormat().fontUnderline());
    QSizeF shown;
    const QImage pic = firstPicture(doc, &shown);
    ASSERT_EQ(pic.size(), QSize(2, 2));
    // If the rows were not turned over, the green of the top row and the red of the bottom row
    // would change places.
    EXPECT_EQ(pic.pixel(0, 0), qRgb(0, 255, 0)) << "rows of a bitmap run from the bottom";
    EXPECT_EQ(pic.pixel(1, 1), qRgb(255, 0, 0));
    // The size shown comes from the letter and not from the 2 x 2 pixels.
    EXPECT_EQ(shown, QSizeF(40, 20));
}

TEST(Rtf, InsertsAtTheCaretAndRefusesWhatIsNotRtf)
{
    QTextDocument doc;
    doc.setPlainText("Avant Après");
    QTextCursor c(&doc);
    // Position 6 is just after "Avant " and its space. The spaces after \rtf1 and \b only end
    // those words, while the one after the inner group is text and separates "gras" from "Après".
    c.setPosition(6);
    EXPECT_TRUE(rtf::read("{\\rtf1 {\\b gras} }", c));
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Avant gras Après"));

    QTextCursor c2(&doc);
    // Refused input must leave the document as it was, which the last check confirms.
    EXPECT_FALSE(rtf::read("Bonjour", c2));
    EXPECT_FALSE(rtf::read("", c2));
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Avant gras Après"));
}

TEST(Rtf, BrokenFilesReadWithoutFault)
{
    // Cut-off groups, escapes and pictures, and bitmaps whose header lies: whatever text is there
    // is kept and nothing is read beyond the bytes.
    const char* broken[] = {
        "{\\rtf1 {\\b gras",
        "{\\rtf1 texte\\'e",
        "{\\rtf1 \\u",
        "{\\rtf1 \\bin99 ab}",
        "{\\rtf1 {\\pict\\pngblip 89504e47}}",
        "{\\rtf1 {\\pict\\dibitmap0 28000000ffffff7f}}",
        "{\\rtf1 {\\pict\\dibitmap0 ffffffff0000000000000000000000000000}}",
        "{\\rtf1 }}}}} fin",
        "{\\rtf1 {\\fonttbl{\\f0 Arial",
        "{\\rtf1 {\\colortbl;\\red999\\green-5;} \\cf1 x \\cf99 y \\f-3 z}",
        "{\\rtf1 \\fs-4 a \\li99999999999 b}",
    };
    // Some of these texts claim more than they hold: \bin99 announces 99 bytes where three are
    // left, and a bitmap header gives a width of 0x7FFFFFFF with no pixels behind it. Others go
    // out of range, such as \red999 or \cf99 with a table of two colours. All of them must still
    // be accepted as RTF.
    for (const char* text : broken) {
        // Each text gets a new document, so nothing left by one can affect the next.
        QTextDocument doc;
        QTextCursor c(&doc);
        EXPECT_TRUE(rtf::read(text, c)) << text;
    }
}
