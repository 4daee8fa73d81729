// The message catalogue's texts and the unit texts.
#include "app/core/messages.h"
#include "app/core/messagetexts.h"
#include "app/core/units.h"

#include <gtest/gtest.h>

using namespace norv::app;

TEST(Catalogue, TextsAreExactlyTheFrenchOnes)
{
    const struct {
        int id;
        const char* text;
    } cases[] = {
        {65068, "Erreur DLL NorvBox code : "},
        {65071, "Connexion à la plateforme, patientez "},
        {64817, " par zone"},
        {64820, "Ligne: %d  Colonne: %d"},
        {64823, "Voulez-vous supprimer le fichier \"%s\" ?"},
        {64862, "Fichier de configuration absent"},
        {65053, "Histogramme sectoriel  -  36 secteurs de 10°"},
        {64731, "Tout (*.*)|*.*|Documents Word (*.doc;*.docx)|*.doc;*.docx|Documents Pdf (*.pdf)|*.pdf|JPEG "
                "(*.jpg;*.jpeg)|*.jpg;*.jpeg|Fichiers Bitmap (*.bmp)|*.bmp"},
        {64720, "Format RTF (*.rtf)|*.rtf|Fichier texte (*.txt)|*.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Msg(c.id), QString::fromUtf8(c.text)) << c.id;
    // Identifiers outside the catalogue, reserved ones and the database layer's own have no text.
    for (int id : {64719, 64755, 65056, 65067, 65072})
        EXPECT_TRUE(Msg(id).isEmpty()) << id;
    const auto& all = catalogueTexts();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.id < b.id; }));
    for (const auto& t : all) {
        EXPECT_TRUE((t.id >= 64720 && t.id <= 65055) || (t.id >= 65068 && t.id <= 65071)) << t.id;
        EXPECT_FALSE(Msg(t.id).isEmpty()) << t.id;
    }
}

TEST(Catalogue, LanguagesWithoutTranslationsShowFrench)
{
    EXPECT_FALSE(SetInterfaceLanguage(7));
    EXPECT_EQ(Msg(64926), "Yeux Ouverts");
    SetInterfaceLanguage(12);
}

TEST(Catalogue, FormatFillsPlaceholdersInOrder)
{
    EXPECT_EQ(Format(Msg(65042), {"ZRDATA"}), "Information BDE : alias ZRDATA introuvable !");
    EXPECT_EQ(Format(Msg(64820), {"3", "4"}), "Ligne: 3  Colonne: 4");
    EXPECT_EQ(Format("100%% %s", {}), "100% %s");
}

TEST(Catalogue, UnitTextsForEachSystem)
{
    const struct {
        int pressure;
        int system;
        QStringList texts; // pressure, area, length, small area, speed, weight, height, long length, per length
    } cases[] = {
        {0, 0, {"g/cm²", "cm²", "mm", "mm²", "mm/s", "Kg", "cm", "cm", "1/mm"}},
        {1, 1, {"KPa", "in²", "in", "in²", "in/s", "lb", "ft", "x10in", "1/in"}},
        {2, 2, {"N/cm²", "cm²", "mm", "mm²", "mm/s", "lb", "in", "cm", "1/mm"}},
        {7, 3, {"g/cm²", "", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        FillUnitTexts(c.pressure, c.system);
        EXPECT_EQ((QStringList{UnitPressure, UnitArea, UnitLength, UnitSmallArea, UnitSpeed, UnitWeight, UnitHeight,
                               UnitLongLength, UnitPerLength}),
                  c.texts);
    }
    LoadSlotLabels();
    EXPECT_EQ(SlotLabels[1], "T1");
    EXPECT_EQ(SlotLabels[4], "T4");
}
