#pragma once
// The main window's exports for coupled programs that go through the export services: the folder
// layout for other software, the exchange archives of the link folder, and the exports after a
// new measurement.
#include <QDate>
#include <QString>

namespace norv::app {

class TF_Data;
class TGraphSource;
class TMesures;

// The folder layout's code of an acquisition kind (the multi-step kind 10 becomes 5 in the walkway
// variant, else 1) and of a slot's kind letter (-1: nothing to export).
int KavtorKindOfRun(int acqKind, int editionState);
int KavtorKindOfSlot(char kind);

// The folder export of the current slot by code (0 static, 1 dynamic, 2 posturology, 5 walkway),
// with the waiting window shown meanwhile.
void ExportKavtorLayout(int kind, TMesures& mesures, TF_Data& data);

// What runs after a new measurement is stored: brand 7's complete export, then the folder layout
// when "exportcfg.xml" is in the program folder. `graphs`: the graphs page's form, for the forces graph.
void ExportsAfterRun(int acqKind, TMesures& mesures, TF_Data& data, TGraphSource* graphs);

// The current examination as an archive in the program's link folder, after the practice's
// identity is added to its note; the archive's path, empty when none was written (said with
// message 64939).
QString ExportExamToLink(TF_Data& data);

// The archives asked by a coupled program: each examination of the patient on that day into the
// link folder; the number written.
int ExportExamsOfDay(int pkPat, const QDate& day, TF_Data& data);
// The archives left in the link folder by a coupled program, imported and deleted.
void ImportLinkArchives(TF_Data& data);

} // namespace norv::app
