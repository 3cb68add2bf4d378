#include "savejpg.h"

#include <turbojpeg.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TjHandleDeleter
{
    void operator()(void* handle) const { tjDestroy(handle); }
};
struct TjBufferDeleter
{
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using TjHandle = std::unique_ptr<void, TjHandleDeleter>;
using TjBuffer = std::unique_ptr<unsigned char, TjBufferDeleter>;

// A descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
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

// Writes `bytes` as the file `target` the way a careful editor saves: into a temporary file
// of its own in the target's folder, synced to the disk, then renamed over the target, and
// the folder synced, so that the target is the earlier file or the new one, never a part.
// A file replaced keeps its permission bits; a new one gets the usual ones. On any failure
// only the temporary file is removed.
bool writeWhole(const std::string& target, const unsigned char* bytes, unsigned long size)
{
    std::string folderPath;
    std::string name;
    splitPath(target, folderPath, name);
    if (name.empty() || name == "." || name == "..")
        return false;
    const Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return false;

    // The target itself is looked at, not what a link there points to: the rename below
    // replaces a link, it does not write through it.
    struct stat earlier
    {
    };
    const bool replacing =
        ::fstatat(folder.get(), name.c_str(), &earlier, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(earlier.st_mode);

    std::string temporary;
    // Until it has the earlier file's bits, a replacement is private to its owner.
    Descriptor file = createTemporary(folder.get(), replacing ? 0600 : 0666, temporary);
    if (!file)
        return false;
    // Volumes without permission bits (FAT) refuse the change; the file is written anyway.
    if (replacing)
        (void)::fchmod(file.get(), earlier.st_mode & 07777);
    const bool done = writeAll(file.get(), bytes, size) && ::fsync(file.get()) == 0 &&
                      file.close() &&
                      ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) == 0;
    if (!done) {
        file.close();
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return false;
    }
    // Some file systems cannot sync a folder at all; the rename stands either way.
    return ::fsync(folder.get()) == 0 || errno == EINVAL || errno == ENOTSUP;
}

} // namespace

extern "C" short SavetoJPEG(const char* source, const char* target, unsigned char quality,
                            short /*flag*/)
{
    if (!source || !target || !*source || !*target)
        return SaveJpgNoName;

    int width = 0;
    int height = 0;
    int pixelFormat = TJPF_UNKNOWN;
    const TjBuffer pixels(tjLoadImage(source, &width, 1, &height, &pixelFormat, 0));
    if (!pixels || width <= 0 || height <= 0)
        return SaveJpgUnreadableSource;

    const int percent = quality > 100 ? 100 : (quality < 1 ? 1 : quality);
    const int subsampling = pixelFormat == TJPF_GRAY ? TJSAMP_GRAY : TJSAMP_420;
    const TjHandle compressor(tjInitCompress());
    if (!compressor)
        return SaveJpgEncodingFailed;
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int failed = tjCompress2(compressor.get(), pixels.get(), width, 0, height, pixelFormat,
                                   &jpeg, &jpegSize, subsampling, percent, TJFLAG_ACCURATEDCT);
    const TjBuffer encoded(jpeg);
    if (failed != 0 || !encoded || jpegSize == 0)
        return SaveJpgEncodingFailed;

    return writeWhole(target, encoded.get(), jpegSize) ? SaveJpgOk : SaveJpgWriteFailed;
}
