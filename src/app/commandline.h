#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace kumi {

// The kinds of file a sheet is made into, from the output name's extension.
enum class OutputFormat { Bmp, Jpeg, Png, Pdf, SheetFile };
std::optional<OutputFormat> outputFormatFor(const QString& path);

// What a batch sheet is made with; unset options keep what the settings and the program's
// defaults give.
struct BatchOptions
{
    QString sheet; // a folder of pictures, or a sheet file
    QString output;
    OutputFormat format = OutputFormat::Png;
    QString width; // the size boxes, in twips
    QString height;
    std::optional<int> captions;  // the caption menu's item, 0 (none) to 5 (number)
    std::optional<QString> title; // shown when given
    std::optional<int> widthRule; // the sheet width menu's item, 0 to 4
    std::optional<int> spacing;   // 0 proportional, 1 equal
    int quality = 80;             // JPEG quality, 1 to 100
    QString settings;             // the settings file; "" for the one start-up reads
};

struct CommandLine
{
    enum class Action { Windows, Batch, Help, Version, Error } action = Action::Windows;
    BatchOptions batch;
    QString sheetToOpen; // the sheet file the windows start with
    QString error;
};

// Reads the arguments after the program's name.
CommandLine parseCommandLine(const QStringList& arguments);

// The text of --help.
QString commandLineHelp();

class Program;

// Starts the windows as the command line asks: start-up, the operation window shown, and the
// sheet file `sheetToOpen` (named relative to the folder current before start-up) opened
// when given; a sheet file that cannot be opened is refused with its message and the
// program goes on with an empty sheet. False when start-up failed.
bool startWindows(Program& program, const QString& sheetToOpen);

// Runs the program as the command line asks: the windows, or a batch sheet without any
// window. The exit status.
int runProgram(int argc, char** argv);

} // namespace kumi
