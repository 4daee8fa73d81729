#pragma once
// The program started through the real library on a folder seeded for a simulated plate, as the
// practitioner finds it after a first start, and stopped again.
#include "appenv.h"

#include "app/core/acqcontroller.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/seed.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/dialogs/typeform.h"
#include "app/widgets/pagecontrol.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "library/face/lifecycle.h"
#include "library/link/plate.h"
#include "norvbox.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

namespace norv::test {

// The operator who agrees to every question and acknowledges every message of a recording's road.
inline int YesOrOk(const norv::ui::Box& box)
{
    return box.buttons == norv::ui::Buttons::YesNo || box.buttons == norv::ui::Buttons::YesNoCancel ? int(norv::ui::Yes)
                                                                                                      : int(norv::ui::Ok);
}

// The operator at the acquisition page, who validates the live preview once the run is under way
// and "Valider" can be pressed, after looking at it for a moment (a fixed delay can fire before the
// plate runs on a busy machine: the click is lost and the stance waits for good). `seen` runs once,
// just before the click. A run still going after `limitMs` is cancelled, so that a lost step fails
// the test rather than hanging it.
class PreviewValidator {
public:
    PreviewValidator(app::TAcquisitionPage& page, app::TAcqController& run, std::function<void()> seen = {},
                     int limitMs = 300000)
    {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this, &page, &run, seen = std::move(seen)] {
            if (!run.Running() || !page.B_Mes_Ok->isEnabled()) {
                shown_.invalidate();
                return;
            }
            if (!shown_.isValid())
                shown_.start();
            if (shown_.elapsed() < kLookMs)
                return;
            poll_.stop();
            if (seen)
                seen();
            page.B_Mes_Ok->click();
        });
        poll_.start();
        limit_.setSingleShot(true);
        QObject::connect(&limit_, &QTimer::timeout, [&run] { run.Cancel(); });
        limit_.start(limitMs);
    }

private:
    static constexpr int kLookMs = 600;
    QTimer poll_;
    QTimer limit_;
    QElapsedTimer shown_;
};

class SimulatedProgram {
public:
    explicit SimulatedProgram(AppEnv& env) : env_(env) {}
    ~SimulatedProgram() { Stop(); }
    SimulatedProgram(const SimulatedProgram&) = delete;
    SimulatedProgram& operator=(const SimulatedProgram&) = delete;

    // Seeds the folder for `plate` (in product `variant` when given), lets `tune` change the seeded
    // files, and starts the program with its main window shown and the plate found. Call it under
    // ASSERT_NO_FATAL_FAILURE.
    void Start(const char* plate, std::optional<int> variant = std::nullopt, const std::function<void()>& tune = {})
    {
        QString error;
        ASSERT_TRUE(app::SeedDataFolder(env_.dir(), plate, &error)) << error.toStdString();
        QByteArray host = "[Main]\nOneShot=0\nLanguage=12\nCreateAlias=1\n";
        if (variant)
            host += "[Edition]\nVariant=" + QByteArray::number(*variant) + "\n";
        env_.write("qoral.INI", host);
        if (tune)
            tune();
        lib::SetProgramFolder(env_.dir());
        env_.initDefine();
        if (variant) {
            ASSERT_EQ(app::EditionState, *variant);
        }
        app::InitTheme();
        scoped_ = std::make_unique<app::ScopedLibrary>(real_);
        data_ = std::make_unique<app::TF_Data>();
        app::F_Data = data_.get();
        forms_ = std::make_unique<app::StartForms>();
        started_ = true;
        ASSERT_TRUE(app::StartupOk);
        app::fmNorvMain->resize(1280, 900);
        showMainWindow();
        ASSERT_TRUE(app::AcqEnabled) << env_.boxes.join('|').toStdString();
    }

    // Start with a simulated posturology platform beside the plate, for coupled runs.
    void StartCoupled()
    {
        Start("BXEN15", std::nullopt, [this] {
            IniFile ini(env_.path("NORVBOX.INI"));
            ini.writeString("PlatePosturo", "Simulator", "1");
            ini.writeString("PlatePosturo", "TypePlate", "2");
        });
    }

    // Records a coupled run of 8 s at 20 Hz, validated as the operator would, and loads it into
    // `slot` as LEROY's measurement of `mesTime`. Call it under ASSERT_NO_FATAL_FAILURE.
    void RecordCouplingInto(int slot, const char* mesTime)
    {
        QTimer::singleShot(400, [] { NBValidate(); });
        const int id = NBCreateCouplage(8000, 20, "P1", "01", 1, 42, 175, 70.0f, 0);
        ASSERT_GT(id, 0) << env_.boxes.join('|').toStdString();
        db::Table data(env_.path("DATA"), "Data");
        ASSERT_TRUE(data.open() && data.locate("ID_Acq", id));
        app::MesureRow row;
        row.type = "C";
        row.vp = data.asInteger("VP");
        row.situation = "01";
        row.patName = "LEROY";
        row.examDate = QDate::currentDate().toString("dd/MM/yyyy");
        row.mesTime = mesTime;
        row.completeHeight = [] { return true; };
        ASSERT_EQ(app::fmNorvMain->Mesures->LoadMesure(slot, id, row), app::TMesures::Loaded)
            << env_.boxes.join('|').toStdString();
    }

    // A patient and an examination of today, both of 58 kg.
    void AddPatientAndExamination()
    {
        app::TF_Data& d = *app::F_Data;
        ASSERT_TRUE(d.tPat.append() && d.tPat.setValue("NOM", "LEROY") && d.tPat.setValue("POIDS", "58") &&
                    d.tPat.post());
        ASSERT_TRUE(d.tExa.append() && d.tExa.setValue("DATE_EXA", QDate::currentDate()) &&
                    d.tExa.setValue("Poids", "58") && d.tExa.post());
    }

    // Records one measurement of the kind of that button of the kind dialog from the acquisition
    // page's buttons, into slot 1. Call it under ASSERT_NO_FATAL_FAILURE.
    static void Record(QPushButton* kind)
    {
        app::TAcquisitionPage& page = *app::fmNorvMain->TS_Mesure;
        app::fmNorvMain->PC_PAGE->SetActivePage(app::TfmNorvMain::PageMesure);
        app::fmNorvMain->PC_PAGEChange();
        // A radio plate is asked whether it answers before the kind dialog shows: the operator
        // chooses once it is there, then validates the preview.
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            if (!app::fmType->isVisible())
                return;
            chooser.stop();
            kind->click();
        });
        chooser.start(20);
        app::TAcqController& run = *page.Commands()->Acq;
        PreviewValidator validator(page, run);
        page.B_Mes_New->click();
        const QDeadlineTimer deadline(60000);
        while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(run.Running());
        ASSERT_GT(app::fmNorvMain->Mesures->Slots[1].Handle, 0);
    }

    void Stop()
    {
        if (!started_)
            return;
        started_ = false;
        forms_.reset();
        app::F_Data = nullptr;
        data_.reset();
        NBExit();
        if (link::gPlate)
            link::gPlate->Close();
        scoped_.reset();
        app::EditionState = 0;
        app::ClearTerminate();
    }

private:
    AppEnv& env_;
    app::LibraryApi real_;
    std::unique_ptr<app::ScopedLibrary> scoped_;
    std::unique_ptr<app::TF_Data> data_;
    std::unique_ptr<app::StartForms> forms_;
    bool started_ = false;
};

} // namespace norv::test
