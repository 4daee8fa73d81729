#pragma once
// The frames of one scan put together into a picture. Each frame is checked against the figures
// its device announced, and those figures against each other and against the frames before it, so
// that a device's wrong figures end in a message, never in a read past a buffer or a huge reserve.
#include <QImage>
#include <QString>
#include <vector>

namespace norv::scanner {

struct FrameFormat {
    enum Kind { Gray, Rgb, Red, Green, Blue, Other } kind = Gray;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1; // -1 when the device does not know its length
    int depth = 8;  // bits per sample: 1, 8 or 16
    bool last = true;
};

// A picture of 1,200 dpi over an A4 page fits; beyond is no device's real scan.
constexpr qint64 kMaxScanPixels = 160'000'000;
constexpr int kMaxScanSide = 32'000;
constexpr qint64 kMaxFrameBytes = qint64(1) << 30;

class FrameAssembler {
public:
    // A new frame; false with a French `error` when its figures describe no frame this picture can take.
    bool begin(const FrameFormat& format, QString& error);
    // Bytes of the frame being read; false past what it announced or past the bounds.
    bool append(const unsigned char* data, std::size_t size, QString& error);
    // The frame read is painted into the picture.
    bool end(QString& error);
    // How much of the frame came, 0..100; -1 when its length is unknown.
    int percent() const;
    // The last frame has ended.
    bool complete() const { return complete_; }
    const QImage& image() const { return image_; }

private:
    FrameFormat format_;
    std::vector<unsigned char> frame_;
    std::size_t maxBytes_ = 0;
    QImage image_;
    FrameFormat first_;
    int frames_ = 0;
    unsigned passes_ = 0; // bits of the colour passes received
    bool complete_ = false;
};

} // namespace norv::scanner
