// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kumi {

// A regular file (a symbolic link to one counts) of at most a given size, opened for reading
// in pieces, never whole. Devices, pipes, sockets and folders are refused without reading and
// without waiting: opening never blocks, so a pipe with no writer cannot hold the program.
class RegularFile
{
public:
    // nullopt when `path` cannot be opened, is no regular file or holds more than `maxBytes`.
    static std::optional<RegularFile> open(const QString& path, qint64 maxBytes);
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Reads the next bytes into `buffer`: how many (0 at the end), or -1 when reading fails
    // or the file has grown past its limit while being read.
    qint64 read(char* buffer, qint64 capacity);
    // Everything from where reading stands to the end; nullopt when reading fails.
    std::optional<QByteArray> readAll();
    // Back to the first byte; false when the file cannot go back.
    bool rewind();
    // The open file's descriptor, for a reader that reads it through a device of its own
    // (QFile::open(int, ...)); it stays this object's to close.
    int handle() const { return m_fd; }
    // The size the file had when it was opened, in bytes.
    qint64 openedSize() const { return m_openedSize; }

private:
    RegularFile(int fd, qint64 maxBytes) : m_fd(fd), m_maxBytes(maxBytes) {}

    int m_fd = -1;
    qint64 m_maxBytes = 0;
    qint64 m_position = 0;
    qint64 m_openedSize = 0;
};

// The whole content of `path` when it is a regular file (a symbolic link to one counts) of at
// most `maxBytes` bytes. Devices, pipes, sockets and folders are refused without reading and
// without waiting: opening never blocks, so a pipe with no writer cannot hold the program.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

} // namespace kumi
