#include "export/jpegconverter.h"

#include "app/installtree.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

namespace kumi {

JpegConverter::JpegConverter(QString folder) : m_folder(std::move(folder)) {}

JpegConverter::~JpegConverter() = default;

void JpegConverter::setFolder(const QString& folder)
{
    m_folder = folder;
    m_routine = nullptr;
    m_library.reset();
}

std::optional<short> JpegConverter::savetoJpeg(const QString& source, const QString& target,
                                               unsigned char quality, short flag)
{
    if (!m_routine) {
        // Installed, the library lies in the program's private library folder.
        auto library = std::make_unique<QLibrary>(
            QDir(privateLibraryFolder(m_folder)).filePath(QStringLiteral("SaveJPG")));
        if (!library->load())
            return std::nullopt;
        m_routine = reinterpret_cast<Routine>(library->resolve("SavetoJPEG"));
        if (!m_routine)
            return std::nullopt;
        m_library = std::move(library);
    }
    // File names travel as the file system's bytes.
    return m_routine(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(),
                     quality, flag);
}

} // namespace kumi
