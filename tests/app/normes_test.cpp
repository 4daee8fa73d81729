// The norms lookup over a practice database's norms table.
#include "appenv.h"

#include "app/core/normes.h"
#include "app/core/settings.h"
#include "app/core/mesures.h"
#include "platform/db/table.h"

#include <gtest/gtest.h>

using namespace norv;
using namespace norv::app;

namespace {

struct Normes : ::testing::Test {
    test::AppEnv env;
    std::unique_ptr<db::Table> table;
    TMesures model{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TNormes normes;
    int base = 3;
    int adultClosed = 0, own = 0;

    void SetUp() override
    {
        env.write("qoral.ini", "[Options]\nNormes85=1\n");
        env.makeDatabase();
        env.initDefine();
        AppSettings().load();
        table = std::make_unique<db::Table>(env.path("DATA"), "Norme");
        ASSERT_TRUE(table->open()) << qPrintable(table->lastError());
        add("N85-A-YO", 1, 2);
        adultClosed = add("n85-a-yf", 10, 20);
        own = add("Cabinet", 0, 0); // XMoy bounds both 0: any value passes
        normes.Model = &model;
        normes.Table = table.get();
        normes.BaseAna = [this] { return base; };
        // Slot 1: adult, eyes closed, 5 Hz, no norm of its own.
        model.Slots[1].Frequency = 5;
        model.Slots[1].TypePatient = 1;
        model.Slots[1].EyesClosed = 1;
        model.Slots[1].CondText = "Yeux Fermés";
    }
    int add(const QString& name, double low, double high)
    {
        EXPECT_TRUE(table->append());
        table->setValue("NOM", name);
        table->setValue("XMoy_Min", low);
        table->setValue("XMoy_Max", high);
        table->setValue("XMoy_Moy", (low + high) / 2);
        table->setValue("AN02Y_Min", 1.5);
        table->setValue("AN02Y_Max", 0);
        EXPECT_TRUE(table->post()) << qPrintable(table->lastError());
        return table->value("PK_NORME").toInt();
    }
};

} // namespace

TEST_F(Normes, TheDefault85NormsAndWhenTheyApply)
{
    EXPECT_NE(adultClosed, 0);
    EXPECT_EQ(normes.NormeId(1), adultClosed); // names compare without regard to case
    EXPECT_EQ(normes.NormText(1, 5), "(10.00 > 15.00 < 20.00)");
    base = 2; // another analysis base: no 85 norm
    EXPECT_EQ(normes.NormeId(1), 0);
    base = 3;
    model.Slots[1].NormKey = adultClosed; // its own key, an 85 norm, still needs the polygon base
    base = 1;
    EXPECT_EQ(normes.NormeId(1), 0);
    base = 3;
    model.Slots[1].NormKey = 0;

    struct Case {
        const char* what;
        int frequency;
        const char* cond;
        bool normes85;
    };
    const Case none[] = {{"100 Hz", 100, "Yeux Fermés", true},
                         {"another condition", 5, "Mousse", true},
                         {"85 norms off", 5, "Yeux Fermés", false}};
    for (const Case& c : none) {
        SCOPED_TRACE(c.what);
        model.Slots[1].Frequency = std::int16_t(c.frequency);
        model.Slots[1].CondText = c.cond;
        AppSettings().set("Normes85", c.normes85);
        EXPECT_EQ(normes.NormeId(1), 0);
        EXPECT_TRUE(normes.InNorm(1, 5, 1e6f));
        EXPECT_EQ(normes.NormText(1, 5), "");
    }
    AppSettings().set("Normes85", true);
    model.Slots[1].Frequency = 5;
    model.Slots[1].CondText = "Yeux Ouverts";
    model.Slots[1].TypePatient = 0; // a child: no such norm in the table
    EXPECT_EQ(normes.NormeId(1), 0);
}

TEST_F(Normes, BoundsOfAParameter)
{
    struct Case {
        int parameter;
        float value;
        bool in;
    };
    const Case cases[] = {{5, 10.0f, true}, {5, 20.0f, true}, {5, 9.99f, false}, {5, 20.01f, false},
                          {9, 0.0f, false}, {9, 1.5f, false}, // a minimum above a maximum of 0: nothing passes
                          {0, -7.0f, true},                  // both 0: every value
                          {12, -7.0f, true}};                // no such parameter
    for (const Case& c : cases)
        EXPECT_EQ(normes.InNorm(1, c.parameter, c.value), c.in) << c.parameter << " " << c.value;
    EXPECT_EQ(normes.NormText(1, 0), "");
    EXPECT_EQ(normes.NormText(1, 12), "");
    EXPECT_EQ(normes.NormText(1, 9), "(1.50 > 0.00 < 0.00)");

    model.Slots[2].NormKey = own;
    EXPECT_EQ(normes.NormeId(2), own); // a norm of its own does not depend on the base
    base = 0;
    EXPECT_EQ(normes.NormeId(2), own);
    EXPECT_TRUE(normes.InNorm(2, 5, 123.0f));
    model.Slots[3].NormKey = 9999; // a key with no row
    EXPECT_TRUE(normes.InNorm(3, 5, 123.0f));
    EXPECT_EQ(normes.NormText(3, 5), "");
}
