/*
 * Holds the application's settings in memory, backed by one ini file for the program and one for
 * the library. A catalogue describes the settings, and values_ keeps the current values at the
 * same positions, so one index serves both. load() fills the values at construction. set() passes
 * a new value through accepted(), stores it, writes it to its file, updates linked settings,
 * informs the library where needed and emits changed(). giveLibrary() sends the drawing settings
 * again from memory.
 */
#include "app/core/settings.h"

#include "app/core/displayswitches.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "platform/ini/inifile.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace norv::app {

namespace {

// Windows colours, 0x00BBGGRR.
constexpr unsigned kBlack = 0x000000, kWhite = 0xFFFFFF, kMoneyGreen = 0xC0DCC0, kYellow = 0x00FFFF,
                   kRed = 0x0000FF, kGreen = 0x008000, kGray = 0x808080, kMaroon = 0x000080, kOlive = 0x008080,
                   kSilver = 0xC0C0C0, kBlue = 0xFF0000, kAqua = 0xFFFF00, kPurple = 0x800080;

std::vector<SettingDef> buildCatalogue()
{
    // An entry's position here is its index in values_, and load() walks the entries in this
    // order.
    std::vector<SettingDef> c;
    auto program = [&](const QString& section, const QString& name, const QString& key, SettingKind kind,
                       QVariant def, QVariant form = {}) {
        // A setting has two defaults: the first serves when the file exists without the key, the
        // form's when the file itself is missing. Without a separate form default, one value
        // serves both.
        c.push_back({name, SettingFile::Program, section, key, kind, def, form.isValid() ? form : def});
    };
    auto library = [&](const QString& section, const QString& name, const QString& key, SettingKind kind,
                       QVariant def) { c.push_back({name, SettingFile::Library, section, key, kind, def, def}); };
    auto option = [&](const QString& name, SettingKind kind, QVariant def, QVariant form = {}) {
        program("Options", name, name, kind, def, form);
    };
    using K = SettingKind;

    // Colours first, as the dialog loads them; the series before the special colours.
    auto colour = [&](const QString& name, unsigned screen) { program("Couleurs", name, name, K::Colour, screen); };
    const unsigned series[4] = {kWhite, kRed, kGreen, kYellow};
    // The sh and si sets differ in the first series alone: white in one, black in the other.
    const unsigned seriesPrint[4] = {kBlack, kRed, kGreen, kYellow};
    const unsigned tools[4] = {kGray, kMaroon, kOlive, kSilver};
    for (int n = 1; n <= 4; ++n) {
        colour(QString("shLigne%1").arg(n), series[n - 1]);
        colour(QString("siLigne%1").arg(n), seriesPrint[n - 1]);
        colour(QString("shOutil%1").arg(n), tools[n - 1]);
        colour(QString("siOutil%1").arg(n), tools[n - 1]);
    }
    // The first colour of a pair goes to the ShapeN setting, the second to the siN setting.
    const QHash<int, std::pair<unsigned, unsigned>> special = {
        {0, {kBlack, kWhite}},   {21, {kWhite, kBlack}},  {22, {kMoneyGreen, kMoneyGreen}},
        {23, {kWhite, kWhite}},  {24, {kRed, kRed}},      {25, {kGreen, kGreen}},
        {26, {kBlue, kBlue}},  {31, {kWhite, kWhite}},  {32, {kWhite, kWhite}},
        {33, {kWhite, kWhite}},  {36, {kYellow, kYellow}}};
    // Numbers 27 to 30, 34 and 35 have no setting; a number absent from the table above starts
    // white.
    for (int n = 0; n <= 36; ++n)
        if (n <= 26 || (n >= 31 && n <= 33) || n == 36)
            colour(QString("Shape%1").arg(n), special.contains(n) ? special[n].first : kWhite);
    // Each number listed here needs an entry in the table: reading a missing key from a const
    // QHash yields a zero pair, which would be black.
    for (int n : {0, 21, 22, 23, 24, 25, 26, 31, 32, 33, 36})
        colour(n == 24 ? QString("Si24") : QString("si%1").arg(n), special[n].second);
    const unsigned zones[7] = {kRed, kGreen, kBlue, kOlive, kAqua, kPurple, kGray};
    for (int n = 1; n <= 7; ++n)
        colour(QString("Zone%1").arg(n), zones[n - 1]);

    // The display check boxes of the colours page: the second reading's defaults are the ones kept.
    option("Sample", K::Flag, true);
    option("DynGlo", K::Flag, true);
    option("BordIso", K::Flag, true);
    option("TextIso", K::Flag, false);

    auto graph = [&](const QString& name, const QString& key, SettingKind kind, QVariant def, QVariant form = {}) {
        program("Graphes", name, key, kind, def, form);
    };
    graph("NoLigne", "Noligne", K::Flag, true);
    graph("LigneMoy", "ligneMoy", K::Flag, false);
    graph("LigneMinMax", "ligneMinMax", K::Flag, false);
    graph("LigneEType", "ligneEType", K::Flag, false);
    graph("sens", "sens", K::Integer, 0);
    graph("FFT_Xmin", "FFT_XMin", K::Text, "0");
    graph("FFT_XMax", "FFT_XMax", K::Text, "3");
    graph("FFT_XAuto", "FFT_XAuto", K::Flag, false);
    graph("FFT_YMin", "FFT_YMin", K::Text, "0");
    graph("FFT_YMax", "FFT_YMax", K::Text, "3");
    graph("FFT_YAuto", "FFT_YAuto", K::Flag, false);
    // The bounds start at "0" when the file lacks the key, but at "1" to "4" when there is no
    // file.
    for (int n = 1; n <= 4; ++n)
        graph(QString("borne%1").arg(n), QString("borne%1").arg(n), K::Text, "0", QString::number(n));
    graph("Histo_XMin", "Histo_XMin", K::Text, "-35");
    graph("Histo_XMax", "Histo_XMax", K::Text, "35");
    graph("Histo_XAuto", "Histo_XAuto", K::Flag, false);
    graph("Histo_YMin", "Histo_YMin", K::Text, "-75");
    graph("Histo_YMax", "Histo_YMax", K::Text, "15");
    graph("Histo_YAuto", "Histo_YAuto", K::Flag, false);
    graph("Histo_Pas", "Histo_Pas", K::Text, "5");

    option("AutoRotate", K::Flag, true);
    option("AutoCenter", K::Flag, false);
    option("VeilleWifi", K::Flag, true);
    option("Verrou", K::Text, "10");
    option("Normes85", K::Flag, true);
    option("Accueil", K::Flag, false);
    option("StatMoy", K::Flag, false); // the makers 2 and 17 average by default: see load()
    option("PrintSorvak", K::Flag, false);
    option("StatTemps", K::Text, "5");
    option("Beep", K::Flag, false);
    option("Preview", K::Flag, true);
    option("PrintDate", K::Flag, false);
    option("FootType", K::Flag, false);
    // Without a file Normal is the chosen resolution; with a file that lacks the keys it is
    // QuadSq.
    option("Normal", K::Flag, false, true);
    option("QuadSq", K::Flag, true, false);
    option("OctCircle", K::Flag, false);
    option("Phase1", K::Text, "20");
    option("Phase2", K::Text, "60");
    option("Phase3", K::Text, "20");
    option("AcqPossible", K::Flag, false);
    program("Video", "cbCompress", "Compress", K::Integer, 4);
    program("Scan", "ListSourcesScan", "SourceIndex", K::Integer, 0);
    option("Link", K::Flag, true);
    program("Options", "cbUserFilter", "UserFilter", K::Flag, false);
    option("SaveDir", K::Text, "data.sav");
    option("SaveFreq", K::Integer, 1);
    option("Port", K::Text, "0");
    option("DureeMsg", K::Text, "4");
    option("ZoomZone", K::Integer, 0);
    for (int n = 1; n <= 13; ++n)
        program("Print", QString("cb%1").arg(n), QString::number(n), K::Flag, false);

    library("Plate", "PlateName", "Name", K::Text, "");
    library("Plate", "rbInterface", "Interface", K::Text, "wifi");
    library("Plate", "MultiplePlate", "Multiple", K::Flag, false);
    library("PlatePosturo", "PortComm", "PortComm", K::Text, "0");
    library("PlatePosturo", "DeltaPoids", "DeltaPoids", K::Integer, 2);
    library("Posturo", "CG_Taille", "CG_Taille", K::Text, "55");
    library("Posturo", "CF_Pied", "CF_Pied", K::Text, "40");
    library("Posturo", "Axe_Pied", "Axe_Pied", K::Text, "23");
    library("Dynamic", "PercentRisk", "PercentRisk", K::Integer, 80);
    library("wifi", "eSleepTime", "sleep_time", K::Integer, 0);
    library("PLATE", "USBFilter", "UsbFilter", K::Integer, 5);
    // Has to follow the UsbFilter entry directly, since back() marks the last one added. write()
    // then skips it, while set() still sends the value to the library.
    c.back().written = false; // the library keeps the threshold it is given
    library("SNX4848S", "cbFiltreGhost", "fGhost", K::Flag, false);
    return c;
}

bool wholeNumber(const QVariant& v, int& out)
{
    // Conversion goes through text, so " 12 " is taken and "12.5" refused. On failure `out` is set
    // to 0, so test the return value first.
    bool ok = false;
    out = v.toString().trimmed().toInt(&ok);
    return ok;
}

QString filePath(SettingFile file) { return file == SettingFile::Program ? SettingsPath() : LibrarySettingsPath(); }

// Integer edits that take a whole number in a range.
struct Range {
    int low, high;
};
// Keys must be lower case because accepted() looks them up by lowered name; a key with capitals
// would not match. Both bounds are allowed values.
const QHash<QString, Range>& ranges()
{
    static const QHash<QString, Range> r = {
        {"phase1", {0, 100}},       {"phase2", {0, 100}},     {"phase3", {0, 100}},    {"savefreq", {1, 10}},
        {"dureemsg", {0, 3600}},    {"port", {0, 255}},       {"usbfilter", {1, 255}}, {"listsourcesscan", {0, 1000}},
        {"zoomzone", {0, 2}},       {"sens", {0, 1}},         {"percentrisk", {10, 90}}};
    return r;
}

// Switches 1, 2 and 25 pick the library's drawing quality; 4 and 3 go with them.
void applyResolution(const QString& button)
{
    // Expects a lowered name; one other than "normal" or "quadsq" takes the last branch.
    LibraryApi& lib = Library();
    if (button == "normal") {
        lib.Config(kSwitchQuality2, 0), lib.Config(kSwitchCellFullSize, 0), lib.Config(kSwitchCellRectangles, 0);
    } else if (button == "quadsq") {
        lib.Config(kSwitchQuality4, 1), lib.Config(kSwitchCellFullSize, 1), lib.Config(kSwitchCellRectangles, 1);
    } else {
        lib.Config(kSwitchQuality8, 1), lib.Config(kSwitchCellFullSize, 1), lib.Config(kSwitchCellRectangles, 0);
    }
}

void applyToLibrary(const QString& name, const QVariant& v)
{
    // Settings not named here are ignored, so set() can call this for any of them. The risk
    // percentage is sent in tens, 80 as 8, and accepted() admits just multiples of 10, so the
    // division loses nothing.
    if (name == "percentrisk")
        Library().SetConfiguration(58, v.toInt() / 10);
    else if (name == "usbfilter")
        Library().SetConfiguration(40, v.toInt());
    else if (name == "textiso")
        Library().Config(kSwitchIsoLabels, v.toBool());
    else if (name == "bordiso")
        Library().Config(kSwitchIsoContour, v.toBool());
    else if (name == "dynglo")
        Library().Config(kSwitchMaxUnderlay, v.toBool());
}

} // namespace

// values_ takes its size from the catalogue before load() runs, because load() assigns by
// position.
Settings::Settings() : values_(catalogue().size()) { load(); }

const std::vector<SettingDef>& Settings::catalogue()
{
    // Built on the first call and unchanged afterwards, so the pointers returned by find() stay
    // valid.
    static const std::vector<SettingDef> c = buildCatalogue();
    return c;
}

const SettingDef* Settings::find(const QString& name)
{
    // The first match wins, so two names differing only in case would hide the later entry.
    for (const SettingDef& d : catalogue())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

int Settings::index(const QString& name) const
{
    const SettingDef* d = find(name);
    // The subtraction works because find() points into this same vector.
    return d ? int(d - catalogue().data()) : -1;
}

void Settings::load()
{
    const IniFile program(SettingsPath()), library(LibrarySettingsPath());
    const bool programExists = program.exists(), libraryExists = library.exists();
    for (std::size_t i = 0; i < catalogue().size(); ++i) {
        const SettingDef& d = catalogue()[i];
        const IniFile& ini = d.file == SettingFile::Program ? program : library;
        QVariant def = d.fileDefault;
        // This default depends on BrandId at the time of loading, so it replaces the catalogue's
        // fixed value.
        if (d.name == "StatMoy")
            def = BrandId == kBrandAutoReport || BrandId == kBrandAveragedStatic;
        // The ghost filter's switch is written for the library and never read back.
        if (!(d.file == SettingFile::Program ? programExists : libraryExists) || d.name == "cbFiltreGhost") {
            // These values come straight from the defaults and do not pass through accepted().
            values_[i] = d.name == "StatMoy" ? def : d.formDefault;
            continue;
        }
        switch (d.kind) {
        case SettingKind::Flag: values_[i] = ini.readBool(d.section, d.key, def.toBool()); break;
        case SettingKind::Integer: values_[i] = ini.readInteger(d.section, d.key, def.toInt()); break;
        case SettingKind::Colour:
            // A missing key keeps the form's colour rather than turning the shape black.
            values_[i] = unsigned(ini.readInteger(d.section, d.key, int(d.formDefault.toUInt()))) & 0xFFFFFFu;
            break;
        case SettingKind::Text: values_[i] = ini.readString(d.section, d.key, def.toString()); break;
        }
        // A stored value goes through the same rule as a typed one ("0" minutes show as "1").
        const QVariant kept = accepted(d, values_[i]);
        // A stored value that is refused gives way to the default: a PercentRisk of 85 is no
        // multiple of 10 and loads as 80.
        values_[i] = kept.isValid() ? kept : QVariant(def);
    }
}

QVariant Settings::value(const QString& name) const
{
    const int i = index(name);
    return i < 0 ? QVariant() : values_[std::size_t(i)];
}

QVariant Settings::accepted(const SettingDef& d, const QVariant& v) const
{
    // An invalid QVariant means refusal. Otherwise the result has the type that suits the
    // setting's kind, possibly adjusted, and the caller must keep this result rather than its own
    // input.
    const QString name = d.name.toLower();
    int n = 0;
    if (d.kind == SettingKind::Flag)
        return v.toBool();
    if (d.kind == SettingKind::Colour) {
        bool ok = false;
        const unsigned c = v.toUInt(&ok);
        return ok && c <= 0xFFFFFFu ? QVariant(c) : QVariant();
    }
    if (name == "cbcompress")
        return wholeNumber(v, n) ? QVariant(n) : QVariant(); // a stored unknown code is passed on
    if (name == "verrou") {
        if (!wholeNumber(v, n) || n < 0)
            return {};
        return QString::number(std::max(n, 1));
    }
    if (name == "stattemps") {
        if (!wholeNumber(v, n) || n < 0)
            return {};
        // Out-of-range values are pulled in rather than refused: 0 becomes 1 and 25 becomes 10,
        // but a negative number is rejected.
        return QString::number(std::clamp(n, 1, 10));
    }
    // 0 is raised to 1, so the catalogue's default of 0 loads as 1 when the library file exists
    // without the key.
    if (name == "esleeptime")
        return wholeNumber(v, n) && n >= 0 ? QVariant(std::max(n, 1)) : QVariant();
    if (const auto r = ranges().find(name); r != ranges().end()) {
        // Ranged settings are refused outside their bounds, not clamped: 11 for SaveFreq leaves
        // the old value in place.
        if (!wholeNumber(v, n) || n < r->low || n > r->high)
            return {};
        if (name == "percentrisk" && n % 10 != 0)
            return {};
        // Rewriting the number drops stray spaces and leading zeros: " 020 " is kept as "20".
        return d.kind == SettingKind::Text ? QVariant(QString::number(n)) : QVariant(n);
    }
    if (d.kind == SettingKind::Integer)
        return wholeNumber(v, n) ? QVariant(n) : QVariant();
    // Band bounds may be emptied; every other edit ignores an empty text.
    const QString text = v.toString();
    // PlateName may be empty because set() clears it when several plates are chosen. Trimming
    // serves the test alone; the text is returned with its spaces.
    if (text.trimmed().isEmpty() && !name.startsWith("borne") && name != "platename")
        return {};
    return text;
}

void Settings::write(const SettingDef& d, const QVariant& v) const
{
    IniFile ini(filePath(d.file));
    // A missing file is not created: the new value then lives in memory until the process ends.
    if (!d.written || !ini.exists())
        return;
    switch (d.kind) {
    case SettingKind::Flag: ini.writeBool(d.section, d.key, v.toBool()); break;
    case SettingKind::Integer: ini.writeInteger(d.section, d.key, v.toInt()); break;
    // Colours are stored as decimal text, so red, 0x0000FF, is written as 255 and load() reads it
    // back as an integer.
    case SettingKind::Colour: ini.writeString(d.section, d.key, QString::number(v.toUInt())); break;
    case SettingKind::Text: ini.writeString(d.section, d.key, v.toString()); break;
    }
}

SettingChange Settings::set(const QString& name, const QVariant& v)
{
    const int i = index(name);
    if (i < 0)
        return SettingChange::Unknown;
    const SettingDef& d = catalogue()[std::size_t(i)];
    QVariant kept = accepted(d, v);
    // Stricter than accepted(), which lets load() keep an unknown stored code: a new choice must
    // be 0, 3 or 4, the codes compressCode() produces.
    if (d.name == "cbCompress" && kept.isValid() && kept.toInt() != 0 && kept.toInt() != 3 && kept.toInt() != 4)
        kept = {};
    const QString lower = d.name.toLower();
    const bool resolution = lower == "normal" || lower == "quadsq" || lower == "octcircle";
    // A resolution button is left only by choosing another.
    if (!kept.isValid() || (resolution && !kept.toBool()))
        return SettingChange::Refused;
    values_[std::size_t(i)] = kept;

    // Changes memory and announces it, with no file write and no call to the library. The name
    // must be in the catalogue, as an index of -1 is not checked here.
    auto setQuietly = [&](const QString& other, const QVariant& value) {
        values_[std::size_t(index(other))] = value;
        emit changed(other);
    };
    if (resolution) {
        // The three resolution buttons are one choice and are written together.
        for (const char* other : {"Normal", "QuadSq", "OctCircle"}) {
            // Exactly the chosen button becomes true and the other two false.
            values_[std::size_t(index(other))] = lower == QString(other).toLower();
            write(*find(other), values_[std::size_t(index(other))]);
        }
        applyResolution(lower);
        // Signals wait until all three values are stored and the library is informed, so a
        // listener that reads the other buttons sees the finished choice.
        for (const char* other : {"Normal", "QuadSq", "OctCircle"})
            emit changed(other);
        return SettingChange::Done;
    }
    write(d, kept);
    // The statistics lines exclude "no line"; the boxes changed this way keep their stored keys.
    if (lower == "noligne" && kept.toBool()) {
        for (const char* line : {"LigneMoy", "LigneMinMax", "LigneEType"})
            setQuietly(line, false);
    } else if ((lower == "lignemoy" || lower == "ligneminmax" || lower == "ligneetype") && kept.toBool()) {
        // Works one way: clearing the last statistics line does not turn NoLigne back on.
        setQuietly("NoLigne", false);
    }
    // Choosing wifi without a plate name fills in a default one. The nested set() writes and
    // announces the name, and goes no deeper because PlateName has no linked settings.
    if (lower == "rbinterface" && kept.toString().compare("wifi", Qt::CaseInsensitive) == 0 &&
        text("PlateName").isEmpty()) {
        set("PlateName", "BXEN15");
        // The code is not a catalogue setting, so it is written directly, and again only to an
        // existing file.
        IniFile ini(LibrarySettingsPath());
        if (ini.exists())
            ini.writeInteger("Plate", "Code", 19);
    }
    // A single plate name does not go with several plates, so it is cleared through set(), which
    // also writes the empty text.
    if (lower == "multipleplate" && kept.toBool() && !text("PlateName").isEmpty())
        set("PlateName", QString());
    applyToLibrary(lower, kept);
    // The setting's own signal comes after those of the settings it changed, so a listener finds
    // the linked values already updated.
    emit changed(d.name);
    return SettingChange::Done;
}

bool Settings::drawsMeasurement(const QString& name)
{
    const SettingDef* d = find(name);
    if (!d)
        return false;
    if (d->kind == SettingKind::Colour)
        return true;
    // The comparison uses the catalogue's spelling from find(), so the caller's letter case does
    // not matter.
    for (const char* shown : {"Sample", "DynGlo", "BordIso", "TextIso", "PercentRisk"})
        if (d->name == shown)
            return true;
    return false;
}

void Settings::giveLibrary() const
{
    // If a file holds more than one button as true, OctCircle wins over QuadSq, and normal is what
    // remains when neither is set.
    applyResolution(flag("OctCircle") ? "octcircle" : flag("QuadSq") ? "quadsq" : "normal");
    // PercentRisk and USBFilter are not sent here; they reach the library through set().
    for (const char* name : {"TextIso", "BordIso", "DynGlo"})
        applyToLibrary(QString(name).toLower(), value(name));
}

std::array<int, 3> Settings::phases() const
{
    std::array<int, 3> p{};
    for (int k = 0; k < 3; ++k) {
        int n = 0;
        // One unreadable or out-of-range phase discards all three, so the caller gets a usable set
        // in any case.
        if (!wholeNumber(value(QString("Phase%1").arg(k + 1)), n) || n < 0 || n > 100)
            return {33, 33, 34};
        p[std::size_t(k)] = n;
    }
    // 20, 60 and 20 are kept; 30, 60 and 20 add up to 110 and give 33, 33 and 34.
    if (p[0] + p[1] + p[2] != 100)
        return {33, 33, 34};
    return p;
}

QString Settings::thirdPhase(const QString& phase1, const QString& phase2)
{
    int a = 0, b = 0;
    if (!wholeNumber(phase1, a) || !wholeNumber(phase2, b))
        return {};
    // 20 and 60 leave "20", whereas 50 and 50 leave 0 and give an empty text, as does an
    // unreadable phase.
    const int rest = 100 - a - b;
    return rest > 0 ? QString::number(rest) : QString();
}

// Items 0, 1 and 2 stand for codes 0, 4 and 3.
int Settings::compressCode(int item) { return item == 0 ? 0 : item == 2 ? 3 : 4; }
// Reverses compressCode() for those codes; an unknown stored code shows as item 1, the same as
// code 4.
int Settings::compressItem(int code) { return code == 0 ? 0 : code == 3 ? 2 : 1; }

Settings& AppSettings()
{
    // The first call loads both files, so the settings paths and BrandId must be settled before
    // it.
    static Settings* settings = new Settings; // lives to the end of the process, like the dialog it backs
    return *settings;
}

} // namespace norv::app
