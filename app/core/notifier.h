#pragma once
// What changed in the program, told once to whoever listens. The one who makes a change emits it;
// pages, tool windows and dialogs connect to what concerns them themselves, so that no one keeps a
// list of who must be told.
#include <QObject>
#include <QString>

#include "app/core/analysiscontrols.h"

namespace norv::app {

class TNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The data module stands on another patient, or the current one was saved or deleted.
    void patientChanged();
    void examinationChanged();
    // A new measurement row was stored (its key and its recording).
    void measurementStored(int pkMes, int recording);
    // A measurement was loaded into or unloaded from the slots.
    void slotsChanged();
    // The units of weight and height shown changed.
    void unitsChanged(const QString& weight, const QString& height);
    // A reference list editor changed its list (a `RefKind`: professions, correspondents,
    // pathologies): the pages fill their pick lists again.
    void referencesChanged(int kind);
    // Someone asks the frame to show a page (a `PageIndex`), or every main tab again.
    void showPage(int page);
    void showAllPages();
    // The plate test of the acquisition page is asked for from elsewhere (the home page).
    void plateTestAsked();

    // The record and acquisition commands' roads to the frame and to other pages.
    // The row the measurement table stands on is loaded into the slots (`count`: the pending
    // measurements of a coupled series), as the frame's measurement display does.
    void loadCurrentMesureAsked(int count);
    // The page control shows a page (a `PageIndex`) without entering it: the command goes on there.
    void selectPageAsked(int page);
    // A patient was just added: the examination page starts the patient's first examination.
    void newExaminationAsked();
    // A command needs an examination of today for the current patient: the examination page makes one.
    void examForTodayAsked();
    // The acquisition page starts a new acquisition, as its New button does.
    void acquisitionNewAsked();
    // An acquisition or the plate test began (true) or ended: the frame's menus are off meanwhile.
    void acquisitionRunning(bool running);
    // The plate is in use (true) or free again: the radio electronics' sleep waits meanwhile.
    void plateBusy(bool busy);
    // The frame lays its pages out again for its size.
    void resizeAsked();
    // The controls that follow the current measurement are set again.
    void measurementControlsAsked();
    // The plate answered as incompatible: every plate test is off.
    void plateIncompatible();
    // The clinical sheet's vocabulary of a row type (1 to 11) was edited.
    void clinicalSheetEdited(int type);

    // A page's command starts or stops the image animation; a modal window holds it meanwhile and
    // lets it go on as it was.
    void animationAsked(bool on);
    void animationHeld(bool held);
    // A view-mode button of another page (its mode as the analysis page's buttons carry it): the
    // current slot is shown in that mode.
    void viewModeAsked(int tag);
    // The active page's tool panel repaints (after a modal window).
    void redrawAsked();
    // The current measurement is shown again (title, analysis controls).
    void showCurrentMesure();
    // The measurement display's steps, in this order: a recording was loaded into the current
    // slot (its kind letter); the current slot is shown with the page `view` current; the
    // measurement-dependent controls were computed for it.
    void mesureLoaded(char kind);
    void mesureShown(int view);
    void analysisControlsChanged(const norv::app::AnalysisControls& controls);
    // A page's load button: the load dialog opens.
    void loadAsked();
    // The load dialog chose something: the measurement shown is put away (its picture saved when
    // due, the iso window hidden); then, once loaded, the analysis drawing's zoom goes back.
    void mesureLeaving();
    void loadDone();
    // The load dialog deletes a record (2 patient, 3 examination, 4 measurement), and gives the
    // gait line and phase switches back to the analysis page's boxes after its preview.
    void recordDeleteAsked(int tag);
    void switchesRestoreAsked();
    // A static measurement was just recorded with the scan option: the scanner window scans it.
    void scanAfterRecordingAsked();

    // The current examination's measurement rows changed outside the acquisition page (a walk
    // turned into a dynamic measurement).
    void mesuresChanged();
    // An appointment was created, changed, moved or deleted: the home page lists today's again.
    void appointmentsChanged();
    // An acquisition filmed by the camera was stored: its films and offsets go to the new row.
    void recordedVideosToStore();
};

} // namespace norv::app
