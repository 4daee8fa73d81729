#pragma once
// What the reports ask of the library: results, formats, and pictures drawn into images with the
// print colours. Tests put a stand-in in its place.
#include "norvbox.h"

#include <QImage>
#include <QString>
#include <cstdint>

namespace norv::app {

class ReportLibrary {
public:
    virtual ~ReportLibrary() = default;
    virtual bool Result(int id, int image, int part, NBResultRec& result);
    virtual bool ResultRepart(int id, int image, int part, float linePosition, NBRepartRec& above, NBRepartRec& below);
    virtual QString SurfFormat();
    virtual QString PressureFormat();
    virtual void IsoSetPc(std::uint8_t level1, std::uint8_t level2, std::uint8_t level3);
    // The recording's view at that size; a null image when it could not be drawn.
    virtual QImage FootPicture(int id, int image, int foot, int view, QSize size);
    // The colour scale of a view mode at that size.
    virtual QImage ColourScale(QSize size, int view);
    // Bytes of one image of the recording.
    virtual int ImageBytes(int id);
    // The 24 trace statistics of a posturology recording; false when it has none.
    virtual bool ResultPost(int id, float* results24);
    // A display switch turned on or off for a picture, and all of them kept and given back.
    virtual void Switch(int number, bool on);
    virtual void SaveSwitches();
    virtual void RestoreSwitches();
};

ReportLibrary& DefaultReportLibrary();

} // namespace norv::app
