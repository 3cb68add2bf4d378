// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/pngwriter.h"

#include "sheet/sheetrenderer.h"

#include <QImage>
#include <QSaveFile>

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace kumi {

namespace {

// Sheet rows drawn and handed to libpng per step, so at most 256 rows are held as an image at
// once; the last band may be shorter.
constexpr int bandRows = 256;

// libpng's write callback: a short write to the QIODevice becomes a libpng error, which jumps back
// so that the step under way returns false.
void writeData(png_structp png, png_bytep data, size_t length)
{
    auto* file = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (file->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
        png_error(png, "write failed");
}

void flushData(png_structp) {}

// libpng must not regain control after an error, so this jumps to the jmp_buf armed by the step
// that is running.
[[noreturn]] void onError(png_structp png, png_const_charp)
{
    longjmp(png_jmpbuf(png), 1);
}

// Warnings are dropped; only errors stop the write.
void onWarning(png_structp, png_const_charp) {}

// libpng's writing state. Each step returns false when libpng reported an error; the
// steps keep no C++ objects of their own across libpng's jump back.
class PngRows
{
public:
    PngRows()
    {
        // When either struct cannot be made, begin() returns false before any other step runs.
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
    }
    ~PngRows() { png_destroy_write_struct(&m_png, &m_info); }
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    bool begin(QIODevice* file, int width, int height)
    {
        if (!m_png || !m_info)
            return false;
        // Each step arms its own setjmp, because a jump target is only valid while the function
        // that set it is still running.
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_set_write_fn(m_png, file, writeData, flushData);
        // 8 bits per channel RGB with no alpha matches Format_RGB888 rows, whose scan lines
        // png_write_row reads as 3 bytes per pixel.
        png_set_IHDR(m_png, m_info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(m_png, m_info);
        return true;
    }
    // `band` in QImage::Format_RGB888.
    bool rows(const QImage& band)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        for (int y = 0; y < band.height(); ++y)
            png_write_row(m_png, band.constScanLine(y));
        return true;
    }
    bool end()
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_write_end(m_png, nullptr);
        return true;
    }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

} // namespace

bool writeSheetPng(const SheetRenderer& renderer, const QString& path, double scale,
                   const std::function<void(int done, int rows)>& rowsDone)
{
    const QSize size = renderer.pixelSize(scale);
    // An empty size gives false before any file is opened.
    if (size.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Declared after the file, so it is destroyed first; any early return leaves the QSaveFile
    // uncommitted, and its temporary file is discarded.
    PngRows png;
    if (!png.begin(&file, size.width(), size.height()))
        return false;
    for (int top = 0; top < size.height(); top += bandRows) {
        // For a height of 600, bands start at 0, 256 and 512, and rowsDone is told 256, 512 and
        // then 600.
        const QImage band =
            renderer.renderBand(top, bandRows, scale).convertToFormat(QImage::Format_RGB888);
        // A band narrower or wider than the header would misfeed libpng's rows, so it ends the
        // write.
        if (band.isNull() || band.width() != size.width() || !png.rows(band))
            return false;
        if (rowsDone)
            rowsDone(std::min(top + bandRows, size.height()), size.height());
    }
    // The target is replaced only once libpng has finished the file.
    return png.end() && file.commit();
}

} // namespace kumi
