#pragma once
// The program started through the real library on a folder seeded for a simulated plate, as the
// practitioner finds it after a first start, and stopped again.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/seed.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "library/face/lifecycle.h"
#include "library/link/plate.h"
#include "norvbox.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

namespace norv::test {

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
        if (variant)
            ASSERT_EQ(app::EditionState, *variant);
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

    // A patient and an examination of today, both of 58 kg.
    void AddPatientAndExamination()
    {
        app::TF_Data& d = *app::F_Data;
        ASSERT_TRUE(d.tPat.append() && d.tPat.setValue("NOM", "LEROY") && d.tPat.setValue("POIDS", "58") &&
                    d.tPat.post());
        ASSERT_TRUE(d.tExa.append() && d.tExa.setValue("DATE_EXA", QDate::currentDate()) &&
                    d.tExa.setValue("Poids", "58") && d.tExa.post());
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
