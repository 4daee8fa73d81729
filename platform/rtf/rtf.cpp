/*
 * Converts between a QTextDocument and RTF bytes. Writer walks the blocks, collecting fonts and
 * colours as the text names them, and puts the tables in front once the body is complete. Reader
 * makes a single pass: braces save and restore a GroupState, control words change it, and
 * characters go to the destination it names. Text gathers in one buffer and enters the document
 * with the format in force at its first character, so the buffer is flushed before a format
 * changes.
 */
#include "platform/rtf/rtf.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <QMap>
#include <QtEndian>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace norv::rtf {

namespace {

// Document lengths are pixels of a 96-dpi screen; RTF counts twips (1/1440 inch).
constexpr double kTwipsPerPixel = 15.0;

// Code page 1252 from 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Bytes 0x80 to 0x9F index the table from its start; the others have the same number in Unicode.
// Places the code page leaves empty become U+FFFD.
QChar fromCp1252(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0)
        return QChar(kCp1252High[c - 0x80]);
    return QChar(c);
}

// The byte of code page 1252 for the character, or -1.
int toCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The empty places are passed over; otherwise a real U+FFFD in the text would be written as
    // the first of those bytes.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c && c != 0xFFFD)
            return 0x80 + i;
    return -1;
}

// Rounded to a whole twip: 40 pixels are 600 twips.
int twips(double pixels) { return int(std::lround(pixels * kTwipsPerPixel)); }
double pixels(int twips) { return twips / kTwipsPerPixel; }

// ---------------------------------------------------------------- writing

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : doc_(doc) {}

    QByteArray run()
    {
        // Registered before anything else so that the default font gets index 0, the one \deff0 in
        // the header names.
        fontIndex(doc_.defaultFont().family());
        // The body is built first because paragraph() fills fonts_ and colours_ on its way; the
        // tables must stand before it in the output.
        QByteArray body;
        const QTextBlock last = doc_.lastBlock();
        for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
            paragraph(body, b);
            // \par separates paragraphs, so the last one goes without: three blocks give two \par,
            // and reading them back gives three paragraphs again.
            body += b == last ? "\r\n" : "\\par\r\n";
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + (fonts_[i] == "Symbol" ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
            // Font names go through the same escaping as the text, so accents and braces in them
            // do not break the table.
            text(out, fonts_[i]);
            out += ";}";
        }
        // The lone semicolon is entry 0, the automatic colour, which is why colourIndex counts
        // from 1.
        out += "}\r\n{\\colortbl ;";
        for (const QColor& c : colours_)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        out += "}\r\n\\viewkind4\r\n" + body + "}\r\n";
        return out;
    }

private:
    // The index of a font in the table, adding it on first use. Indexes already written into the
    // body must stay valid, so entries are appended and never reordered.
    int fontIndex(const QString& family)
    {
        const QString name = family.isEmpty() ? doc_.defaultFont().family() : family;
        int i = int(fonts_.indexOf(name));
        if (i < 0) {
            fonts_ << name;
            i = int(fonts_.size()) - 1;
        }
        return i;
    }

    int colourIndex(const QColor& c)
    {
        // Colours are compared without their alpha, which the table has no place for. The first
        // colour stored is returned as 1.
        for (int i = 0; i < int(colours_.size()); ++i)
            if (colours_[i].rgb() == c.rgb())
                return i + 1;
        colours_.push_back(c);
        return int(colours_.size());
    }

    // Text with RTF's own characters escaped and everything beyond ASCII as \'hh or \uN.
    static void text(QByteArray& out, const QString& s)
    {
        for (QChar ch : s) {
            const char16_t c = ch.unicode();
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += char(c);
            } else if (c == '\t') {
                // The space after a control word ends it and is swallowed by the reader; without
                // it, a following letter would join the word.
                out += "\\tab ";
            } else if (c == QChar::LineSeparator || c == '\n') {
                out += "\\line ";
            } else if (c >= 0x20 && c < 0x80) {
                out += char(c);
            } else if (c < 0x20) {
                // The remaining control characters are dropped.
                continue;
            } else if (const int b = toCp1252(c); b >= 0) {
                out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(int(qint16(c))) + '?';
            }
        }
    }

    void paragraph(QByteArray& out, const QTextBlock& b)
    {
        const QTextBlockFormat f = b.blockFormat();
        // Clears what the paragraph before had set, so that only differences from the defaults
        // need writing.
        out += "\\pard";
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        out += a & Qt::AlignHCenter ? "\\qc" : a & Qt::AlignRight ? "\\qr" : a & Qt::AlignJustify ? "\\qj" : "\\ql";
        double left = f.leftMargin();
        // Qt keeps a list's indentation in the list and not in the block, while RTF has a single
        // left indent, so the two are added. At list indent 1 and an indent width of 40 pixels
        // this gives \li600, and applyParagraph takes the step off again.
        if (QTextList* list = b.textList())
            left += list->format().indent() * doc_.indentWidth();
        if (left > 0)
            out += "\\li" + QByteArray::number(twips(left));
        if (f.rightMargin() > 0)
            out += "\\ri" + QByteArray::number(twips(f.rightMargin()));
        // Tested against zero and not for being positive, since a hanging indent is negative.
        if (f.textIndent() != 0)
            out += "\\fi" + QByteArray::number(twips(f.textIndent()));
        if (b.textList()) {
            const QByteArray sym = QByteArray::number(fontIndex("Symbol"));
            // The bullet is written twice: \pntext holds it as plain text for readers that do not
            // know \pn, and \pn describes it for those that do. Our Reader skips the first and
            // takes the second.
            out += "{\\pntext\\f" + sym + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + sym + "\\pnindent0{\\pntxtb\\'b7}}";
        } else {
            // Ends the last control word; in a list, the opening brace of the bullet group does
            // this.
            out += ' ';
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat cf = frag.charFormat();
            if (cf.isImageFormat()) {
                // Qt can join neighbouring images of the same format into one fragment, whose
                // length then tells how many there are.
                for (int i = 0; i < frag.length(); ++i)
                    picture(out, cf.toImageFormat());
                continue;
            }
            // Every run sits in a group of its own, so its formats end at the closing brace and
            // need no switching off.
            out += "{\\f" + QByteArray::number(fontIndex(cf.fontFamilies().toStringList().value(0)));
            // A run without a size of its own takes the default font's, so the file does not
            // depend on the reader's default.
            const double points = cf.fontPointSize() > 0 ? cf.fontPointSize() : doc_.defaultFont().pointSizeF();
            // \fs counts half points: 10.5 points become \fs21.
            out += "\\fs" + QByteArray::number(int(std::lround(points * 2)));
            // A run without a brush gets no \cf and so keeps the automatic colour.
            if (cf.foreground().style() != Qt::NoBrush)
                out += "\\cf" + QByteArray::number(colourIndex(cf.foreground().color()));
            if (cf.fontWeight() >= QFont::DemiBold)
                out += "\\b";
            if (cf.fontItalic())
                out += "\\i";
            if (cf.fontUnderline())
                out += "\\ul";
            if (cf.fontStrikeOut())
                out += "\\strike";
            out += ' ';
            text(out, frag.text());
            out += '}';
        }
    }

    void picture(QByteArray& out, const QTextImageFormat& f)
    {
        // A picture may be held by the document as a QImage or a QPixmap, or its name may be a
        // file's path. The three are tried in that order, and a picture found in none of them is
        // left out.
        const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage image = res.value<QImage>();
        if (image.isNull() && res.canConvert<QPixmap>())
            image = res.value<QPixmap>().toImage();
        if (image.isNull())
            image = QImage(f.name());
        if (image.isNull())
            return;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // \picw and \pich give the size in pixels of the data, the goals the size shown, in twips.
        // A picture 200 pixels wide shown at 100 gives \picw200 and \picwgoal1500.
        const double w = f.width() > 0 ? f.width() : image.width();
        const double h = f.height() > 0 ? f.height() : image.height();
        out += "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
               QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(twips(w)) + "\\pichgoal" +
               QByteArray::number(twips(h)) + "\r\n";
        const QByteArray hex = png.toHex();
        // Broken into lines of 128 digits, or 64 bytes; the reader ignores line breaks between the
        // digits.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out += hex.mid(i, 128) + "\r\n";
        out += '}';
    }

    const QTextDocument& doc_;
    QStringList fonts_;
    std::vector<QColor> colours_;
};

// ---------------------------------------------------------------- reading

enum class Dest { Text, Skip, FontTable, ColourTable, Picture, Bullet };

// The character format in force. A font of -1 means that none was chosen, 0 half points that no
// size was, and colour 0 is the automatic one.
struct CharState {
    int font = -1;
    int halfPoints = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    int colour = 0;
};

// The paragraph format, with its indents in twips as in the file. A default-constructed one is
// what \pard resets to.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0;
    bool bullet = false;
};

// The picture being collected. The goals are twips, with 0 for not given, and the scales are
// percentages. The data arrives as hex digits or, through \bin, as raw bytes.
struct PictState {
    enum Kind { None, Png, Jpeg, Dib, Other } kind = None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray hex;
    QByteArray bin;
};

// What a brace saves and its partner restores. A new group starts as a copy of the one around it
// and so inherits its destination.
struct GroupState {
    Dest dest = Dest::Text;
    CharState chr;
    ParaState para;
    int uc = 1;
};

class Reader {
public:
    Reader(const QByteArray& data, QTextCursor& cursor) : s_(data), cursor_(cursor) {}

    bool run()
    {
        // The whole insertion becomes one step for undo.
        cursor_.beginEditBlock();
        firstBlock_ = cursor_.block();
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '{') {
                ++pos_;
                // Flushed before the state can change, so text inside the group does not join a
                // run begun outside it with another format.
                flushText();
                stack_.push_back(state_);
                pendingStar_ = false;
                continue;
            }
            if (c == '}') {
                ++pos_;
                flushText();
                // Runs before the pop because it needs both states: the closing group's in state_
                // and the enclosing one's on top of the stack.
                endGroup();
                // A closing brace without a partner ends the reading.
                if (stack_.empty())
                    break;
                state_ = stack_.back();
                stack_.pop_back();
                continue;
            }
            if (c == '\\') {
                controlWord();
                continue;
            }
            // Line breaks in the file only lay it out; paragraphs come from \par.
            if (c == '\r' || c == '\n') {
                ++pos_;
                continue;
            }
            ++pos_;
            character(QChar(uchar(c)), true);
        }
        flushText();
        applyParagraph();
        cursor_.endEditBlock();
        return true;
    }

private:
    void endGroup()
    {
        // Groups nested in a picture inherit its destination. The depth noted at \pict lets only
        // the picture's own group insert it, once all its data is in.
        if (state_.dest == Dest::Picture && pictOwner_ == int(stack_.size()))
            insertPicture();
        // Stores a last font name that was not closed by a semicolon.
        if (state_.dest == Dest::FontTable && !fontName_.isEmpty())
            storeFont();
        // A bullet's description sets the bullet of the paragraph it belongs to.
        if (state_.dest == Dest::Bullet && !stack_.empty() && stack_.back().dest != Dest::Bullet) {
            // Set on the enclosing group's state, because the closing group's own is about to be
            // discarded.
            if (bulletSeen_)
                stack_.back().para.bullet = true;
            bulletSeen_ = false;
        }
    }

    // Reads one control from the backslash on. A letter starts a word with an optional number,
    // handed to word_; any other character is a symbol dealt with here.
    void controlWord()
    {
        ++pos_; // the backslash
        if (pos_ >= s_.size())
            return;
        const char c = s_[pos_];
        if (!std::isalpha(uchar(c))) {
            ++pos_;
            switch (c) {
            case '\'': {
                bool ok = false;
                const int v = s_.mid(pos_, 2).toInt(&ok, 16);
                // Passes over both digits even when they are not valid hex, so that they do not
                // turn up as text.
                pos_ += 2;
                if (ok)
                    character(fromCp1252(uchar(v)), true);
                break;
            }
            case '*': pendingStar_ = true; break;
            case '~': character(QChar(0x00A0), false); break;
            case '_': character(QChar(0x2011), false); break;
            case '-': break; // optional hyphen
            case '\r':
            // A backslash at the end of a line means the same as \par.
            case '\n': paragraphEnd(); break;
            default: character(QChar(uchar(c)), false); break; // \\ \{ \}
            }
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < s_.size() && std::isalpha(uchar(s_[pos_])))
            ++pos_;
        const QByteArray word = s_.mid(start, pos_ - start);
        bool hasArg = false;
        int arg = 0;
        // A minus sign belongs to the number: \fi-360 gives the word "fi" and the argument -360.
        if (pos_ < s_.size() && (s_[pos_] == '-' || std::isdigit(uchar(s_[pos_])))) {
            const qsizetype n = pos_;
            ++pos_;
            while (pos_ < s_.size() && std::isdigit(uchar(s_[pos_])))
                ++pos_;
            arg = s_.mid(n, pos_ - n).toInt();
            hasArg = true;
        }
        // One space ends the word and is not text; a second one would be.
        if (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
        word_(word, hasArg, arg);
    }

    // A control word with its argument.
    void word_(const QByteArray& w, bool hasArg, int arg)
    {
        // A switch is on without an argument: \b and \b1 turn bold on, \b0 turns it off.
        const bool on = !hasArg || arg != 0;
        // The star marks just the word after it, so it is read and cleared here, whatever that
        // word turns out to be.
        const bool star = pendingStar_;
        pendingStar_ = false;
        if (state_.dest == Dest::Skip)
            return;
        // The next `arg` bytes are raw data that may contain braces and backslashes, so they are
        // taken by count and never parsed. mid stops at the end of the data, and a position beyond
        // it ends the main loop.
        if (w == "bin" && hasArg && arg > 0) {
            const QByteArray raw = s_.mid(pos_, arg);
            pos_ += arg;
            if (state_.dest == Dest::Picture)
                pict_.bin += raw;
            return;
        }
        // Destinations.
        if (w == "fonttbl") { flushText(); state_.dest = Dest::FontTable; return; }
        if (w == "colortbl") { flushText(); state_.dest = Dest::ColourTable; colourFresh(); return; }
        if (w == "pict") {
            flushText();
            state_.dest = Dest::Picture;
            pict_ = {};
            // The stack depth identifies this group until endGroup sees it close.
            pictOwner_ = int(stack_.size());
            return;
        }
        // This word and the next are tested before the star below: both are commonly written as
        // {\*\pn and {\*\shppict, which would otherwise be skipped.
        if (w == "pn") { flushText(); state_.dest = Dest::Bullet; return; }
        if (w == "shppict")
            return; // holds the picture a modern reader wants
        static const QByteArrayList skipped = {"stylesheet", "info", "header", "footer", "headerl", "headerr",
                                               "headerf", "footerl", "footerr", "footerf", "footnote", "pntext",
                                               "listtext", "nonshppict", "object", "listtable", "listoverridetable",
                                               "revtbl", "rsidtbl", "xmlnstbl", "themedata", "colorschememapping",
                                               "latentstyles", "datastore", "fldinst", "generator", "filetbl",
                                               "pgdsctbl", "author", "operator", "title", "subject", "comment"};
        // Skips destinations whose text is not part of the document, and starred words not handled
        // above. \nonshppict is among them because it repeats the picture of \shppict, which would
        // then appear twice.
        if (skipped.contains(w) || star) {
            flushText();
            state_.dest = Dest::Skip;
            return;
        }
        // The tables, pictures and bullets take their own words and return; only plain text goes
        // on to the formats below.
        switch (state_.dest) {
        case Dest::FontTable:
            if (w == "f" && hasArg) {
                // A new number begins the next font, so a name still pending is stored under the
                // old one first.
                if (!fontName_.isEmpty())
                    storeFont();
                fontNumber_ = arg;
            }
            return;
        case Dest::ColourTable:
            if (w == "red") colour_.setRed(std::clamp(arg, 0, 255)), colourSet_ = true;
            else if (w == "green") colour_.setGreen(std::clamp(arg, 0, 255)), colourSet_ = true;
            else if (w == "blue") colour_.setBlue(std::clamp(arg, 0, 255)), colourSet_ = true;
            return;
        case Dest::Picture:
            if (w == "pngblip") pict_.kind = PictState::Png;
            else if (w == "jpegblip") pict_.kind = PictState::Jpeg;
            else if (w == "dibitmap") pict_.kind = PictState::Dib;
            else if (w == "wmetafile" || w == "emfblip" || w == "macpict" || w == "wbitmap") pict_.kind = PictState::Other;
            else if (w == "picw") pict_.picw = arg;
            else if (w == "pich") pict_.pich = arg;
            else if (w == "picwgoal") pict_.goalw = arg;
            else if (w == "pichgoal") pict_.goalh = arg;
            else if (w == "picscalex") pict_.scalex = arg;
            else if (w == "picscaley") pict_.scaley = arg;
            return;
        case Dest::Bullet:
            if (w == "pnlvlblt")
                bulletSeen_ = true;
            return;
        case Dest::Skip: return;
        case Dest::Text: break;
        }
        // Formats of the text.
        CharState& ch = state_.chr;
        ParaState& pa = state_.para;
        // Called before each change of a character format, so that text already gathered goes in
        // with the format it was read under. Paragraph formats need no such flush, as they are
        // applied when the paragraph ends.
        auto charChange = [&] { flushText(); };
        if (w == "par") { paragraphEnd(); }
        else if (w == "line") { character(QChar::LineSeparator, false); }
        else if (w == "tab") { character('\t', false); }
        else if (w == "emdash") { character(QChar(0x2014), false); }
        else if (w == "endash") { character(QChar(0x2013), false); }
        else if (w == "bullet") { character(QChar(0x2022), false); }
        else if (w == "lquote") { character(QChar(0x2018), false); }
        else if (w == "rquote") { character(QChar(0x2019), false); }
        else if (w == "ldblquote") { character(QChar(0x201C), false); }
        else if (w == "rdblquote") { character(QChar(0x201D), false); }
        else if (w == "u" && hasArg) {
            // Undoes the signed notation: -10179 + 65536 = 55357, which is 0xD83D.
            character(QChar(char16_t(arg < 0 ? arg + 65536 : arg)), false);
            // Set after the character itself has gone through, as character() would otherwise
            // swallow it as its own substitute.
            skip_ = state_.uc;
        }
        else if (w == "uc") { state_.uc = std::max(0, arg); }
        else if (w == "pard") { pa = ParaState{}; }
        else if (w == "plain") { charChange(); ch = CharState{}; }
        else if (w == "b") { charChange(); ch.bold = on; }
        else if (w == "i") { charChange(); ch.italic = on; }
        else if (w == "ul") { charChange(); ch.underline = on; }
        else if (w == "ulnone") { charChange(); ch.underline = false; }
        else if (w == "strike") { charChange(); ch.strike = on; }
        else if (w == "f" && hasArg) { charChange(); ch.font = arg; }
        else if (w == "fs" && hasArg) { charChange(); ch.halfPoints = arg; }
        else if (w == "cf" && hasArg) { charChange(); ch.colour = arg; }
        else if (w == "ql") { pa.align = Qt::AlignLeft; }
        else if (w == "qr") { pa.align = Qt::AlignRight; }
        else if (w == "qc") { pa.align = Qt::AlignHCenter; }
        else if (w == "qj") { pa.align = Qt::AlignJustify; }
        else if (w == "li") { pa.li = arg; }
        else if (w == "ri") { pa.ri = arg; }
        else if (w == "fi") { pa.fi = arg; }
        else if (w == "ls" && arg > 0) { pa.bullet = true; }
    }

    void character(QChar c, bool fromText)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (state_.dest) {
        case Dest::Text: break;
        case Dest::FontTable:
            if (c == ';')
                storeFont();
            else
                fontName_ += c;
            return;
        case Dest::ColourTable:
            if (c == ';') {
                // An entry without any component, like the first one as a rule, is stored as an
                // invalid colour and keeps its place, so that \cf numbers still fit.
                // \red0\green0\blue0 gives real black.
                colours_.push_back(colourSet_ ? colour_ : QColor());
                colourFresh();
            }
            return;
        case Dest::Picture:
            // Anything but a hex digit between the data is ignored.
            if (std::isxdigit(c.toLatin1()))
                pict_.hex += c.toLatin1();
            return;
        case Dest::Skip:
        case Dest::Bullet: return;
        }
        if (fromText && (c == '\r' || c == '\n'))
            return;
        // The format is fixed at the first character of a run; each later one relies on a flush
        // having come before any change.
        if (text_.isEmpty())
            textFormat_ = charFormat();
        text_ += c;
    }

    void colourFresh()
    {
        colour_ = QColor(0, 0, 0);
        colourSet_ = false;
    }

    void storeFont()
    {
        // Kept in a map because font numbers may come in any order or with gaps.
        fonts_[fontNumber_] = fontName_.trimmed();
        fontName_.clear();
    }

    QTextCharFormat charFormat() const
    {
        const CharState& c = state_.chr;
        QTextCharFormat f;
        // Text without a chosen font takes font 0. If the table has no name for the number, the
        // family is left unset.
        const int fontNumber = c.font >= 0 ? c.font : 0;
        if (fonts_.contains(fontNumber) && !fonts_[fontNumber].isEmpty())
            f.setFontFamilies({fonts_[fontNumber]});
        if (c.halfPoints > 0)
            f.setFontPointSize(c.halfPoints / 2.0);
        // Weight and styles are set even when off, so that inserted text does not lean on the
        // format around it.
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        f.setFontStrikeOut(c.strike);
        // Entry 0 of the table is the automatic colour.
        if (c.colour > 0 && c.colour < int(colours_.size()) && colours_[size_t(c.colour)].isValid())
            f.setForeground(colours_[size_t(c.colour)]);
        return f;
    }

    void flushText()
    {
        if (text_.isEmpty())
            return;
        cursor_.insertText(text_, textFormat_);
        text_.clear();
        blockUsed_ = true;
    }

    void paragraphEnd()
    {
        // The text goes in first, then the format is applied to the block it landed in, then the
        // next block is opened. Any other order would format the wrong paragraph.
        flushText();
        applyParagraph();
        cursor_.insertBlock();
        blockUsed_ = false;
    }

    // The paragraph's format on the block the cursor is in.
    void applyParagraph()
    {
        const ParaState& p = state_.para;
        // Inserted into the paragraph where the caret stood, a paragraph without formats of its own
        // leaves that one's as they were.
        if (cursor_.block() == firstBlock_ && p.align == Qt::AlignLeft && !p.li && !p.ri && !p.fi && !p.bullet)
            return;
        // insertBlock copies the format of the block before, so each property is set anew here,
        // zeros included; otherwise an indent would run on into the following paragraphs.
        QTextBlockFormat f = cursor_.blockFormat();
        f.setAlignment(p.align);
        double left = pixels(p.li);
        f.setRightMargin(pixels(p.ri));
        f.setTextIndent(pixels(p.fi));
        QTextDocument* doc = cursor_.document();
        if (p.bullet) {
            const double step = doc->indentWidth();
            // The list adds one indent step itself, so it is taken off the margin: 600 twips are
            // 40 pixels, which with a step of 40 leaves 0. A smaller indent stops at 0.
            f.setLeftMargin(std::max(0.0, left - step));
            cursor_.setBlockFormat(f);
            QTextBlock prev = cursor_.block().previous();
            // Bulleted paragraphs that follow each other share one list; after an ordinary
            // paragraph a new one is begun.
            if (list_ && prev.isValid() && prev.textList() == list_) {
                list_->add(cursor_.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                lf.setIndent(1);
                list_ = cursor_.createList(lf);
            }
        } else {
            f.setLeftMargin(left);
            cursor_.setBlockFormat(f);
            // A block opened after a list item belongs to that list too, until it is taken out
            // here.
            if (QTextList* l = cursor_.block().textList())
                l->remove(cursor_.block());
        }
    }

    void insertPicture()
    {
        // Raw data wins over hex digits when a picture has both.
        QByteArray bytes = !pict_.bin.isEmpty() ? pict_.bin : QByteArray::fromHex(pict_.hex);
        QImage image;
        switch (pict_.kind) {
        case PictState::Png: image.loadFromData(bytes, "PNG"); break;
        case PictState::Jpeg: image.loadFromData(bytes, "JPEG"); break;
        case PictState::Dib: image = fromDib(bytes); break;
        case PictState::None:
        case PictState::Other: break;
        }
        // Pictures in other formats, or that do not decode, are left out and the reading goes on.
        if (image.isNull())
            return;
        // The goal size decides when given, otherwise the picture's own pixels, and the
        // percentages are applied to either: \picwgoal1500 with \picscalex50 gives 100, then 50
        // pixels.
        double w = pict_.goalw > 0 ? pixels(pict_.goalw) : image.width();
        double h = pict_.goalh > 0 ? pixels(pict_.goalh) : image.height();
        w = w * pict_.scalex / 100.0;
        h = h * pict_.scaley / 100.0;
        QTextDocument* doc = cursor_.document();
        // Named by its content, so the same picture read twice shares one resource and does not
        // clash with others already in the document.
        const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16);
        const QString name = "rtfimg://" + QString::fromLatin1(hash);
        // Registered before the image is inserted, so that the layout can find it by its name.
        doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat f;
        f.setName(name);
        f.setWidth(w);
        f.setHeight(h);
        cursor_.insertImage(f);
        blockUsed_ = true;
    }

    // A device-independent bitmap (its header, colours and bits) read through a file header.
    static QImage fromDib(const QByteArray& dib)
    {
        // Covers the reads at fixed places below that come before the header size is known; a
        // header of 40 bytes or more is checked against the data before its later fields are read.
        if (dib.size() < 16)
            return {};
        const auto* p = reinterpret_cast<const uchar*>(dib.constData());
        const quint32 headerSize = qFromLittleEndian<quint32>(p);
        if (headerSize < 12 || headerSize > quint32(dib.size()))
            return {};
        quint32 colours = 0;
        quint32 masks = 0;
        if (headerSize >= 40) {
            const quint16 bits = qFromLittleEndian<quint16>(p + 14);
            const quint32 compression = qFromLittleEndian<quint32>(p + 16);
            const quint32 used = dib.size() >= 36 ? qFromLittleEndian<quint32>(p + 32) : 0;
            // Zero colours used means the full palette for the depth: 256 at 8 bits, 16 at 4 bits,
            // none above 8.
            colours = used ? used : (bits <= 8 ? (1u << bits) : 0);
            // Compression 3 under a 40-byte header puts three 4-byte colour masks between header
            // and pixels; longer headers hold them inside.
            if (headerSize == 40 && compression == 3)
                masks = 12;
            if (colours > 256)
                return {};
        }
        QByteArray file(14, '\0');
        file[0] = 'B';
        file[1] = 'M';
        qToLittleEndian<quint32>(quint32(14 + dib.size()), file.data() + 2);
        // Where the pixels start, counted from the file's beginning: an 8-bit bitmap with a
        // 40-byte header and full palette gives 14 + 40 + 0 + 1024 = 1078.
        qToLittleEndian<quint32>(14 + headerSize + masks + colours * 4, file.data() + 10);
        file += dib;
        QImage image;
        image.loadFromData(file, "BMP");
        return image;
    }

    // A reference, so the bytes must outlive the Reader.
    const QByteArray& s_;
    QTextCursor& cursor_;
    qsizetype pos_ = 0;
    // The state of the group being read; the enclosing groups' states wait on stack_.
    GroupState state_;
    std::vector<GroupState> stack_;
    bool pendingStar_ = false;
    int skip_ = 0;
    QString text_;
    QTextCharFormat textFormat_;
    QMap<int, QString> fonts_;
    int fontNumber_ = 0;
    QString fontName_;
    std::vector<QColor> colours_;
    QColor colour_;
    bool colourSet_ = false;
    PictState pict_;
    int pictOwner_ = -1;
    bool bulletSeen_ = false;
    bool blockUsed_ = false;
    // The list last created here, owned by the document.
    QTextList* list_ = nullptr;
    // The block the cursor stood in at the start, whose format is spared when the inserted
    // paragraph has none of its own.
    QTextBlock firstBlock_;
};

} // namespace

// White space before the opening brace is tolerated; the rest of the data is not examined.
bool isRtf(const QByteArray& data) { return data.trimmed().startsWith("{\\rtf"); }

QByteArray write(const QTextDocument& document) { return Writer(document).run(); }

bool read(const QByteArray& data, QTextCursor& cursor)
{
    // Both tests come before the document is touched, so a refusal leaves it as it was.
    if (!isRtf(data) || cursor.isNull())
        return false;
    // Held in a local because the Reader keeps only a reference to it. Once the header is
    // recognised the result is true, and parts that cannot be used are passed over.
    const QByteArray text = data.trimmed();
    return Reader(text, cursor).run();
}

} // namespace norv::rtf
