#pragma once
// What changed in the program, told once to whoever listens. The one who makes a change emits it;
// pages, tool windows and dialogs connect to what concerns them themselves, so that no one keeps a
// list of who must be told.
#include <QObject>
#include <QString>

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
    // A reference list (professions, doctors, types, norms) was edited.
    void referencesChanged();
    // Someone asks the frame to show a page (a `PageIndex`), or every main tab again.
    void showPage(int page);
    void showAllPages();
    // The plate test of the acquisition page is asked for from elsewhere (the home page).
    void plateTestAsked();
    // A page's command starts or stops the image animation; a modal window holds it meanwhile and
    // lets it go on as it was.
    void animationAsked(bool on);
    void animationHeld(bool held);
    // The active page's tool panel repaints (after a modal window).
    void redrawAsked();
    // The current measurement is shown again (title, analysis controls), or the measurement rows
    // chosen are loaded into the slots (`count`: how many of the pending list).
    void showCurrentMesure();
    void loadCurrentMesure(int count);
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
};

} // namespace norv::app
