#pragma once
// "Exporter dans Excel": the loaded measurements into a spreadsheet workbook, one sheet per chosen
// content, written as a new .xlsx or appended into a workbook the user picks; the program's one
// spreadsheet service (availability, the file choice, the write in place and opening the result
// with the user's own spreadsheet program). Created once at start-up.
#include "app/exchange/workbook.h"
#include "app/exchange/xlsheets.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace norv::app {

class LibraryApi;
class TMesures;

// The end of a spreadsheet export.
enum class TXLResult { Written, NothingToDo, Cancelled, Failed };

// Runs one export: the workbook (new or chosen), the sheets the caller writes into it, the write
// in place with progress and cancel, then the result opened with the desktop's program. Failures
// are told in French.
class TXLSession {
public:
    // `existing`: append into a workbook the user picks.
    explicit TXLSession(bool existing, QWidget* parent = nullptr);
    ~TXLSession();

    // The file: asked of the user (false when cancelled), or given.
    bool Choose(const QString& suggestedName = {});
    void Use(const QString& path);
    TWorkbook* Book() { return book_.get(); }
    // Steps of the work for the progress window; false when the user cancelled.
    bool Step(const QString& label);
    void SetSteps(int steps);
    // Writes and opens; the result says how it ended (the user was told of a failure).
    TXLResult Finish(bool open = true);
    const QString& Error() const { return error_; }
    const QString& Path() const { return path_; }

    // The dialogs and the desktop, which tests replace.
    inline static std::function<QString(bool existing, const QString& suggested)> AskFile;
    inline static std::function<bool(const QString& program, const QStringList& arguments)> Launch;

private:
    bool existing_;
    bool waitCursor_ = false;
    QWidget* parent_;
    QString path_, error_;
    std::unique_ptr<TWorkbook> book_;
    struct Progress;
    std::unique_ptr<Progress> progress_;
    void restoreCursor();
};

class TfmXLExp : public QDialog {
    Q_OBJECT
public:
    explicit TfmXLExp(QWidget* parent = nullptr);
    ~TfmXLExp() override;

    // The loaded measurements and what the pages lend.
    void Attach(TMesures* mesures) { Mesures = mesures; }
    TMesures* Mesures = nullptr;
    TXLSources Sources;

    // Writing workbooks needs no office program: the check only records that it ran.
    static void CheckExcelAvailable();
    // The pattern of every spreadsheet button: the check when pending, then `open` when available,
    // else the message.
    static void RunWhenAvailable(const std::function<void()>& open);

    // Adapts the boxes to the current measurement's kind.
    void FormShow();
    // Writes the checked sheets; the result of the export.
    TXLResult B_OKClick();
    void SelectAll(bool on);
    int ShowModal();
    // Without a screen, `Driver` acts in the user's place.
    inline static std::function<void(TfmXLExp&)> Driver;

    QCheckBox *cbPat = nullptr, *cbAcq = nullptr, *cbParam = nullptr, *cbFFT = nullptr, *cbCoord = nullptr,
              *cbSensor = nullptr, *cbExist = nullptr;
    std::array<QCheckBox*, 6> cbGraph{};
    QLabel* lGraphs = nullptr;
    QPushButton *B_Select = nullptr, *B_Efface = nullptr, *B_OK = nullptr, *B_Cancel = nullptr;
    TXLSheetNames Names;
    // The data folder where the sensor logs lie, and the patient file (the program's alias when
    // empty).
    QString DataPath, Database;

private:
    bool shown(QCheckBox* box) const;
};

inline TfmXLExp* fmXLExp = nullptr;

} // namespace norv::app
