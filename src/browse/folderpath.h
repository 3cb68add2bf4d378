// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kumi {

// The picture files the file lists offer. Phones and cameras name JPEG files .jpeg, .jpe
// and .jfif as well as .jpg.
inline const QString picturePattern = QStringLiteral(
    "*.jpg;*.jpeg;*.jpe;*.jfif;*.bmp;*.ico;*.gif;*.wmf;*.png;*.tif;*.tiff;*.webp;*.heic;*.heif");

// The folder as `fname` holds it: native separators, no trailing separator. A volume root
// keeps its separator ("/"), since without it the text would name no folder at all.
QString fnameFromFolder(const QString& folder);

// `path` as a clean absolute native path without trailing separator, when it names a folder
// whose entries can be read; nullopt otherwise (an empty path included).
std::optional<QString> readableFolder(const QString& path);

// The path of `name` inside the folder `fname`, with one separator between them also when
// `fname` is a volume root ("/" and "a.jpg" give "/a.jpg", never "//a.jpg").
QString joinFolderAndName(const QString& fname, const QString& name);
// What follows `folder` in the file's full path, shown beside the folder: the name after
// one separator ("/a.jpg"), or the name alone when the folder ends in one (a volume root).
QString nameAfterFolder(const QString& folder, const QString& name);

// The parts of a pattern such as "*.jpg;*.bmp": the wildcards between the semicolons.
QStringList patternFilters(const QString& pattern);

// The names of the files in `folder` that match `pattern` without regard to case, sorted
// by name without regard to case. Hidden files are left out.
QStringList patternFiles(const QString& folder, const QString& pattern);

// The names of the picture files in `folder` (picturePattern), in the file list's order.
QStringList folderPictures(const QString& folder);

// The names of the folders in `folder`, sorted by name without regard to case; hidden
// folders are left out.
QStringList subfolderNames(const QString& folder);

// The folders from the volume root down to `folder`, each as its full native path.
QStringList folderChain(const QString& folder);

} // namespace kumi
