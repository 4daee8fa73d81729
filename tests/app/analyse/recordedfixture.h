#pragma once
// A practice with a static and a dynamic measurement recorded by the library on the simulated
// radio plate, and the main window started on it with the library answering for real.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/reports/print.h"
#include "app/pages/mesuredisplay.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "library/face/lifecycle.h"
#include "library/link/bxen15.h"
#include "library/link/plate.h"
#include "norvbox.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/paint/paintbox.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QDate>
#include <QDir>
#include <QTime>
#include <QTimer>
#include <gtest/gtest.h>

namespace norv::test {

// The program's calls go to the library itself; only the start and the settings stay played.
struct RealLibrary : FakeLibrary {
    int LoadData(int id) override { return LibraryApi::LoadData(id); }
    int NbImg(int id) override { return LibraryApi::NbImg(id); }
    int GetTime(int id, int image) override { return LibraryApi::GetTime(id, image); }
    int GetFreq(int id) override { return LibraryApi::GetFreq(id); }
    int CalcCpei(int id, int foot) override { return LibraryApi::CalcCpei(id, foot); }
    void InitDraw(int target, int top, int left, int bottom, int right) override
    {
        LibraryApi::InitDraw(target, top, left, bottom, right);
    }
    int Draw(int id, int image, int foot, int view) override { return LibraryApi::Draw(id, image, foot, view); }
    int Size(int id) override { return LibraryApi::Size(id); }
    int Config(int number, int on) override
    {
        FakeLibrary::Config(number, on);
        return LibraryApi::Config(number, on);
    }
    int SetColor(int code, int colour) override { return LibraryApi::SetColor(code, colour); }
    int GetConfiguration(int code) override { return LibraryApi::GetConfiguration(code); }
    int SetConfiguration(int code, int value) override { return LibraryApi::SetConfiguration(code, value); }
    int GetPlateMeasure() override { return LibraryApi::GetPlateMeasure(); }
};

class Recorded : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.makeDatabase();
        folder = env.path("DATA");
        db::Table pat(folder, "Patient");
        ASSERT_TRUE(pat.open() && pat.append() && pat.setValue("NOM", "MARTIN") && pat.setValue("PRENOM", "Paul") &&
                    pat.setValue("SEXE", "M") && pat.setValue("PIED", "Droit") && pat.post());
        db::Table exa(folder, "Examen");
        ASSERT_TRUE(exa.open() && exa.append() && exa.setValue("FK_Pat", 1) &&
                    exa.setValue("DATE_EXA", QDate(2026, 12, 1)) && exa.setValue("Poids", "80") &&
                    exa.setValue("Pointure", "42") && exa.post());
        env.write("NORVBOX.INI", "[PLATE]\nInterface=USB\nNAME=BXEN15\nCODE=15\nSimulator=1\n");
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        ASSERT_TRUE(db::Aliases().add("ZRDATA", folder));
        lib::SetProgramFolder(env.path(""));
        db::closeConnection(folder);
    }
    void TearDown() override
    {
        forms.reset();
        app::F_Print = nullptr;
        print.reset();
        app::F_Data = nullptr;
        data.reset();
        if (started) {
            NBExit();
            // The plate goes before the process ends, while its electronics' links still exist.
            if (link::gPlate)
                link::gPlate->Close();
            link::gPlate.reset();
            link::gBXEN15.reset();
        }
        app::EditionState = 0;
        app::ClearTerminate();
        db::closeConnection(folder);
    }

    // Starts the library on the simulated plate and the main window.
    void start()
    {
        started = true;
        env.initDefine();
        app::InitTheme();
        data = std::make_unique<app::TF_Data>();
        app::F_Data = data.get();
        print = std::make_unique<app::TF_Print>();
        app::F_Print = print.get();
        forms = std::make_unique<app::StartForms>();
        const int init = NBInit(0, app::fmNorvMain->Handle(), "ZRDATA", 3);
        ASSERT_GE(init, 0) << "the simulated plate answers";
        NBInitDraw(box.handle(), 0, 0, 240, 240);
        norv::test::showMainWindow();
        app::fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
        env.boxes.clear();
    }
    // Records a measurement of that kind letter ("S" or "D") and stores its row; its key.
    int record(const char* kind)
    {
        std::uint16_t delay = 0;
        if (kind[0] == 'D')
            NBSetParamAcq(1, 1, 50);
        else // the operator validates the preview
            QTimer::singleShot(600, [] { NBValidate(); });
        if (kind[0] == 'P')
            NBSetParamAcq(2, 2, 10); // a two-second sequence
        const int id = NBCreate(kind[0] == 'D' ? 1 : kind[0] == 'P' ? 2 : 0, 80, &delay, 1, 0);
        EXPECT_GT(id, 0) << kind;
        app::TF_Data& d = *app::F_Data;
        EXPECT_TRUE(d.tMes.append());
        d.tMes.setValue("Type", kind);
        d.tMes.setValue("FK_Exa", d.tExa.asInteger("PK_Exa"));
        d.tMes.setValue("FK_Dat", id);
        d.tMes.setValue("Heure", QTime(10, 0).addSecs(id * 60));
        EXPECT_TRUE(d.tMes.post()) << qPrintable(d.tMes.lastError());
        return d.tMes.asInteger("PK_Mes");
    }
    // Opens a stored measurement on the analysis page, as the load dialog does.
    void open(int key)
    {
        app::TfmNorvMain& w = *app::fmNorvMain;
        ASSERT_TRUE(app::F_Data->tMes.locate("PK_Mes", key));
        w.Mesures->SetCurSlot(1);
        w.Mesures->CurView = app::TfmNorvMain::PageDetail;
        w.ShowAllTabs();
        w.PC_PAGE->SetActivePage(app::TfmNorvMain::PageDetail);
        w.PC_PAGEChange();
        w.MesureDisplay->Load(1);
        QCoreApplication::processEvents();
    }
    // A picture of the main window for the walk-through, beside the test programs.
    void screenshot(const QString& name) const
    {
        const QString dir = QCoreApplication::applicationDirPath() + "/../walk";
        QDir().mkpath(dir);
        app::fmNorvMain->grab().save(dir + "/" + name + ".png");
    }
    app::TMesures& model() const { return *app::fmNorvMain->Mesures; }

    AppEnv env;
    RealLibrary library;
    app::ScopedLibrary scoped{library};
    std::unique_ptr<app::TF_Data> data;
    std::unique_ptr<app::TF_Print> print;
    std::unique_ptr<app::StartForms> forms;
    paint::PaintBox box;
    QString folder;
    bool started = false;
};

} // namespace norv::test
