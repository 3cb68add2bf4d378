// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/photoexif.h"
#include "picture/picture.h"
#include "toolkit/units.h"

#include <QFuture>
#include <QImage>
#include <QStringList>
#include <QThreadPool>

#include <optional>
#include <vector>

namespace kumi {

// How the slots of one layout are sized: the size boxes' width and height in twips, the
// width rule (kankaku), the screen's twips per pixel and its device pixels per pixel.
struct SlotSizing
{
    int kankaku = 0;
    double width = 0;
    double height = 0;
    TwipsScale scale;
    double devicePixelRatio = 1;
};

// The threads a layout decodes on: one for each processor core.
int layoutWorkers();

// One file made ready for its slot.
struct PreparedSlot
{
    std::optional<PictureHeader> header; // nullopt: not readable as a picture
    double width = 0;                    // the slot's width in twips by the sizing's rule
    std::optional<QImage> bitmap;        // at the slot's size; nullopt: it could not be decoded
    PhotoExif exif;                      // read for a new slot's caption, not for a kept one
};

// What a slot bitmap of a picture without an alpha channel is kept as: three bytes a pixel,
// a quarter less than Format_RGB32, for a layout as quick.
constexpr QImage::Format slotBitmapFormat = QImage::Format_RGB888;

// A slot bitmap: the picture decoded at `pixels` in device pixels of `ratio`
// (loadPictureForScreen), kept in slotBitmapFormat when it has no alpha channel, in one
// byte a pixel when it is grey, as decoded when it has alpha. nullopt when it cannot be read.
// A picture the user turned (`turns` quarter turns clockwise) is decoded upright and turned
// to fill `pixels`.
std::optional<QImage> loadSlotBitmap(const QByteArray& bytes, QSize pixels, double ratio);
std::optional<QImage> loadSlotBitmap(const QString& path, QSize pixels, double ratio,
                                     int turns = 0);

// The slot's size in pixels for a width and height in twips, at least one pixel each way.
QSize slotPixels(double width, double height, const TwipsScale& scale);

// Reads one file for its slot: its own size, its slot width and its bitmap decoded straight
// at the slot's size in the screen's device pixels (loadPictureForScreen), on any thread. A
// slot whose bitmap would pass the picture budget (a picture of absurd proportions) gets
// none, as a file that cannot be decoded. A picture's EXIF data is read as well.
PreparedSlot prepareSlot(const QString& path, const SlotSizing& sizing);
// A kept slot's size in twips and the quarter turns clockwise its picture was given.
struct KeptSlotShape
{
    QSizeF size;
    int turns = 0;
};
// Reads one file for a slot of a kept shape (a reopened sheet's): its own size and its
// bitmap at that size, turned as kept, on any thread.
PreparedSlot prepareKeptSlot(const QString& path, const KeptSlotShape& shape,
                             const SlotSizing& sizing);

// Prepares the files of a layout in the background on `workers` threads, in order and only
// a few files ahead of the one taken last, so that few decoded pictures wait for their slot.
// With no workers each file is prepared when it is taken. Files are taken in order, each
// once, on the window thread.
class SlotPreparer
{
public:
    SlotPreparer(QStringList paths, SlotSizing sizing, int workers);
    // Prepares each file for a slot of its own kept shape, one a path.
    SlotPreparer(QStringList paths, std::vector<KeptSlotShape> slotShapes, SlotSizing sizing,
                 int workers);
    // Drops the files not yet started and waits for those being decoded.
    ~SlotPreparer();

    SlotPreparer(const SlotPreparer&) = delete;
    SlotPreparer& operator=(const SlotPreparer&) = delete;

    // The file at `index` being prepared (finished at once without workers).
    QFuture<PreparedSlot> future(int index);
    // The prepared file at `index`, waiting for it if need be; a bitmap decoded by a worker
    // is copied here, on the taking thread.
    PreparedSlot take(int index);

private:
    void startUpTo(int index);

    PreparedSlot prepare(int index) const;

    const QStringList m_paths;
    const std::vector<KeptSlotShape> m_slotShapes;
    const SlotSizing m_sizing;
    const int m_workers;
    QThreadPool m_pool;
    std::vector<QFuture<PreparedSlot>> m_futures;
};

} // namespace kumi
