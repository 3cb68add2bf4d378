#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kumi {

// The whole content of `path` when it is a regular file (a symbolic link to one counts) of at
// most `maxBytes` bytes. Devices, pipes, sockets and folders are refused without reading and
// without waiting: opening never blocks, so a pipe with no writer cannot hold the program.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

} // namespace kumi
