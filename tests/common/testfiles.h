// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files and data for tests, without any window: the core's own tests use these alone.

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

namespace kumi::test {

// A file of the project's own test data (tests/data).
QString testData(const QString& relativePath);
// The shared picture corpus, or "" when this machine does not have it.
QString sharedImagesDir();

// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes `bytes` as the file `path`; false when that fails.
bool writeFileBytes(const QString& path, const QByteArray& bytes);
// Every name in `folder`, hidden ones and links included, sorted: what a save left there.
QStringList folderEntries(const QString& folder);
// `path` cleaned and written with the separators the user sees.
QString nativePath(const QString& path);

// `text` in the Japanese Windows code page, as the settings file holds it.
QByteArray cp932(const QString& text);

// A photo-like picture: a colour gradient with a mark in its top left corner, saved as
// `name` in `folder` (format from the extension). Returns the full path.
QString writePicture(const QString& folder, const QString& name, QSize size,
                     QColor colour = QColor(60, 120, 200));

// A GIF that declares `width` x 1 pixels and holds the data of one: 35 bytes for any width.
QByteArray thinGif(int width);

} // namespace kumi::test
