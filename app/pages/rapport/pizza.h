#pragma once
// The report composer (`fmPizza`) of the "Rapport" page: element thumbnails in palettes by
// measurement kind, dragged onto a page of six cells; photos, a personal note, the report mode,
// templates and the print of the composed report. The page's layout is the model's (`TPrints`).
#include "app/reports/composer.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QMenu;
class QToolButton;

namespace norv::app {

class Report;
class TF_Print;
class TFileDial;
class TGraphSource;
class TMesures;
class TfmChoixMes;
struct ChoixMesEntry;
struct PizzaFacts;

// The drag's payload: the element id as decimal text.
inline constexpr const char* kComposerMime = "application/x-norv-composer-element";

// At most 14 lines in the personal note: what lies past them is dropped.
QString LimitNoteLines(const QString& text, int lines = 14);

// A thumbnail of an element; the left button drags it, the right button asks for its menu.
class TComposerThumb : public QLabel {
    Q_OBJECT
public:
    TComposerThumb(int tag, QWidget* parent = nullptr);
    const int Tag;
    std::function<void(TComposerThumb&)> RightPressed;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Placed on the page, the thumbnail lies over its cells: what is dragged over it goes to the
    // cell beneath, so that a placed element can be moved again onto cells it covers.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool forward(QDropEvent* event);
};

// A cell of the page that takes drops.
class TComposerCell : public QLabel {
    Q_OBJECT
public:
    TComposerCell(int tag, QWidget* parent = nullptr);
    const int Tag;
    std::function<bool(int slot, int id)> Accepts;
    std::function<void(int slot, int id)> Dropped;
    std::function<void(int slot, QPoint global)> MenuAsked;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int idOf(const QMimeData* data) const;
};

// The personal note: Enter is ignored once it holds more than 13 lines, and a paste is cut at 14.
class TPersoNoteMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TPersoNoteMemo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

class TfmPizza : public QWidget {
    Q_OBJECT
public:
    explicit TfmPizza(QWidget* parent = nullptr);
    ~TfmPizza() override;

    // What the composer works with; the page hands them over.
    TMesures* Mesures = nullptr;
    TGraphSource* Graphs = nullptr;
    TF_Print* Print = nullptr;

    // Operations of the page's buttons and of the frame.
    void FormShow();
    void LoadThumbnails();
    void LoadTemplate();
    void SaveTemplate();
    void ClearReport();
    void SetMode(int mode);
    void PrintReport();
    // The composed page of the current measurement written as a PDF and attached to its examination.
    void AttachReport();
    // Whether the page can be attached now.
    bool CanAttachReport() const;

    // Drag and drop, the menus and the note.
    bool CanDrop(int slot, int id);
    void Drop(int slot, int id);
    void PopEffaceClipClick(int id);
    void PopImageClipClick(int slot);
    // A photo from that file into that cell; false when none can be loaded or six are placed.
    bool LoadPhoto(int slot, const QString& fileName);
    void PopEditeClipClick();
    void btCloseNoteClick();

    // The current measurement's kind letter, 0 without one.
    char Kind() const;
    // The report mode's own facts: the note, the boxes and the chosen measurements.
    void AddFacts(PizzaFacts& facts) const;

    std::unique_ptr<TPrints> Prints;
    int Mode = 0;
    std::uint8_t First = 1, Second = 0; // the measurements of mode 2

    // The page.
    QWidget* P_Feuille = nullptr;
    QLabel *imgCab = nullptr, *imgPat = nullptr;
    std::array<QFrame*, kComposerSlots> sh{};
    std::array<TComposerCell*, kComposerSlots> cadre{};
    QWidget* panPerso = nullptr;
    TPersoNoteMemo* MemoNotePerso = nullptr;
    QToolButton* btCloseNote = nullptr;
    QCheckBox* cbStrech = nullptr;

    // Palettes and thumbnails (1..67; 1..6 are the photos `imgPhoto1` .. `imgPhoto6`).
    QWidget *P_Pizza1 = nullptr, *P_Pizza2 = nullptr, *P_Pied_Dyn = nullptr, *P_Pied_Dyn2 = nullptr,
            *P_Res_Unitaire = nullptr, *P_Res_Dyn = nullptr, *P_2_Res = nullptr, *P_Graph_Dyn = nullptr,
            *P_Graph_Post = nullptr, *P_Graph_Dravo = nullptr, *P_Res_Dravo = nullptr;
    QLabel* lGraphes = nullptr;
    std::array<TComposerThumb*, kComposerElements + 1> Im{};
    std::array<QCheckBox*, 19> cbIm{}; // 7..18

    QMenu* PopImRapport = nullptr;
    QMenu* PopCadreRapport = nullptr;
    QAction *PopEffaceClip = nullptr, *PopEditeClip = nullptr;

    // The composer's two hint labels.
    QLabel* lGlisse = nullptr;
    QLabel* lCoche = nullptr;

    // The main window's "Rapport" buttons, which the page makes.
    std::array<QToolButton*, 4> B_Mode{};
    QToolButton *B_Rapport_Print = nullptr, *B_Rapport_PrintDown = nullptr;

    // What the window asks of the user and the printer; tests put their own.
    std::function<QString(TFileDial&)> RunDialog;
    std::function<bool(TfmChoixMes&, const std::array<ChoixMesEntry, 5>&)> Choose;
    std::function<void(Report&)> Deliver;      // preview or print, as the options say
    std::function<void(Report&)> PrintDirect;  // straight to the printer

private:
    void buildPage();
    void buildPalettes(QWidget* host);
    QWidget* homePanel(int id) const;
    void moved(const TclPrint& e);
    void thumbRight(TComposerThumb& t);
    void syncBoxes();
    void renderComposer(int measureSlot);
    void setThumbPicture(int id);
    PrintSlots loaded() const;
    bool chooseMeasures(const PrintSlots& have);
    int popupSlot_ = -1;
    int popupId_ = -1;
};

} // namespace norv::app
