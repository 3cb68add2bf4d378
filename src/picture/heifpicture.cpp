// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/heifpicture.h"

#include "picture/heifboxes.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace kumi {

namespace {

// No side of a photo a user lays comes near this; libheif refuses larger ones itself.
constexpr int maxSide = 65536;
// A phone's photo has a few dozen items (a grid of tiles, a thumbnail, Exif data), one of 48
// megapixels a few hundred with its gain map; libheif's parsing of a file grows faster than
// its items, and takes about a second at these counts in the sanitizer build.
constexpr std::uint64_t maxItems = 1024;
constexpr std::uint64_t maxReferences = 4096;

struct HeifDeleter
{
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
    void operator()(heif_image* image) const { heif_image_release(image); }
};
template <typename T> using HeifPtr = std::unique_ptr<T, HeifDeleter>;

// The file's context and its primary picture; the context reads the bytes in place, so
// they must outlive it.
struct OpenedHeif
{
    HeifPtr<heif_context> context;
    HeifPtr<heif_image_handle> primary;
};

std::optional<OpenedHeif> openHeif(const QByteArray& bytes)
{
    if (!looksLikeHeif(bytes))
        return std::nullopt;
    const std::optional<HeifDeclared> declared = heifDeclared(bytes);
    if (declared && (declared->items > maxItems || declared->references > maxReferences))
        return std::nullopt;
    OpenedHeif opened;
    opened.context.reset(heif_context_alloc());
    if (!opened.context)
        return std::nullopt;
    heif_context_set_maximum_image_size_limit(opened.context.get(), maxSide);
    if (heif_context_read_from_memory_without_copy(opened.context.get(), bytes.constData(),
                                                   static_cast<size_t>(bytes.size()), nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(opened.context.get(), &primary).code != heif_error_Ok)
        return std::nullopt;
    opened.primary.reset(primary);
    return opened;
}

QSize handleSize(const heif_image_handle* handle)
{
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

// The smallest stored thumbnail that covers `target`, or nullptr.
HeifPtr<heif_image_handle> coveringThumbnail(const heif_image_handle* primary, QSize target)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0 || !target.isValid() || target.isEmpty())
        return nullptr;
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    const int listed = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    HeifPtr<heif_image_handle> best;
    for (int i = 0; i < listed; ++i) {
        heif_image_handle* thumb = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[static_cast<size_t>(i)], &thumb).code !=
            heif_error_Ok)
            continue;
        HeifPtr<heif_image_handle> candidate(thumb);
        const QSize size = handleSize(thumb);
        if (size.width() < target.width() || size.height() < target.height())
            continue;
        if (!best || qint64(size.width()) * size.height() <
                         qint64(handleSize(best.get()).width()) * handleSize(best.get()).height())
            best = std::move(candidate);
    }
    return best;
}

// The decoded picture's pixels, in place: the picture goes when the last QImage sharing them
// goes.
QImage wrapDecoded(HeifPtr<heif_image> image, bool alpha)
{
    const heif_image* decoded = image.get();
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane =
        heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (!plane || width <= 0 || height <= 0 || stride < width * (alpha ? 4 : 3))
        return {};
    const auto release = [](void* held) { heif_image_release(static_cast<heif_image*>(held)); };
    return QImage(plane, width, height, stride,
                  alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888, release,
                  image.release());
}

// Decodes a picture at its own size, three bytes a pixel unless it has alpha, and brings it to
// `target` when given, without a copy of libheif's picture on the way.
std::optional<QImage> decodeHandle(const heif_image_handle* handle, QSize target)
{
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    QImage image = wrapDecoded(HeifPtr<heif_image>(decoded), alpha);
    if (image.isNull())
        return std::nullopt;
    if (target.isValid() && !target.isEmpty() && image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Converted into pixels of its own, so that libheif's go.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

bool looksLikeHeif(const QByteArray& bytes)
{
    if (bytes.size() < 12)
        return false;
    return heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               static_cast<int>(std::min<qsizetype>(bytes.size(), 64))) ==
           heif_filetype_yes_supported;
}

std::optional<QSize> heifSize(const QByteArray& bytes)
{
    const auto opened = openHeif(bytes);
    if (!opened)
        return std::nullopt;
    const QSize size = handleSize(opened->primary.get());
    if (size.isEmpty())
        return std::nullopt;
    return size;
}

std::optional<QImage> decodeHeif(const QByteArray& bytes, QSize target, qint64 maxPixels)
{
    const auto opened = openHeif(bytes);
    if (!opened)
        return std::nullopt;
    const QSize own = handleSize(opened->primary.get());
    if (own.isEmpty() || qint64(own.width()) * own.height() > maxPixels)
        return std::nullopt;
    const bool scaled = target.isValid() && !target.isEmpty();
    if (scaled && qint64(target.width()) * target.height() > maxPixels)
        return std::nullopt;
    const HeifPtr<heif_image_handle> thumbnail = coveringThumbnail(opened->primary.get(), target);
    return decodeHandle(thumbnail ? thumbnail.get() : opened->primary.get(),
                        scaled ? target : QSize());
}

} // namespace kumi
