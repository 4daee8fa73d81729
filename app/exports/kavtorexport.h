#pragma once
// The folder export for other software: the current measurement, patient and examination written
// into a folder tree that another program watches, as "exportcfg.xml" in the program folder says.
#include "app/exports/exportcfg.h"

#include <QImage>
#include <QString>
#include <functional>

namespace norv::app {

class TF_Data;
class TMesures;

// The current patient and examination rows, as the export writes them.
struct KavtorRecord {
    int pkPat = 0, pkExa = 0;
    QString flag1, nom, prenom, birth, sexe, poids, taille, pointure, adresse, cp, ville, note;
    QString examDate, intitule, examNote;
};
KavtorRecord KavtorRecordFrom(TF_Data& data);

// Fills `slot` with a dynamic recording just stored, taken at `mesTime`, as loading it would for
// the export (images, rate, the pressure view of the left foot), and makes it the current slot.
void SetExportedDynamic(TMesures& mesures, int slot, int recording, const QString& mesTime);

class TKavtorExport {
public:
    TKavtorExport(TMesures& mesures, KavtorRecord record);

    int ExportStatic();
    int ExportDynamic();
    int ExportTrack();
    int ExportTypeP() { return 0; }

    // Where the files go: the link folder, or the program's "link" folder when it is missing.
    QString DestRoot;
    // The 3D picture of a foot (0 the plate); the 3D view by default.
    std::function<QImage(int foot)> Picture3D;
    // The wait between the left and the right video of a dynamic export, in milliseconds.
    int VideoPauseMs = 2000;
    // The files written by the last export, for the caller.
    QStringList Written;

    // Deletes the files under `folder`, its sub-folders' too; folders and links stay. Refuses an
    // empty, relative or root folder.
    static bool EmptyFolder(const QString& folder);
    // Sends `msg` to every outside program window whose name holds `application` in any case;
    // true when one got it.
    static bool NotifyApplication(const QString& application, int msg);

private:
    enum class Kind { Static, Dynamic, Track };
    int run(Kind kind);
    void MakeSubFolder(const QString& fileStruct);
    bool WritePatientIni(const QString& fileName);
    bool Save3DPicture(int foot, const QString& fileName);
    bool SaveVideo(int foot, const QString& fileName);
    void produce(Kind kind, const ExportItem& item, const QString& time);
    QString base() const { return DestRoot + SubDir + "/"; }
    void note(bool ok, const QString& file);

    TMesures& mesures_;
    KavtorRecord record_;
    QString SubDir;
    int lastResult_ = 0;
};

} // namespace norv::app
