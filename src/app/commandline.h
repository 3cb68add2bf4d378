// SPDX-License-Identifier: GPL-3.0-or-later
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
    std::optional<int> captions; // the caption menu's item, 0 (none) to 5 (number), 7 to 10
    std::optional<QString> captionFormat; // the template of item 10 ("書式指定…")
    bool captionFit = false;              // captions fitted to their picture's width
    bool orderTaken = false;              // pictures laid in the order taken
    std::optional<QString> title;         // shown when given
    std::optional<int> widthRule;         // the sheet width menu's item, 0 to 4
    std::optional<int> spacing;           // 0 proportional, 1 equal
    bool justify = false;                 // rows scaled to fill the sheet's width
    int quality = 80;                     // JPEG quality, 1 to 100
    QString settings;                     // the settings file; "" for the one start-up reads
    QString sizeNote;                     // said before the sheet is made (parseSlotSize)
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

// The slot size of --size in twips, as the size boxes take it: "WIDTHxHEIGHT" in twips (as
// the boxes), "WIDTHxHEIGHTpx" in pixels at 96 dpi (15 twips a pixel, as the screen) or
// "WIDTHxHEIGHTmm" in millimetres, rounded to whole twips. An error message when the text
// is none of these, or when the slot would be smaller than `minSlotPixels` on either side;
// a note saying what the numbers mean when bare numbers give a slot smaller than
// `smallSlotPixels` on a side (twips meant as pixels, most likely).
struct SlotSize
{
    QString width; // twips
    QString height;
    QString error;
    QString note;
};
constexpr int minSlotPixels = 16;
constexpr int smallSlotPixels = 32;
SlotSize parseSlotSize(const QString& text);

// The settings file the command line reads: `given` when named (relative to the current
// folder), otherwise the one the windows would read when started from the current folder:
// the installed program's per-user file, seeded from the shipped default on first use, or
// bsize01.INI of the current folder when the program runs from its build folder.
QString batchSettingsPath(const QString& given, const QString& programFolder);

// The message when the settings file `path` cannot be used: it names the file and why.
QString settingsFileRefusal(const QString& path);

// Where the windows cannot open for want of a display (no X or Wayland display and no Qt
// platform named), what to say instead, in Japanese and in English, with how to try the
// program anyway; "" where there is a display.
QString noDisplayNote();

// The text of --help.
QString commandLineHelp();

class Program;
class RecoveryKeeper;

// Starts the windows as the command line asks: start-up, the operation window shown, with
// `recovery` the sheet a run that did not end normally left offered and every change kept
// from then on, and the sheet file `sheetToOpen` (named relative to the folder current
// before start-up) opened when given; a sheet file that cannot be opened is refused with
// its message and the program goes on with an empty sheet. False when start-up failed.
bool startWindows(Program& program, const QString& sheetToOpen, RecoveryKeeper* recovery = nullptr);

// Runs the program as the command line asks: the windows, or a batch sheet without any
// window. The exit status.
int runProgram(int argc, char** argv);

} // namespace kumi
