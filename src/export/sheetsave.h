// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/jpegconverter.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace kumi {

class Program;

// The saves of the sheet from the file menu: as a BMP file, and as a JPEG file converted
// from a temporary BMP file by the converter library. Lives as a child of the program.
class SheetSave : public QObject
{
    Q_OBJECT
public:
    explicit SheetSave(Program& program);

    // The one belonging to `program`, made by the export subsystem at start-up.
    static SheetSave* of(Program& program);

    // The converter library, looked for beside the program unless told otherwise.
    JpegConverter& converter() { return m_converter; }

    // albumsave1: the sheet as a BMP file.
    void albumsave();
    // savejpg11: the sheet as a JPEG file.
    void savejpg();

    // Asks for the save folder and the file name. True when a name was accepted:
    // `savefolder`, `fname` (the typed name and ".bmp") and `jpgrate` are set and the
    // dialog Form8 is loaded and hidden. A list entry equal to the typed name followed by
    // one of `extensions` raises `question`.
    bool asksavename(const QStringList& extensions, const QString& question);

private:
    // The steps the two saves share after the name: the folder test, the capture and the
    // BMP file. `readyToWrite`, when given, runs after the folder test and may stop the
    // save (after its own message) before anything is captured or written. The BMP path,
    // or nullopt after the failure message.
    std::optional<QString> captureIntoBmp(const std::function<bool()>& readyToWrite = {});
    void showFailure();

    Program& m_program;
    JpegConverter m_converter;
};

} // namespace kumi
