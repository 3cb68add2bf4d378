// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/jpegconverter.h"

#include "app/installtree.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

namespace kumi {

JpegConverter::JpegConverter(QString folder) : m_folder(std::move(folder)) {}

JpegConverter::~JpegConverter() = default;

// The routine and the library are both dropped, so the next load() does not return early and
// searches the new folder.
void JpegConverter::setFolder(const QString& folder)
{
    m_folder = folder;
    m_routine = nullptr;
    m_library.reset();
}

bool JpegConverter::load()
{
    // A routine already found means the library is loaded, so nothing is loaded twice.
    if (m_routine)
        return true;
    // Installed, the library lies in the program's private library folder.
    auto library = std::make_unique<QLibrary>(
        QDir(privateLibraryFolder(m_folder)).filePath(QStringLiteral("SaveJPG")));
    if (!library->load())
        return false;
    // The library is kept only once both the load and the lookup succeed. On a failure the local
    // pointer releases it, and a later call tries again.
    m_routine = reinterpret_cast<Routine>(library->resolve("SavetoJPEG"));
    if (!m_routine)
        return false;
    m_library = std::move(library);
    return true;
}

std::optional<short> JpegConverter::savetoJpeg(const QString& source, const QString& target,
                                               unsigned char quality, short flag)
{
    // The routine's short result is returned unchanged, for example 0 when the file was written.
    if (!load())
        return std::nullopt;
    // File names travel as the file system's bytes.
    return m_routine(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(),
                     quality, flag);
}

} // namespace kumi
