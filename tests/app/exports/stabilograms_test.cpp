// The stabilogram files for the outside posturology program.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/exports/stabilograms.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "support/testenv.h"

#include <QDate>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Stands in for the curve library with samples the test can predict: X carries the handle and the
// sample number, Y only the negated number, so a swapped axis, slot or sample shows up in the
// values read back.
struct CurveLibrary : norv::test::FakeLibrary {
    QList<int> bases;
    int GraphPost(int handle, int graph, int base, void* x, int bytesX, void* y, int bytesY) override
    {
        // One entry per call, so the list shows both how often curves were fetched and with which
        // base.
        bases << base;
        auto* fx = static_cast<float*>(x);
        auto* fy = static_cast<float*>(y);
        // The sizes come in bytes; divided by 4 they count floats. Quarters are exact in a float,
        // so the test can compare with plain equality.
        for (int i = 0; i < bytesX / 4; ++i)
            fx[i] = float(handle * 1000 + i) / 4.0f;
        for (int i = 0; i < bytesY / 4; ++i)
            fy[i] = -float(i);
        return graph == 0 ? 1 : -1;
    }
};

} // namespace

TEST(Stabilograms, ShownSlotsInOrderAndInterleavedSamples)
{
    norv::test::AppEnv env;
    env.makeDatabase();
    {
        // The inner block destroys the table before its connection is closed below.
        norv::db::Table pat(env.path("DATA"), "Patient");
        ASSERT_TRUE(pat.open() && pat.append());
        pat.setValue("NOM", "DURAND");
        pat.setValue("PRENOM", "Anne");
        pat.setValue("CLASSE", 1);
        pat.setValue("BIRTHDT", QDate(1980, 5, 1));
        ASSERT_TRUE(pat.post());
    }
    norv::db::closeConnection(env.path("DATA"));
    env.write("qoral.ini", "[Main]\nOneShot=0\n");
    env.initDefine();
    TF_Data data;
    CurveLibrary lib;
    ScopedLibrary scoped(lib);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Slot 2 stays out, so the gap shows that sections are numbered by rank: slot 3 becomes
    // Mesure2, while its file keeps the key, 103.
    for (int n : {1, 3}) {
        m.Slots[n].PkPat = data.tPat.asInteger("PK_PAT");
        m.Slots[n].PkMes = 100 + n;
        m.Slots[n].PostHandle = n;
        m.Slots[n].NbImages = 1500;
        m.Slots[n].Frequency = 40;
        m.Slots[n].CondText = "Yeux ouverts\rMousse";
        m.Slots[n].MesNote = "note\r\nsuite";
    }
    const QString folder = env.path("import");
    // A leftover section from an earlier export, which must be gone afterwards.
    norv::test::writeFile(folder + "/Patient.ini", "[Mesure3]\nNomFichier=old.dat\n");

    const QString base = ExportStabilograms(folder, m, data, [](int n) { return n == 1 || n == 3; }, 2);
    EXPECT_EQ(base, "Patient");
    const norv::IniFile ini(folder + "/Patient.ini");
    EXPECT_EQ(ini.readString("Patient", "Nom"), "DURAND");
    EXPECT_EQ(ini.readString("Patient", "Classe"), "A");
    EXPECT_EQ(ini.readString("Mesure1", "NomFichier"), "Patient_101.dat");
    EXPECT_EQ(ini.readString("Mesure2", "NomFichier"), "Patient_103.dat");
    EXPECT_EQ(ini.readString("Mesure2", "Situation"), "Yeux ouverts-Mousse");
    EXPECT_EQ(ini.readString("Mesure2", "Commentaire"), "note suite");
    EXPECT_FALSE(ini.sectionExists("Mesure3"));
    EXPECT_EQ(lib.bases, (QList<int>{2, 2}));

    const QByteArray bytes = norv::test::readFile(folder + "/Patient_103.dat");
    // 1500 images, each an X and a Y of 4 bytes: 1500 * 8 = 12000. The size must hold before the
    // reads at offsets 80 and 84.
    ASSERT_EQ(bytes.size(), 12000);
    EXPECT_EQ(qFromLittleEndian<float>(bytes.constData() + 8 * 10), 3010.0f / 4.0f); // X of sample 10
    EXPECT_EQ(qFromLittleEndian<float>(bytes.constData() + 8 * 10 + 4), -10.0f);      // then its Y
}
