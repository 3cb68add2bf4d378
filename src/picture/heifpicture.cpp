// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/heifpicture.h"

#include "picture/heifboxes.h"
#include "picture/heifplanes.h"
#include "picture/picture.h"

#include <QIODevice>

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
// The metadata box of such a file takes some tens of kilobytes.
constexpr qint64 maxMetaBytes = 4 * 1024 * 1024;

struct HeifDeleter
{
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
    void operator()(heif_image* image) const { heif_image_release(image); }
};
template <typename T> using HeifPtr = std::unique_ptr<T, HeifDeleter>;

// libheif reads the file through these, from the device where it lies.
int64_t devicePosition(void* device)
{
    return static_cast<QIODevice*>(device)->pos();
}
int deviceRead(void* data, size_t size, void* device)
{
    const qint64 wanted = qint64(size);
    return static_cast<QIODevice*>(device)->read(static_cast<char*>(data), wanted) == wanted ? 0
                                                                                             : -1;
}
int deviceSeek(int64_t position, void* device)
{
    return static_cast<QIODevice*>(device)->seek(position) ? 0 : -1;
}
heif_reader_grow_status deviceHolds(int64_t size, void* device)
{
    return size <= static_cast<QIODevice*>(device)->size()
               ? heif_reader_grow_status_size_reached
               : heif_reader_grow_status_size_beyond_eof;
}
constexpr heif_reader deviceReader{1, devicePosition, deviceRead, deviceSeek, deviceHolds};

QSize handleSize(const heif_image_handle* handle)
{
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

// How item `id` of `handle` is coded: as its hvcC declares, else full-size colour at the
// handle's depth.
HevcCoding itemCoding(const heif_image_handle* handle, heif_item_id id, QByteArrayView meta)
{
    const HevcCoding fullColour{3, std::max(heif_image_handle_get_luma_bits_per_pixel(handle),
                                            heif_image_handle_get_chroma_bits_per_pixel(handle))};
    return heifItemCoding(meta, id).value_or(fullColour);
}

// What decoding `handle` (item `id`) to `target` (empty: its own size) holds at once, in
// bytes: libheif's planes, counted from the coding its hvcC declares (`meta`, the file's
// metadata box), at full-size colour when it declares none we can read, and beside them what
// making the RGB picture of the target's size from them takes.
qint64 handleDecoderBytes(const heif_image_handle* handle, heif_item_id id, QByteArrayView meta,
                          QSize target)
{
    const QSize own = handleSize(handle);
    const qint64 pixels = qint64(own.width()) * own.height();
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    const HevcCoding coding = itemCoding(handle, id, meta);
    const bool scaled = target.isValid() && !target.isEmpty();
    return heifPlaneBytes(pixels, coding, alpha) +
           heifPlanesToRgbBytes(pixels, coding, alpha, scaled ? target : own);
}

// The smallest stored thumbnail that covers `target`, or nullptr; its item in `id`.
HeifPtr<heif_image_handle> coveringThumbnail(const heif_image_handle* primary, QSize target,
                                             heif_item_id& id)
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
                         qint64(handleSize(best.get()).width()) * handleSize(best.get()).height()) {
            best = std::move(candidate);
            id = ids[static_cast<size_t>(i)];
        }
    }
    return best;
}

// Decodes a picture in the coding it was stored in (`coding`: what libheif asked for anything
// else would convert to, at the own size), libheif turning it upright, and makes the RGB
// picture of `target` (empty: its own size) from its planes: libheif's own conversion to RGB
// would hold pictures of the own size on the way.
std::optional<QImage> decodeHandle(const heif_image_handle* handle, HevcCoding coding, QSize target)
{
    // libheif gives a grey picture as 4:2:0 with neutral colour, and converts it to nothing else.
    static constexpr heif_chroma chromas[] = {heif_chroma_420, heif_chroma_420, heif_chroma_422,
                                              heif_chroma_444};
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_YCbCr,
                          chromas[std::clamp(coding.chromaFormat, 0, 3)], nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    const HeifPtr<heif_image> planes(decoded);
    const QSize own(heif_image_get_primary_width(decoded), heif_image_get_primary_height(decoded));
    const bool scaled = target.isValid() && !target.isEmpty();
    return heifPlanesToRgb(decoded, scaled ? target : own);
}

} // namespace

bool looksLikeHeif(QByteArrayView head)
{
    if (head.size() < 12)
        return false;
    return heif_check_filetype(reinterpret_cast<const uint8_t*>(head.data()),
                               static_cast<int>(std::min<qsizetype>(head.size(), 64))) ==
           heif_filetype_yes_supported;
}

struct HeifPicture::Opened
{
    HeifPtr<heif_context> context;
    HeifPtr<heif_image_handle> primary;
    heif_item_id primaryId = 0;
    QByteArray meta; // the file's metadata box, for the coding of its items
};

HeifPicture::HeifPicture(std::unique_ptr<Opened> opened) : m_opened(std::move(opened)) {}
HeifPicture::~HeifPicture() = default;
HeifPicture::HeifPicture(HeifPicture&&) noexcept = default;
HeifPicture& HeifPicture::operator=(HeifPicture&&) noexcept = default;

std::optional<HeifPicture> HeifPicture::open(QIODevice& device)
{
    if (!device.seek(0) || !looksLikeHeif(device.peek(64)))
        return std::nullopt;
    const std::optional<QByteArray> meta = readHeifMetaBox(device, maxMetaBytes);
    const std::optional<HeifDeclared> declared = meta ? heifDeclared(*meta) : std::nullopt;
    if (!declared || declared->items > maxItems || declared->references > maxReferences)
        return std::nullopt;
    auto opened = std::make_unique<Opened>();
    opened->meta = *meta;
    opened->context.reset(heif_context_alloc());
    if (!opened->context || !device.seek(0))
        return std::nullopt;
    heif_context_set_maximum_image_size_limit(opened->context.get(), maxSide);
    // A grid's tiles one after the other: the picture loader already decodes on as many
    // threads as there are cores, and each of libheif's threads holds a decoder of its own.
    heif_context_set_max_decoding_threads(opened->context.get(), 0);
    if (heif_context_read_from_reader(opened->context.get(), &deviceReader, &device, nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(opened->context.get(), &primary).code !=
        heif_error_Ok)
        return std::nullopt;
    opened->primary.reset(primary);
    if (heif_context_get_primary_image_ID(opened->context.get(), &opened->primaryId).code !=
        heif_error_Ok)
        return std::nullopt;
    if (handleSize(primary).isEmpty())
        return std::nullopt;
    return HeifPicture(std::move(opened));
}

QSize HeifPicture::size() const
{
    return handleSize(m_opened->primary.get());
}

qint64 HeifPicture::decoderBytes() const
{
    return handleDecoderBytes(m_opened->primary.get(), m_opened->primaryId, m_opened->meta,
                              QSize(1, 1));
}

QByteArray HeifPicture::exif(qsizetype maxBytes) const
{
    heif_image_handle* primary = m_opened->primary.get();
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(primary, "Exif", &id, 1) < 1)
        return {};
    const size_t size = heif_image_handle_get_metadata_size(primary, id);
    // The item begins with the offset of the TIFF header from its fifth byte.
    if (size < 4 + 8 || size > size_t(maxBytes) + 4 + 6)
        return {};
    QByteArray item(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(primary, id, item.data()).code != heif_error_Ok)
        return {};
    const quint32 offset = quint32(quint8(item[0])) << 24 | quint32(quint8(item[1])) << 16 |
                           quint32(quint8(item[2])) << 8 | quint8(item[3]);
    if (offset > size - 4 - 8)
        return {};
    return item.mid(4 + qsizetype(offset), maxBytes);
}

std::optional<QImage> HeifPicture::decode(QSize target) const
{
    // libheif's planes at the own size, and the picture made from them at the target's,
    // counted in handleDecoderBytes.
    const heif_image_handle* primary = m_opened->primary.get();
    const bool scaled = target.isValid() && !target.isEmpty();
    if (scaled && !fitsPictureBudget(target))
        return std::nullopt;
    heif_item_id thumbnailId = 0;
    const HeifPtr<heif_image_handle> thumbnail = coveringThumbnail(primary, target, thumbnailId);
    const heif_image_handle* chosen = thumbnail ? thumbnail.get() : primary;
    const heif_item_id chosenId = thumbnail ? thumbnailId : m_opened->primaryId;
    if (handleDecoderBytes(chosen, chosenId, m_opened->meta, target) > maxDecoderBytes)
        return std::nullopt;
    return decodeHandle(chosen, itemCoding(chosen, chosenId, m_opened->meta),
                        scaled ? target : QSize());
}

} // namespace kumi
