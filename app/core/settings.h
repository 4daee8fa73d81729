#pragma once
// The practitioner's live settings: one store for the process, read from the settings files once
// and written back key by key the moment a value changes. The settings dialog is a view of it; the
// pages read it when they need a value and follow its change signal.
#include <QObject>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace norv::app {

enum class SettingFile { Program, Library };
enum class SettingKind { Flag, Text, Integer, Colour };

// One setting: the name of its control (the name readers ask for), where it is kept, its default
// when the key is missing, and its value when the file itself is missing.
struct SettingDef {
    QString name;
    SettingFile file;
    QString section;
    QString key;
    SettingKind kind;
    QVariant fileDefault;
    QVariant formDefault;
    bool written = true; // false: read from the file, kept by its owner
};

// Why a change was refused; the value then stays as it was.
enum class SettingChange { Done, Unknown, Refused };

class Settings : public QObject {
    Q_OBJECT
public:
    Settings();

    // Every setting in the order the dialog loads them.
    static const std::vector<SettingDef>& catalogue();
    static const SettingDef* find(const QString& name);

    // Reads every setting: from the files that exist, else the form's values.
    void load();

    // Values by name (names compare without regard to case); an unknown name gives an empty value.
    QVariant value(const QString& name) const;
    bool flag(const QString& name) const { return value(name).toBool(); }
    QString text(const QString& name) const { return value(name).toString(); }
    int integer(const QString& name) const { return value(name).toInt(); }
    unsigned colour(const QString& name) const { return value(name).toUInt(); }

    // A change made by the user: the setting's rule decides the value kept, the file takes it (when
    // the file exists) and `changed` is emitted. Rules that turn one text into another ("0" minutes
    // into "1") report Done with the value they kept.
    SettingChange set(const QString& name, const QVariant& value);

    // Whether a change of this setting changes how a measurement is drawn: the colours and the
    // display switches of the colours page, and the risk threshold.
    static bool drawsMeasurement(const QString& name);

    // Gives the library the display switches of the resolution and of the iso drawing.
    void giveLibrary() const;

    // The step phases to give the library: each 0 to 100 and summing to 100, else 33, 33, 34.
    std::array<int, 3> phases() const;
    // The third phase that the first two leave, or empty when they leave none.
    static QString thirdPhase(const QString& phase1, const QString& phase2);
    // Idle-lock ticks of the `Verrou` minutes.
    int idleLockTicks() const { return integer("Verrou") * 60; }
    // The compression code of `cbCompress` and back.
    static int compressCode(int item);
    static int compressItem(int code);

signals:
    void changed(const QString& name);

private:
    int index(const QString& name) const;
    QVariant accepted(const SettingDef& def, const QVariant& value) const;
    void write(const SettingDef& def, const QVariant& value) const;

    std::vector<QVariant> values_;
};

// The process's settings.
Settings& AppSettings();

} // namespace norv::app
