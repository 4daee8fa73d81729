// The files handed to the outside posturology program: the description of the patient, the
// practitioner and each shown measurement, and the samples of each, as that program reads them.
#include "app/exchange/stabilograms.h"
#include "platform/ini/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace norv;
using namespace norv::app;

TEST(Stabilograms, DescriptionAndSamplesForTheOutsideProgram)
{
    QTemporaryDir dir;
    {
        // What an earlier export left: a third measurement that is no longer shown.
        IniFile old(dir.filePath("Patient.ini"));
        old.writeString("Mesure3", "Date", "old");
    }
    StabiloPatient p{"DUPONT", "Jean", "3 rue Haute", "75001", "Paris", "175", "42", 1, QDate(1980, 5, 17)};
    StabiloPractice c{"Cabinet", "1 rue\r\nBasse", "0102"};
    StabiloMesure a{"12/01/2026", "10:00", "Yeux Ouverts\rMousse", "note\r\nfin", 40, 25600, 301, {}, {}};
    for (int i = 0; i < 1500; ++i) {
        a.x << float(i);
        a.y << float(-i);
    }
    StabiloMesure b{"12/01/2026", "10:05", "", "", 40, 10000, 302, {1.5f}, {2.5f}};
    EXPECT_EQ(WriteStabilograms(dir.path(), p, c, {a, b}, "dd/MM/yyyy"), "Patient");
    IniFile ini(dir.filePath("Patient.ini"));
    EXPECT_EQ(ini.readString("Patient", "Adresse"), "3 rue Haute 75001 Paris");
    EXPECT_EQ(ini.readString("Patient", "Classe"), "A");
    EXPECT_EQ(ini.readString("Patient", "DateNaissance"), "17/05/1980");
    EXPECT_EQ(ini.readString("Praticien", "Adresse"), "1 rue Basse");
    EXPECT_EQ(ini.readString("Mesure1", "Situation"), "Yeux Ouverts-Mousse");
    EXPECT_EQ(ini.readString("Mesure1", "Commentaire"), "note fin");
    EXPECT_EQ(ini.readString("Mesure1", "Duree"), "25600");
    EXPECT_EQ(ini.readString("Mesure2", "NomFichier"), "Patient_302.dat");
    EXPECT_FALSE(ini.sectionExists("Mesure3"));
    QFile f(dir.filePath("Patient_301.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 12000);
    EXPECT_EQ(qFromLittleEndian<float>(bytes.constData() + 8 * 7), 7.0f);
    EXPECT_EQ(qFromLittleEndian<float>(bytes.constData() + 8 * 7 + 4), -7.0f);
    // A folder that cannot be written gives no base name, so the program is not started.
    EXPECT_EQ(WriteStabilograms(dir.filePath("missing"), p, c, {b}, "dd/MM/yyyy"), "");
}
