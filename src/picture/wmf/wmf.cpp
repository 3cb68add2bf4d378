// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/wmf/wmf.h"

#include "picture/wmf/allocationbudget.h"
#include "picture/wmf/dcstate.h"
#include "picture/wmf/metafile.h"
#include "picture/wmf/player.h"
#include "picture/wmf/recordreader.h"
#include "picture/wmf/records.h"
#include "picture/wmf/wmflimits.h"

#include <cmath>

namespace kumi::wmf {

namespace {

// Where the picture lies in logical units, and how many of them make an inch.
struct Frame
{
    // In the file's logical units, already normalized when taken from the window records.
    QRectF rect;
    double unitsPerInch = 0;
};

// Records that only set up the device context, looked past when finding the
// window a file without a placeable header draws in.
bool drawsNothing(quint16 function)
{
    // Object-creating records are also treated as setup through the default branch.
    switch (static_cast<Fn>(function)) {
    case Fn::SetMapMode:
    case Fn::SetWindowOrg:
    case Fn::SetWindowExt:
    case Fn::SetViewportOrg:
    case Fn::SetViewportExt:
    case Fn::Escape:
    case Fn::SaveDc:
    case Fn::SetBkMode:
    case Fn::SetBkColor:
    case Fn::SetTextColor:
    case Fn::SetTextAlign:
    case Fn::SetRop2:
    case Fn::SetPolyFillMode:
    case Fn::SetStretchBltMode:
    case Fn::SetRelAbs:
    case Fn::SelectObject:
    case Fn::DeleteObject:
        return true;
    default:
        return createsObject(function);
    }
}

// A placeable header's box and units win. Otherwise the leading setup records are scanned, and the
// last SetWindowOrg and SetWindowExt before the first drawing record define the picture.
std::optional<Frame> frameOf(const Metafile& file)
{
    if (const std::optional<QRect> box = file.box())
        return Frame{QRectF(*box), double(file.unitsPerInch())};

    // Without a placeable header the window the records set is the picture.
    int mapMode = MmText;
    QPointF origin;
    std::optional<QSizeF> extent;
    for (const Record& record : file.records()) {
        // A window set after the first drawing record is ignored.
        if (!drawsNothing(record.function))
            break;
        RecordReader in(record.params);
        if (record.function == quint16(Fn::SetMapMode)) {
            mapMode = in.u16();
        } else if (record.function == quint16(Fn::SetWindowOrg) ||
                   record.function == quint16(Fn::SetWindowExt)) {
            // These records store y before x.
            const double y = in.i16();
            const double x = in.i16();
            // A truncated record is skipped, and the values found earlier stay.
            if (!in.ok())
                continue;
            if (record.function == quint16(Fn::SetWindowOrg))
                origin = {x, y};
            else if (x != 0 && y != 0)
                extent = QSizeF(x, y);
        }
    }
    if (!extent)
        return std::nullopt;
    // Only the window-extent path reaches here; MmText and any mode without a case below use 96.
    double unitsPerInch = 96; // what a screen shows when nothing says otherwise
    switch (mapMode) {
    case MmLoMetric:
        unitsPerInch = 254;
        break;
    case MmHiMetric:
        unitsPerInch = 2540;
        break;
    case MmLoEnglish:
        unitsPerInch = 100;
        break;
    case MmHiEnglish:
        unitsPerInch = 1000;
        break;
    case MmTwips:
        unitsPerInch = 1440;
        break;
    default:
        break;
    }
    // Negative extents are allowed and flipped here: origin (0,0) with extent (−100,50) becomes
    // the rectangle x −100..0, y 0..50.
    return Frame{QRectF(origin, *extent).normalized(), unitsPerInch};
}

std::optional<QSize> himetric(const Frame& frame)
{
    // Hundredths of a millimetre, 2540 to the inch: a frame 2880 units wide at 1440 units per inch
    // gives 5080.
    const double width = std::round(frame.rect.width() * 2540.0 / frame.unitsPerInch);
    const double height = std::round(frame.rect.height() * 2540.0 / frame.unitsPerInch);
    // Written with ! so that a NaN size, as when unitsPerInch is 0 and the width is 0, also fails;
    // an infinite size fails the limit.
    if (!(width <= kMaxOwnSizeHimetric && height <= kMaxOwnSizeHimetric) || width <= 0 ||
        height <= 0)
        return std::nullopt;
    return QSize(std::max(1, int(width)), std::max(1, int(height)));
}

} // namespace

// Reads the first four bytes little-endian. A buffer shorter than that is rejected; otherwise one
// fixed key passes, or a first word of 1 or 2 followed by a second word of 9.
bool looksLikeWmf(QByteArrayView bytes)
{
    RecordReader in(bytes);
    const quint32 key = in.u32();
    if (!in.ok())
        return false;
    if (key == 0x9AC6CDD7)
        return true;
    const quint16 type = key & 0xFFFF;
    const quint16 headerWords = key >> 16;
    return (type == 1 || type == 2) && headerWords == 9;
}

// nullopt when the file does not parse, no frame can be found, or the size is out of range.
std::optional<QSize> ownSizeHimetric(QByteArrayView bytes)
{
    const std::optional<Metafile> file = Metafile::parse(bytes);
    if (!file)
        return std::nullopt;
    const std::optional<Frame> frame = frameOf(*file);
    if (!frame)
        return std::nullopt;
    return himetric(*frame);
}

std::optional<QImage> render(QByteArrayView bytes, QSize size)
{
    // An empty target is refused before anything is allocated.
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    AllocationBudget budget(kAllocationCap);
    // The image is charged up front at 4 bytes a pixel, so 1000×1000 takes 4,000,000. The same
    // budget then passes to the Player for what it allocates later.
    if (!budget.take(qint64(size.width()) * size.height() * 4))
        return std::nullopt;
    const std::optional<Metafile> file = Metafile::parse(bytes);
    if (!file)
        return std::nullopt;
    const std::optional<Frame> frame = frameOf(*file);
    // The himetric check applies the same size limit, so render refuses any frame ownSizeHimetric
    // rejects.
    if (!frame || !himetric(*frame))
        return std::nullopt;

    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::white);
    {
        // The Player draws into `image` through its canvas, and its scope ends before the alpha
        // pass reads the pixels.
        Player player(*file, frame->rect, frame->unitsPerInch, image, budget);
        player.play();
        // A picture cut short by the work budget is discarded rather than returned half drawn.
        if (player.overBudget())
            return std::nullopt;
    }
    // Raster operations work on all 32 bits and may have cleared the unused alpha byte.
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 expects the top byte to be 0xFF, so it is set on every pixel.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000;
    }
    return image;
}

} // namespace kumi::wmf
