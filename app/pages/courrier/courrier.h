#pragma once
// The letter editor ("Courrier"): a rich text about the current patient, with merge fields from the
// patient, examination, prescriber and practice, footprint pictures of the current measurement and
// pictures from files, saved as RTF into the letters' folder and registered as the patient's
// document, reopened, used as templates and printed. The letter being edited keeps its own file.
#include <QImage>
#include <QWidget>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QStatusBar;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace norv::app {

class ReportLibrary;
class TFileDial;
class TMesures;

class TfmCourrier : public QWidget {
    Q_OBJECT
public:
    explicit TfmCourrier(QWidget* parent = nullptr);
    ~TfmCourrier() override;

    // Whether the page may be left: a modified letter is offered for saving first.
    bool CanLeave();
    // Shows the footprint trees that fit the current measurement.
    void UpdateImageTrees();
    // Puts the focus in the letter's text.
    void FocusText();

    // Inserts the file at the caret (after emptying the editor when `clear`) and gives the text the
    // ruler's indents; false, with the letter unchanged, when the file cannot be read.
    bool LoadLetter(const QString& fileName, bool clear);
    void InsertMergeField(int code);
    void InsertLetterhead();
    // Inserts the picture at the caret within that size, its shape kept.
    void InsertScaledPicture(const QImage& picture, int maxWidth, int maxHeight);
    // Inserts the footprint element (composer id) of the current measurement.
    void InsertFootprint(int elementId);
    void SetModified(bool modified);
    bool Modified() const;
    void ShowCaretPosition();

    // The buttons' commands.
    void B_Lettre_LoadClick();
    void B_Lettre_SaveClick();
    void B_Lettre_RAZClick();
    void B_Save_DocClick();
    void B_Lettre_RechercheClick();
    void B_Lettre_PrintClick();
    void B_ImageClick();
    void B_Lettre_FontClick();
    void B_Lettre_ColorClick();
    void SelectionChange();

    // The file of the letter being edited; empty for a new letter.
    QString LetterPath() const { return letterPath_; }

    // The loaded measurements, for the footprint trees and pictures; none in a test without them.
    TMesures* Mesures = nullptr;
    // Draws the footprints; the report module's unless replaced.
    ReportLibrary* Library = nullptr;
    // Runs a file dialog; the dialog itself unless replaced (tests answer with a path).
    std::function<QString(TFileDial&)> ChooseFile;

    QTextEdit* Editor = nullptr;
    QWidget* P_Lettre = nullptr;
    QWidget* Ruler = nullptr;
    QLabel* FirstInd = nullptr;
    QLabel* LeftInd = nullptr;
    QLabel* RightInd = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanel[3] = {};
    QCheckBox* ImgSize = nullptr;
    QTreeWidget* TVCommun = nullptr;
    QTreeWidget* TVEmpreintes = nullptr;
    QTreeWidget* TVEmpreintesDyn = nullptr;
    QWidget* P_Stat = nullptr;
    QFrame* ShapeColor = nullptr;
    QToolButton* B_Lettre_Load = nullptr;
    QToolButton* B_Lettre_Save = nullptr;
    QToolButton* B_Lettre_RAZ = nullptr;
    QToolButton* B_Save_Doc = nullptr;
    QToolButton* B_Lettre_Recherche = nullptr;
    QToolButton* B_Lettre_Print = nullptr;
    QToolButton* B_Image = nullptr;
    QToolButton* B_Lettre_Font = nullptr;
    QToolButton* B_Lettre_Bold = nullptr;
    QToolButton* B_Lettre_Italic = nullptr;
    QToolButton* B_Lettre_Underline = nullptr;
    QToolButton* B_Lettre_Color = nullptr;
    QToolButton* B_Lettre_AlignLeft = nullptr;
    QToolButton* B_Lettre_AlignCenter = nullptr;
    QToolButton* B_Lettre_AlignRight = nullptr;
    QToolButton* B_Lettre_Bullets = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar(QWidget* bar);
    void buildTrees(QWidget* side);
    QString runDialog(TFileDial& dialog);
    // Writes the whole text (RTF, or plain text for ".txt"); false when the file cannot be written.
    bool writeLetter(const QString& fileName);
    void saveLetterTo(const QString& fileName);
    void applyRulerToText(bool wholeText);
    void rulerReleased(QLabel* item);
    void treeDoubleClicked(QTreeWidgetItem* item);
    void formatChanged();
    void readSettings();
    void writeSettings() const;

    QString letterPath_;
    bool updating_ = false;
    int dragOffset_ = 0;
    bool dragging_ = false;
    int firstIndent_ = 0, leftIndent_ = 0, rightIndent_ = 0; // points
    int pictureCount_ = 0;
};

} // namespace norv::app
