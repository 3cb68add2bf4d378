// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kumi {

class SheetModel;

// Why a sheet is not written to the name it was given.
enum class OutputRefusal {
    NotRegularFile, // a folder, a pipe, a device, a socket, or a link to one of them
    DanglingLink,   // a symbolic link to nothing
    OneOfTheInputs, // one of the pictures being laid, or the sheet file being made into it
};

// Where a sheet named `path` is written, or why it is not.
struct OutputTarget
{
    QString path; // the file written: a symbolic link's final target, so that the link stays
    std::optional<OutputRefusal> refusal;

    bool writable() const { return !refusal; }
};

// Checks an output name before anything is made: a name not there yet, or a regular file,
// is written as it is; a symbolic link to a regular file writes that file, through a
// temporary file beside it; anything else (a link to anything else, a dangling link, a
// folder, a pipe, a device) is refused. So is any name that is the same file as one of
// `inputs` (the pictures being laid, the sheet file being read), however it is reached.
OutputTarget outputTarget(const QString& path, const QStringList& inputs);

// The files of every picture laid on `sheet`, erased ones included.
QStringList sheetPicturePaths(const SheetModel& sheet);

// The reason, as the messages put it.
QString outputRefusalText(OutputRefusal refusal);

} // namespace kumi
