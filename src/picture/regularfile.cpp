// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/regularfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kumi {

std::optional<RegularFile> RegularFile::open(const QString& path, qint64 maxBytes)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    RegularFile file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY),
        maxBytes);
    // The descriptor stays -1 when ::open fails, and the destructor then closes nothing.
    if (file.m_fd < 0)
        return std::nullopt;
    struct stat info;
    // The type and size are checked on the opened descriptor, not the path, so they describe the
    // file actually being read.
    if (::fstat(file.m_fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return std::nullopt;
    file.m_openedSize = info.st_size;
    return std::optional<RegularFile>(std::move(file));
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_maxBytes(other.m_maxBytes),
      m_position(other.m_position), m_openedSize(other.m_openedSize)
{
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 RegularFile::read(char* buffer, qint64 capacity)
{
    // The size may change while we read: read what is there, never past the limit.
    const qint64 wanted = std::min(capacity, m_maxBytes + 1 - m_position);
    // Position is already past the limit, which is a failure unless nothing was asked for.
    if (wanted <= 0)
        return capacity > 0 ? -1 : 0;
    while (true) {
        const ssize_t got = ::read(m_fd, buffer, size_t(wanted));
        // A read cut short by a signal is tried again, not reported as failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        m_position += got;
        return m_position > m_maxBytes ? -1 : got;
    }
}

bool RegularFile::rewind()
{
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        return false;
    m_position = 0;
    return true;
}

std::optional<QByteArray> RegularFile::readAll()
{
    QByteArray bytes;
    // Sized for what the file held when opened; growth beyond that is handled in the loop.
    bytes.resize(static_cast<qsizetype>(std::max<qint64>(0, m_openedSize - m_position)));
    qint64 done = 0;
    while (true) {
        // A full buffer grows by 64 KiB, never past maxBytes + 1, so a grown file yields that
        // extra byte and read() fails instead of the buffer growing without bound.
        if (done == bytes.size())
            bytes.resize(static_cast<qsizetype>(std::min(m_maxBytes + 1, done + 65536)));
        const qint64 got = read(bytes.data() + done, bytes.size() - done);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(static_cast<qsizetype>(done));
    return bytes;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    auto file = RegularFile::open(path, maxBytes);
    if (!file)
        return std::nullopt;
    return file->readAll();
}

} // namespace kumi
