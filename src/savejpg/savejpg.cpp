// SPDX-License-Identifier: GPL-3.0-or-later
#include "savejpg.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// After <cstdio>, which it needs.
#include <jpeglib.h>

namespace {

// A band of rows is read at once: about this many bytes, at least one row.
constexpr std::size_t bandBytes = 1 << 20;

// A descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~Descriptor() { close(); }
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Closes now; false when the close reports an error (a delayed write failed).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const unsigned char* bytes, unsigned long size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<unsigned long>(written);
    }
    return true;
}

// A new file beside the target, made by us alone: created exclusively and never through a
// symbolic link, so whatever already lies in the folder is never opened or destroyed. Its
// name is short, so a target name as long as the volume allows still has a partner.
// The descriptor, and the name in `name`.
Descriptor createTemporary(int folder, mode_t mode, std::string& name)
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".savejpg-";
        for (int k = 0; k < 8; ++k)
            name += letters[pick(device)];
        const int fd = ::openat(folder, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return Descriptor(fd);
    }
    return Descriptor(-1);
}

// Splits a path into its folder and its last name ("a.jpg" lies in ".").
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// A file written the way a careful editor saves: into a temporary file of its own in the
// target's folder, synced to the disk, then renamed over the target, and the folder synced,
// so that the target is the earlier file or the new one, never a part. A file replaced
// keeps its permission bits; a new one gets the usual ones. Unless committed, only the
// temporary file is removed.
class Replacement
{
public:
    Replacement() = default;
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement()
    {
        if (!m_temporary.empty()) {
            m_file.close();
            ::unlinkat(m_folder.get(), m_temporary.c_str(), 0);
        }
    }

    // Makes the temporary file beside `target`. False when it cannot.
    bool open(const std::string& target)
    {
        std::string folderPath;
        splitPath(target, folderPath, m_name);
        if (m_name.empty() || m_name == "." || m_name == "..")
            return false;
        m_folder = Descriptor(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_folder)
            return false;

        // The target itself is looked at, not what a link there points to: the rename
        // replaces a link, it does not write through it.
        struct stat earlier
        {
        };
        const bool replacing =
            ::fstatat(m_folder.get(), m_name.c_str(), &earlier, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(earlier.st_mode);
        // Until it has the earlier file's bits, a replacement is private to its owner.
        std::string temporary;
        m_file = createTemporary(m_folder.get(), replacing ? 0600 : 0666, temporary);
        if (!m_file)
            return false;
        m_temporary = temporary;
        // Volumes without permission bits (FAT) refuse the change; the file is written anyway.
        if (replacing)
            (void)::fchmod(m_file.get(), earlier.st_mode & 07777);
        return true;
    }

    int descriptor() const { return m_file.get(); }

    // Puts the written file in the target's place. False when it could not be made whole.
    bool commit()
    {
        if (::fsync(m_file.get()) != 0 || !m_file.close() ||
            ::renameat(m_folder.get(), m_temporary.c_str(), m_folder.get(), m_name.c_str()) != 0)
            return false;
        m_temporary.clear();
        // Some file systems cannot sync a folder at all; the rename stands either way.
        return ::fsync(m_folder.get()) == 0 || errno == EINVAL || errno == ENOTSUP;
    }

private:
    Descriptor m_folder{-1};
    Descriptor m_file{-1};
    std::string m_name;
    std::string m_temporary;
};

bool readAll(int fd, unsigned char* bytes, std::size_t size, std::uint64_t offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

std::uint32_t le16(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t le32(const unsigned char* p)
{
    return le16(p) | le16(p + 2) << 16;
}

// The pixel rows of an uncompressed BMP file: 8 bits through a palette of up to 256
// colours, 24 or 32 bits, a header of the OS/2 1.x (12 bytes), Windows 3.x (40) or OS/2
// 2.x (64) kind, the rows kept from the bottom up, as the usual BMP writers make them.
struct BmpRows
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitsPerPixel = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t rowBytes = 0; // with the padding to four bytes
    int paletteSize = 0;
    unsigned char palette[256][3] = {}; // red, green, blue
};

// Reads the headers of the BMP file `fd`; false when it is no BMP file of the kinds above
// or is shorter than its rows.
bool readBmpHeaders(int fd, BmpRows& bmp)
{
    unsigned char head[14 + 64];
    if (!readAll(fd, head, 18, 0) || head[0] != 'B' || head[1] != 'M')
        return false;
    const std::uint64_t dataOffset = le32(head + 10);
    const std::uint32_t headerSize = le32(head + 14);
    if ((headerSize != 12 && headerSize != 40 && headerSize != 64) ||
        headerSize + 14 > dataOffset || !readAll(fd, head + 18, headerSize - 4, 18))
        return false;
    const unsigned char* info = head + 14;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::int32_t colours = 0;
    int entrySize = 0;
    if (headerSize == 12) {
        width = le16(info + 4);
        height = le16(info + 6);
        planes = le16(info + 8);
        bmp.bitsPerPixel = int(le16(info + 10));
        entrySize = 3;
    } else {
        width = std::int32_t(le32(info + 4));
        height = std::int32_t(le32(info + 8)); // below 0: rows from the top down, not taken
        planes = le16(info + 12);
        bmp.bitsPerPixel = int(le16(info + 14));
        if (le32(info + 16) != 0) // compressed
            return false;
        colours = std::int32_t(le32(info + 32));
        entrySize = 4;
    }
    if (bmp.bitsPerPixel != 8 && bmp.bitsPerPixel != 24 && bmp.bitsPerPixel != 32)
        return false;
    if (width <= 0 || height <= 0 || planes != 1)
        return false;

    std::uint64_t paletteEnd = 14 + headerSize;
    if (bmp.bitsPerPixel == 8) {
        if (colours > 256)
            return false;
        bmp.paletteSize = colours <= 0 ? 256 : colours;
        unsigned char entries[256 * 4];
        const std::size_t bytes = std::size_t(bmp.paletteSize) * std::size_t(entrySize);
        if (!readAll(fd, entries, bytes, paletteEnd))
            return false;
        for (int k = 0; k < bmp.paletteSize; ++k) {
            const unsigned char* entry = entries + k * entrySize;
            bmp.palette[k][0] = entry[2];
            bmp.palette[k][1] = entry[1];
            bmp.palette[k][2] = entry[0];
        }
        paletteEnd += bytes;
    }
    if (paletteEnd > dataOffset)
        return false;

    bmp.width = std::uint32_t(width);
    bmp.height = std::uint32_t(height);
    bmp.dataOffset = dataOffset;
    bmp.rowBytes = (std::uint64_t(bmp.width) * std::uint64_t(bmp.bitsPerPixel / 8) + 3) & ~3ull;
    struct stat file
    {
    };
    return ::fstat(fd, &file) == 0 &&
           std::uint64_t(file.st_size) >= dataOffset + bmp.rowBytes * bmp.height;
}

// Where libjpeg's errors go: back to the conversion, with what failed.
struct ConversionError
{
    jpeg_error_mgr manager;
    std::jmp_buf back;
    SaveJpgResult result;
};

[[noreturn]] void failConversion(j_common_ptr info, SaveJpgResult result)
{
    auto* error = reinterpret_cast<ConversionError*>(info->err);
    error->result = result;
    std::longjmp(error->back, 1);
}

// The compressed bytes go to the file through a buffer of their own.
struct FileDestination
{
    jpeg_destination_mgr manager;
    int fd;
    unsigned char buffer[1 << 16];
};

void startDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<FileDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = sizeof destination->buffer;
}

boolean flushDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<FileDestination*>(info->dest);
    if (!writeAll(destination->fd, destination->buffer, sizeof destination->buffer))
        failConversion(reinterpret_cast<j_common_ptr>(info), SaveJpgWriteFailed);
    startDestination(info);
    return TRUE;
}

void endDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<FileDestination*>(info->dest);
    const std::size_t filled = sizeof destination->buffer - destination->manager.free_in_buffer;
    if (!writeAll(destination->fd, destination->buffer, filled))
        failConversion(reinterpret_cast<j_common_ptr>(info), SaveJpgWriteFailed);
}

// Memory for one band of rows, made before the conversion starts.
struct Band
{
    std::size_t rows = 0;
    std::vector<unsigned char> fileRows;   // as the file keeps them
    std::vector<unsigned char> paletteRgb; // 8-bit rows looked up in the palette
    std::vector<JSAMPROW> pointers;        // top row first
};

// Puts rows `top` .. `top + count - 1` of the picture (0: the top row) in `band`. The file
// keeps them from the bottom up, so they are one stretch of the file read backwards.
bool readBand(int fd, const BmpRows& bmp, std::uint32_t top, std::size_t count, Band& band)
{
    const std::uint64_t firstFileRow = bmp.height - top - count;
    if (!readAll(fd, band.fileRows.data(), count * bmp.rowBytes,
                 bmp.dataOffset + firstFileRow * bmp.rowBytes))
        return false;
    for (std::size_t k = 0; k < count; ++k) {
        unsigned char* row = band.fileRows.data() + (count - 1 - k) * bmp.rowBytes;
        if (bmp.bitsPerPixel == 8) {
            unsigned char* rgb = band.paletteRgb.data() + k * bmp.width * 3;
            for (std::uint32_t x = 0; x < bmp.width; ++x) {
                if (row[x] >= bmp.paletteSize)
                    return false;
                std::memcpy(rgb + x * 3, bmp.palette[row[x]], 3);
            }
            row = rgb;
        }
        band.pointers[k] = row;
    }
    return true;
}

// Compresses the rows of `bmp` from the file `source` into the file `target`, a band at a
// time. Nothing with a destructor lives here, as libjpeg's errors jump back to the start.
SaveJpgResult compressRows(int source, const BmpRows& bmp, int target, int quality, Band& band,
                           FileDestination& destination)
{
    jpeg_compress_struct info{};
    ConversionError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) {
        failConversion(common, SaveJpgEncodingFailed);
    };
    error.manager.output_message = [](j_common_ptr) {};
    if (setjmp(error.back)) {
        jpeg_destroy_compress(&info);
        return error.result;
    }
    jpeg_create_compress(&info);
    destination.fd = target;
    destination.manager.init_destination = startDestination;
    destination.manager.empty_output_buffer = flushDestination;
    destination.manager.term_destination = endDestination;
    info.dest = &destination.manager;

    info.image_width = bmp.width;
    info.image_height = bmp.height;
    info.input_components = bmp.bitsPerPixel == 32 ? 4 : 3;
    info.in_color_space = bmp.bitsPerPixel == 8    ? JCS_RGB
                          : bmp.bitsPerPixel == 24 ? JCS_EXT_BGR
                                                   : JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    // Colour halved both ways (4:2:0), as the usual JPEG files keep it.
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const std::size_t count =
            std::min<std::size_t>(band.rows, info.image_height - info.next_scanline);
        if (!readBand(source, bmp, info.next_scanline, count, band))
            failConversion(reinterpret_cast<j_common_ptr>(&info), SaveJpgUnreadableSource);
        jpeg_write_scanlines(&info, band.pointers.data(), JDIMENSION(count));
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return SaveJpgOk;
}
} // namespace

extern "C" short SavetoJPEG(const char* source, const char* target, unsigned char quality,
                            short /*flag*/)
{
    if (!source || !target || !*source || !*target)
        return SaveJpgNoName;

    // The BMP is read a band of rows at a time, straight into the compressor, so the memory
    // held stays the same whatever the picture's height.
    const Descriptor input(::open(source, O_RDONLY | O_CLOEXEC));
    BmpRows bmp;
    if (!input || !readBmpHeaders(input.get(), bmp))
        return SaveJpgUnreadableSource;
    if (bmp.width > JPEG_MAX_DIMENSION || bmp.height > JPEG_MAX_DIMENSION)
        return SaveJpgEncodingFailed;

    Band band;
    band.rows = std::clamp<std::size_t>(bandBytes / bmp.rowBytes, 1, bmp.height);
    band.fileRows.resize(band.rows * bmp.rowBytes);
    if (bmp.bitsPerPixel == 8)
        band.paletteRgb.resize(band.rows * bmp.width * 3);
    band.pointers.resize(band.rows);
    const auto destination = std::make_unique<FileDestination>();

    Replacement output;
    if (!output.open(target))
        return SaveJpgWriteFailed;
    const int percent = quality > 100 ? 100 : (quality < 1 ? 1 : quality);
    const SaveJpgResult result =
        compressRows(input.get(), bmp, output.descriptor(), percent, band, *destination);
    if (result != SaveJpgOk)
        return result;
    return output.commit() ? SaveJpgOk : SaveJpgWriteFailed;
}
