#include "picture/regularfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kumi {

namespace {

// Closes the descriptor however the read ends.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    const Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return std::nullopt;
    struct stat info;
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return std::nullopt;
    // The size may change while we read: read what is there, never past the limit.
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.st_size));
    qint64 done = 0;
    while (true) {
        if (done == bytes.size()) {
            if (done >= maxBytes + 1)
                return std::nullopt;
            bytes.resize(static_cast<qsizetype>(std::min(maxBytes + 1, done + 65536)));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    if (done > maxBytes)
        return std::nullopt;
    bytes.resize(static_cast<qsizetype>(done));
    return bytes;
}

} // namespace kumi
