#pragma once
// A practice database with the data module open, for the list editors: boxes are recorded, the
// input box is answered from a list of typed names (and first names), questions by `env`.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/inputbox.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace norv::test {

struct EditorEnv : ::testing::Test {
    AppEnv env;
    std::unique_ptr<app::TF_Data> data;
    std::unique_ptr<app::TfmInputBox> inputBox;
    QStringList typed;      // what the user types into the input box, in order; "" cancels
    QStringList firstNames; // the second field, when asked
    std::unique_ptr<ui::ScopedAnswerer> prompts;

    void SetUp() override
    {
        env.write("qoral.ini", "[Main]\nCreateAlias=1\nLanguage=12\n");
        env.makeDatabase();
        env.initDefine();
        app::InitTheme();
        data = std::make_unique<app::TF_Data>();
        app::F_Data = data.get();
        inputBox = std::make_unique<app::TfmInputBox>();
        app::fmInputBox = inputBox.get();
        prompts = std::make_unique<ui::ScopedAnswerer>(
            [this](const ui::Box& box) {
                env.boxes << box.text;
                return box.buttons == ui::Buttons::Ok ? int(ui::Ok) : env.confirmAnswer;
            },
            [this](const QString&, const QString&, QString& value) {
                if (!firstNames.isEmpty())
                    inputBox->ed2emeChamp->setText(firstNames.takeFirst());
                value = typed.isEmpty() ? QString() : typed.takeFirst();
                return !value.isEmpty();
            });
    }
    void TearDown() override
    {
        prompts.reset();
        app::fmInputBox = nullptr;
        app::F_Data = nullptr;
        data.reset();
        app::EditionState = 0;
    }

    // Adds a row through a dataset of its own and refreshes the module's; returns its key.
    int insert(const QString& table, const QVariantMap& values)
    {
        db::Table t(data->DB, table);
        EXPECT_TRUE(t.open()) << qPrintable(t.lastError());
        EXPECT_TRUE(t.append());
        for (auto it = values.begin(); it != values.end(); ++it)
            EXPECT_TRUE(t.setValue(it.key(), it.value())) << qPrintable(it.key());
        EXPECT_TRUE(t.post()) << qPrintable(t.lastError());
        return t.asInteger(t.primaryKey().value(0));
    }
    // The first column of a statement, every row.
    QVariantList column(const QString& sql)
    {
        db::Query q(data->DB, sql);
        EXPECT_TRUE(q.open()) << qPrintable(q.lastError());
        QVariantList values;
        for (bool more = q.first(); more; more = q.next())
            values << q.value(0);
        return values;
    }
    void refreshAll()
    {
        for (db::Table* t : {&data->tPath, &data->tPres, &data->tProf, &data->tNorme, &data->tType, &data->tPat,
                             &data->tExa, &data->tBilanParam, &data->tStimu})
            t->refresh();
    }
};

} // namespace norv::test
