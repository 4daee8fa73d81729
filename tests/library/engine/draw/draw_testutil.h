#pragma once
// Shared set-up of the drawing tests: every drawing setting, the colour table, the registered
// target and the current recording are the test's own and come back afterwards.
#include "engine/acquitestutil.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/draw/drawlinks.h"
#include "library/engine/draw/drawstate.h"
#include "library/engine/draw/drawview.h"
#include "library/engine/draw/palette.h"
#include "library/base/config.h"
#include "library/base/globals.h"
#include "library/base/settings.h"
#include "platform/paint/drawtarget.h"
#include "platform/ui/msgbox.h"

#include <QDir>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace norv::test {

class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        switches_.emplace();
        colours_.emplace();
        engine::gPalette->SetDefaultScale();
        savedHandle_ = lib::gDrawWnd;
        savedRect_ = engine::gDrawRect;
        savedThreshold_ = lib::gNoiseThreshold;
        savedMinHalf_ = lib::gSettings.minCellHalf;
        lib::gSettings.minCellHalf = 1;
        lib::gNoiseThreshold = 1;
        // The tests choose the storage and results they draw with; the library's come back after.
        links_ = {engine::drawlinks::LoadFromTable, engine::drawlinks::EditStep, engine::drawlinks::ZonesOf,
                  engine::drawlinks::CoPOf};
        engine::drawlinks::LoadFromTable = nullptr;
        engine::drawlinks::EditStep = nullptr;
        engine::drawlinks::ZonesOf = nullptr;
        engine::drawlinks::CoPOf = nullptr;
        saved_ = std::move(engine::gAcqui);
        engine::gAcqui = std::make_unique<engine::TAcqui>();
        answerer_ = std::make_unique<ui::ScopedAnswerer>([this](const ui::Box& b) {
            boxes_ << b.text;
            return int(ui::Ok);
        });
    }

    void TearDown() override
    {
        answerer_.reset();
        engine::gAcqui = std::move(saved_);
        engine::drawlinks::LoadFromTable = links_.load;
        engine::drawlinks::EditStep = links_.editStep;
        engine::drawlinks::ZonesOf = links_.zoneOf;
        engine::drawlinks::CoPOf = links_.coPOf;
        lib::gDrawWnd = savedHandle_;
        engine::gDrawRect = savedRect_;
        lib::gNoiseThreshold = savedThreshold_;
        lib::gSettings.minCellHalf = savedMinHalf_;
        colours_.reset();
        switches_.reset();
    }

    // A loaded recording of `images` blank images.
    static std::unique_ptr<engine::TAcqui> Recording(std::uint8_t kind, int w, int h, int images, int id = 77)
    {
        auto a = MakeRecording(kind, w, h, images);
        a->ID_Acq = id;
        a->Valid = 1;
        return a;
    }

    static void Fill(engine::TAcqui& a, int image, std::uint8_t v)
    {
        std::fill(a.Image(image), a.Image(image) + a.DimImage, v);
    }

    // The view as DrawView composes it, through a device context on a w x h picture.
    static QImage Render(engine::TAcqui& a, int index, int view, int w, int h, int labelStyle = 1)
    {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(qRgb(1, 2, 3));
        paint::DeviceContext dc(&picture);
        engine::ScopedValue<std::uint8_t> isDC(engine::gDrawIsDC, 1);
        engine::DrawView(a, dc.handle(), index, view, labelStyle, {0, 0, w, h}, nullptr);
        return picture;
    }

    static QRgb Colour(int index) { return engine::gPalette->Rgb(index); }
    static QRgb ColourOfValue(std::uint8_t v) { return Colour(engine::ScaleIndexOfValue(nullptr, v)); }

    // Where the tests leave pictures for a person to look at: the tests' working folder.
    static QString RenderFile(const QString& name)
    {
        QDir().mkpath("draw_renders");
        return QDir::current().filePath("draw_renders/" + name);
    }

    QStringList boxes_;

private:
    struct Links {
        engine::drawlinks::LoadFromTableFn load;
        engine::drawlinks::EditStepFn editStep;
        engine::drawlinks::ZonesOfFn zoneOf;
        engine::drawlinks::CoPOfFn coPOf;
    } links_{};
    std::optional<engine::DrawSwitchesScope> switches_;
    std::optional<engine::PaletteScope> colours_;
    std::unique_ptr<engine::TAcqui> saved_;
    std::unique_ptr<ui::ScopedAnswerer> answerer_;
    winmsg::Handle savedHandle_ = -1;
    engine::TDrawRect savedRect_;
    std::uint8_t savedThreshold_ = 0;
    int savedMinHalf_ = 1;
};

} // namespace norv::test
