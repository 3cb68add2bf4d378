// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/jpegdecoder.h"

#include "picture/areascale.h"
#include "picture/exiforientation.h"
#include "picture/regularfile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>   // jpeglib.h needs FILE
#include <malloc.h> // malloc_trim
#include <vector>

#include <jpeglib.h>

namespace kumi {

namespace {

// libjpeg decodes a progressive file scan by scan over the whole picture: bound the scans
// (real files have about ten) and the coefficients it keeps between them. 192 MB holds a
// 64-megapixel photo with halved colour resolution, or 32 megapixels with full, and takes
// about a second to go through at a slot's size.
constexpr int maxJpegScans = 100;
constexpr qint64 maxJpegCoefficientBytes = 192LL * 1024 * 1024;
// Each scan goes over all the coefficients again: a picture at the memory bound may have
// thirty scans, a smaller one more, up to maxJpegScans.
constexpr qint64 maxJpegScanBytes = 30 * maxJpegCoefficientBytes;

// A file is read in pieces of this size, through one buffer for each thread.
constexpr qint64 pieceBytes = 64 * 1024;
// A thread keeps a picture at the DCT scale of up to this size for the next one; a larger one
// is given back when it has been shrunk.
constexpr std::size_t maxKeptScaledBytes = 8 * 1024 * 1024;
// libjpeg's whole-picture coefficients of a multi-scan photo this large are given back to
// the system once the photo is decoded: freed, they would stay in the thread's heap, and the
// peak memory of a layout would grow by them for each decoding thread.
constexpr qint64 trimAfterCoefficientBytes = 16LL * 1024 * 1024;

// What each decoding thread keeps from one picture to the next.
struct ThreadBuffers
{
    std::vector<char> piece;    // a piece of the file
    std::vector<uchar> scaled;  // the picture at the DCT scale, before it is shrunk
    std::vector<uchar> cmykRow; // one row of CMYK samples
    std::vector<JSAMPROW> rows; // where each decoded row goes
};

ThreadBuffers& threadBuffers()
{
    thread_local ThreadBuffers buffers;
    return buffers;
}

bool isTarget(QSize target)
{
    return target.isValid() && !target.isEmpty();
}

// libjpeg leaves a failed decode through longjmp, back into runLibjpeg.
struct ErrorManager : jpeg_error_mgr
{
    std::jmp_buf jump;
};

// Bytes handed to libjpeg: all at once from memory, or a piece at a time from a file. At
// the end, or when the file cannot be read, libjpeg is given the end of the picture, as it
// advises; a file that could not be read is refused afterwards.
struct Source : jpeg_source_mgr
{
    RegularFile* file = nullptr;
    JOCTET* buffer = nullptr;
    qint64 capacity = 0;
    bool readFailed = false;
    JOCTET end[2] = {0xFF, JPEG_EOI};
};

extern "C" {

static void leaveOnError(j_common_ptr info)
{
    std::longjmp(static_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings (a file cut short, stray bytes) are not shown: such a picture decodes as far as
// it goes, as in every viewer.
static void stayQuiet(j_common_ptr) {}

static void startSource(j_decompress_ptr) {}

static boolean fillSource(j_decompress_ptr info)
{
    auto* source = static_cast<Source*>(info->src);
    const qint64 got =
        source->file ? source->file->read(reinterpret_cast<char*>(source->buffer), source->capacity)
                     : 0;
    if (got < 0)
        source->readFailed = true;
    if (got <= 0) {
        source->next_input_byte = source->end;
        source->bytes_in_buffer = 2;
    } else {
        source->next_input_byte = source->buffer;
        source->bytes_in_buffer = std::size_t(got);
    }
    return TRUE;
}

static void skipSource(j_decompress_ptr info, long count)
{
    auto* source = static_cast<Source*>(info->src);
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        fillSource(info);
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= std::size_t(count);
    }
}

static void endSource(j_decompress_ptr) {}

} // extern "C"

void prepareSource(Source& source)
{
    source.init_source = startSource;
    source.fill_input_buffer = fillSource;
    source.skip_input_data = skipSource;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = endSource;
}

// What libjpeg is asked to make, and where the rows go.
struct Request
{
    int scale = 8; // in eighths of the own size
    int components = 3;
    J_COLOR_SPACE space = JCS_RGB;
    QSize size; // the size it must come at
    JSAMPROW* rows = nullptr;
    uchar* cmykRow = nullptr; // CMYK is decoded here, a row at a time, and turned into RGB
    int outBytes = 3;         // bytes a pixel of the rows (3 or 4) for CMYK
};

void cmykToRgb(const uchar* cmyk, uchar* out, int width, int outBytes)
{
    // Adobe's CMYK is stored inverted: the ink is 255 minus the sample.
    for (int x = 0; x < width; ++x, cmyk += 4, out += outBytes) {
        const int k = cmyk[3];
        const uchar r = uchar(k * cmyk[0] / 255);
        const uchar g = uchar(k * cmyk[1] / 255);
        const uchar b = uchar(k * cmyk[2] / 255);
        if (outBytes == 4) {
            out[0] = b; // QImage::Format_RGB32 in memory: blue, green, red, 0xFF
            out[1] = g;
            out[2] = r;
            out[3] = 0xFF;
        } else {
            out[0] = r;
            out[1] = g;
            out[2] = b;
        }
    }
}

// Runs libjpeg over the source; false when it fails. Only plain values live here, for
// libjpeg leaves through longjmp.
bool runLibjpeg(Source& source, const Request& request)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = leaveOnError;
    errors.output_message = stayQuiet;
    jpeg_create_decompress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.src = &source;
    jpeg_read_header(&info, TRUE);
    if (info.num_components != request.components) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.scale_num = unsigned(request.scale);
    info.scale_denom = 8;
    info.out_color_space = request.space;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    if (int(info.output_width) != request.size.width() ||
        int(info.output_height) != request.size.height()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        const JDIMENSION y = info.output_scanline;
        if (request.cmykRow) {
            JSAMPROW row = request.cmykRow;
            if (jpeg_read_scanlines(&info, &row, 1) == 1)
                cmykToRgb(row, request.rows[y], request.size.width(), request.outBytes);
        } else {
            jpeg_read_scanlines(&info, request.rows + y, info.output_height - y);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The smallest of 1/8, 2/8 ... 8/8 of `own` that is not smaller than `target` either way.
int coveringEighths(QSize own, QSize target)
{
    const auto eighths = [](int from, int to) {
        return std::clamp(int((qint64(to) * 8 + from - 1) / std::max(from, 1)), 1, 8);
    };
    return std::max(eighths(own.width(), target.width()), eighths(own.height(), target.height()));
}

std::optional<QImage> decodeScanned(Source& source, const JpegCost& cost, int orientation,
                                    QSize target, PixelLayout layout)
{
    const QSize own = cost.pixels;
    if (own.isEmpty() || qint64(own.width()) * own.height() > maxPictureOwnPixels)
        return std::nullopt;
    const bool sized = isTarget(target);
    const QSize stored = sized && turnsRightAngle(orientation) ? target.transposed() : target;
    Request request;
    request.scale = sized ? coveringEighths(own, stored) : 8;
    request.size = {int((qint64(own.width()) * request.scale + 7) / 8),
                    int((qint64(own.height()) * request.scale + 7) / 8)};
    if (!fitsPictureBudget(request.size))
        return std::nullopt;
    QImage::Format format = QImage::Format_Grayscale8;
    int bytes = 1;
    request.components = cost.components;
    if (cost.components == 1) {
        request.space = JCS_GRAYSCALE;
    } else if (cost.components == 3 || cost.components == 4) {
        const bool compact = layout == PixelLayout::compact;
        format = compact ? QImage::Format_RGB888 : QImage::Format_RGB32;
        bytes = compact ? 3 : 4;
        request.space = cost.components == 4 ? JCS_CMYK : compact ? JCS_RGB : JCS_EXT_BGRA;
    } else {
        return std::nullopt;
    }

    ThreadBuffers& buffers = threadBuffers();
    // Straight into the picture when it comes at its size, else into the thread's buffer.
    const bool direct = !sized || request.size == stored;
    QImage decoded;
    uchar* pixels = nullptr;
    qsizetype stride = 0;
    if (direct) {
        decoded = QImage(request.size, format);
        if (decoded.isNull())
            return std::nullopt;
        pixels = decoded.bits();
        stride = decoded.bytesPerLine();
    } else {
        stride = (qsizetype(request.size.width()) * bytes + 3) / 4 * 4;
        buffers.scaled.resize(std::size_t(stride) * std::size_t(request.size.height()));
        pixels = buffers.scaled.data();
    }
    buffers.rows.resize(std::size_t(request.size.height()));
    for (int y = 0; y < request.size.height(); ++y)
        buffers.rows[std::size_t(y)] = pixels + stride * y;
    request.rows = buffers.rows.data();
    if (cost.components == 4) {
        buffers.cmykRow.resize(std::size_t(request.size.width()) * 4);
        request.cmykRow = buffers.cmykRow.data();
        request.outBytes = bytes;
    }
    const bool read = runLibjpeg(source, request) && !source.readFailed;
    if (cost.coefficientBytes >= trimAfterCoefficientBytes)
        malloc_trim(0);
    if (!read)
        return std::nullopt;
    if (!direct) {
        const QImage scaled(pixels, request.size.width(), request.size.height(), stride, format);
        if (stored.width() <= scaled.width() && stored.height() <= scaled.height()) {
            decoded = shrinkByArea(scaled, stored);
        } else {
            decoded = scaled.scaled(stored, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (layout == PixelLayout::compact && decoded.format() != QImage::Format_Grayscale8 &&
                decoded.format() != QImage::Format_RGB888)
                decoded = decoded.convertToFormat(QImage::Format_RGB888);
        }
        if (buffers.scaled.size() > maxKeptScaledBytes)
            std::vector<uchar>().swap(buffers.scaled);
        if (decoded.isNull())
            return std::nullopt;
    }
    if (orientation > 1)
        decoded = orientedUpright(decoded, orientation);
    return decoded;
}

std::optional<PictureHeader> headerFrom(JpegMarkerScanner& scanner)
{
    const bool scanning = scanner.scanning();
    const auto cost = scanner.finish();
    // libjpeg reads the header up to the first scan: without one there is no picture.
    if (!cost || !scanning || cost->pixels.isEmpty() ||
        qint64(cost->pixels.width()) * cost->pixels.height() > maxPictureOwnPixels)
        return std::nullopt;
    QSize pixels = cost->pixels;
    if (turnsRightAngle(exifOrientation(scanner.exif())))
        pixels.transpose();
    return PictureHeader{pixels, himetricFromPixels(pixels)};
}

// Feeds the file to the scanner from where it stands until `enough` says so or it ends;
// false when it cannot be read.
template <typename Enough>
bool scanFile(RegularFile& file, JpegMarkerScanner& scanner, Enough enough)
{
    std::vector<char>& piece = threadBuffers().piece;
    piece.resize(std::size_t(pieceBytes));
    while (!scanner.finished() && !enough()) {
        const qint64 got = file.read(piece.data(), pieceBytes);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        scanner.feed(QByteArrayView(piece.data(), qsizetype(got)));
    }
    return true;
}

} // namespace

bool withinJpegLimits(const JpegCost& cost)
{
    return cost.scans <= maxJpegScans && cost.coefficientBytes <= maxJpegCoefficientBytes &&
           cost.scans * cost.coefficientBytes <= maxJpegScanBytes;
}

std::optional<PictureHeader> readJpegHeader(QByteArrayView bytes)
{
    JpegMarkerScanner scanner;
    scanner.feed(bytes);
    return headerFrom(scanner);
}

std::optional<PictureHeader> readJpegHeader(RegularFile& file)
{
    JpegMarkerScanner scanner;
    if (!file.rewind() || !scanFile(file, scanner, [&] { return scanner.scanning(); }))
        return std::nullopt;
    return headerFrom(scanner);
}

std::optional<QImage> decodeJpeg(QByteArrayView bytes, QSize target, PixelLayout layout)
{
    JpegMarkerScanner scanner;
    scanner.feed(bytes);
    const auto cost = scanner.finish();
    if (!cost || !withinJpegLimits(*cost))
        return std::nullopt;
    Source source;
    prepareSource(source);
    source.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.data());
    source.bytes_in_buffer = std::size_t(bytes.size());
    return decodeScanned(source, *cost, exifOrientation(scanner.exif()), target, layout);
}

std::optional<QImage> decodeJpeg(RegularFile& file, QSize target, PixelLayout layout)
{
    JpegMarkerScanner scanner;
    if (!file.rewind() || !scanFile(file, scanner, [] { return false; }))
        return std::nullopt;
    const auto cost = scanner.finish();
    if (!cost || !withinJpegLimits(*cost) || !file.rewind())
        return std::nullopt;
    Source source;
    prepareSource(source);
    source.file = &file;
    std::vector<char>& piece = threadBuffers().piece;
    piece.resize(std::size_t(pieceBytes));
    source.buffer = reinterpret_cast<JOCTET*>(piece.data());
    source.capacity = pieceBytes;
    source.next_input_byte = source.buffer;
    source.bytes_in_buffer = 0;
    return decodeScanned(source, *cost, exifOrientation(scanner.exif()), target, layout);
}

} // namespace kumi
