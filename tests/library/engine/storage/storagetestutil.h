#pragma once
// A library started on a practice database for the storage tests, and recordings to store in it.
#include "engine/acquitestutil.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/storage/storagehooks.h"
#include "library/base/datamodule.h"
#include "platform/db/table.h"
#include "support/libfixture.h"

#include <QSqlQuery>
#include <QVariant>

namespace norv::test {

// The seeded plate type 15 reads 48 x 48 or 64 x 64 by cell count; type 3 is an 8 x 8 plate.
constexpr int kPlate48 = 15;
constexpr int kPlate8 = 3;

class StorageFixture : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        decision_ = engine::StorageHooks::CompensationDecision;
        walkwayLoaded_ = engine::StorageHooks::WalkwayLoaded;
        convert_ = engine::StorageHooks::ConvertSeries;
        addPlate(kPlate8, "PLAT8", 8, 8);
        engine::gAcqui = std::make_unique<engine::TAcqui>();
        init(0); // coupled mode, no dialogs; no plate answers here
        ASSERT_NE(lib::gMain, nullptr);
        ASSERT_TRUE(lib::gMain->TAcq.isOpen());
    }
    void TearDown() override
    {
        engine::StorageHooks::CompensationDecision = decision_;
        engine::StorageHooks::WalkwayLoaded = walkwayLoaded_;
        engine::StorageHooks::ConvertSeries = convert_;
        LibraryFixture::TearDown();
    }

    engine::StorageHooks::CompensationDecisionFn decision_ = nullptr;
    engine::StorageHooks::RecordingFn walkwayLoaded_ = nullptr;
    engine::StorageHooks::ConvertSeriesFn convert_ = nullptr;

    engine::TAcqui& acqui() { return *engine::gAcqui; }
    db::Table& data() { return lib::gMain->TAcq; }
    db::Table& posturo() { return lib::gMain->TPosturo; }
    db::Table& steps() { return lib::gMain->tTmpStep; }

    // A recording whose every byte tells its image and sensor apart.
    static std::unique_ptr<engine::TAcqui> Recording(std::uint8_t kind, int plate, int side, int images)
    {
        auto a = MakeRecording(kind, side, side, images, plate);
        for (qsizetype i = 0; i < a->Images.size(); ++i)
            a->Images[i] = char((i * 7 + i / a->DimImage) % 251);
        a->Poids = 71.5;
        a->Frequence = kind == engine::kAcqStatic ? 0 : 100;
        return a;
    }

    // One column of a Data.DB row, read past the dataset.
    QVariant Column(int id, const QString& column, const QString& table = "Data")
    {
        QSqlQuery q(data().database());
        q.prepare("SELECT \"" + column + "\" FROM \"" + table + "\" WHERE ID_Acq = ?");
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }
    void SetColumn(int id, const QString& column, const QVariant& value, const QString& table = "Data")
    {
        QSqlQuery q(data().database());
        q.prepare("UPDATE \"" + table + "\" SET \"" + column + "\" = ? WHERE ID_Acq = ?");
        q.addBindValue(value);
        q.addBindValue(id);
        ASSERT_TRUE(q.exec());
    }
    int Count(const QString& table)
    {
        QSqlQuery q(data().database());
        return q.exec("SELECT COUNT(*) FROM \"" + table + "\"") && q.next() ? q.value(0).toInt() : -1;
    }
    // Makes every statement of the kind on the table fail from now on.
    void Refuse(const QString& table, const QString& statement, const QString& when = "1")
    {
        QSqlQuery q(data().database());
        ASSERT_TRUE(q.exec(QString("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON \"%1\" WHEN %3 "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(table, statement, when)));
    }
};

} // namespace norv::test
