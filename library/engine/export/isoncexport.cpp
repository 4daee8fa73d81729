/*
 * Turns the two images that follow the frames of a dynamic recording into text files of X/Y/Z
 * points. ExportAsIsoNC finds each foot's image and its highest value, IsoNcText enlarges the
 * image in two doubling passes and formats the points, and each text is written whole before the
 * next foot is handled.
 */
#include "isoncexport.h"

#include "exportfile.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/recording/imageutils.h"

#include <vector>

namespace norv::engine {

QByteArray IsoNcText(const std::uint8_t* image, int w, int h, std::uint8_t maxValue)
{
    std::vector<std::uint8_t> twice(std::size_t(4 * w * h), 0);
    std::vector<std::uint8_t> four(std::size_t(16 * w * h), 0);
    Resample2x(image, twice.data(), w, h);
    Resample2x(twice.data(), four.data(), 2 * w, 2 * h);
    QByteArray out;
    for (int y = 0; y < 4 * h; ++y)
        for (int x = 0; x < 4 * w; ++x) {
            // A cell counts as a percentage of maxValue: 50 with a maxValue of 200 gives Z100.00.
            const double z = maxValue * four[std::size_t(y * 4 * w + x)] * 0.01;
            // X runs with the rows and Y with the columns; a zero point leaves no line.
            if (z > 0)
                out += QString::asprintf("X%4.2fY%4.2fZ%4.2f", y * 10.0, x * 10.0, z).toLatin1() + kLineEnd;
        }
    return out;
}

int ExportAsIsoNC(const TAcqui& a)
{
    if (a.ID_Acq <= 0)
        return -1;
    if (a.TypeAcq != kAcqDynamic)
        return -2;
    const QString folder = LinkFolder();
    if (folder.isEmpty())
        return kExportFileError;
    const char* names[2] = {"leftfoot.nc", "rightfoot.nc"};
    for (int foot = 0; foot < 2; ++foot) {
        const int index = a.NbImages + foot;
        const std::uint8_t* image = a.Image(index);
        if (!image)
            return -2;
        std::uint8_t highest = 0;
        int at = 0;
        // Results may be too short for this index; the highest value is then searched in the image
        // itself.
        if (std::size_t(index) < a.Results.size())
            highest = a.Results[std::size_t(index)].MaxValue;
        else
            MaxOfBytes(image, a.DimImage, &highest, &at);
        const QByteArray text = IsoNcText(image, a.Plate.NbCapX, a.Plate.NbCapY, highest);
        if (!WriteWholeFile(folder + QLatin1String(names[foot]), text))
            return kExportFileError;
    }
    return 1;
}

} // namespace norv::engine
