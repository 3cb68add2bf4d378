// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <optional>

class QLibrary;

namespace kumi {

// The converter library SaveJPG and its routine SavetoJPEG, loaded by name from a folder
// (the program's own by default) when it is first called, and kept loaded.
class JpegConverter
{
public:
    explicit JpegConverter(QString folder);
    ~JpegConverter();

    QString folder() const { return m_folder; }
    // Looks in `folder` from the next call on.
    void setFolder(const QString& folder);

    // Loads the library and finds its routine, unless done before. False when it cannot.
    bool load();

    // Converts the BMP file `source` into the JPEG file `target` at `quality` percent.
    // The routine's result (0: written), or nullopt when the library cannot be loaded or
    // has no such routine.
    std::optional<short> savetoJpeg(const QString& source, const QString& target,
                                    unsigned char quality, short flag = -1);

private:
    using Routine = short (*)(const char*, const char*, unsigned char, short);

    QString m_folder;
    std::unique_ptr<QLibrary> m_library;
    Routine m_routine = nullptr;
};

} // namespace kumi
