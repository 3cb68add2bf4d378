// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testutils.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QTemporaryDir>

#include <memory>

namespace kumi::test {

// A started program with a sheet of pictures made directly: slot n at (left, top) with
// its caption 280 twips above it, as the layout step lays them with the default settings.
class SheetFixture
{
public:
    SheetFixture();

    Program& program() { return *m_started->program; }
    ScriptedDialogs& dialogs() { return *m_started->dialogs; }
    bool started() const { return m_started && m_started->started; }
    bool ended() const { return m_started->ended; }
    QString folder() const { return m_dir.path(); }

    // Lays slot n 4800 x 3600 twips in a row from the left, with or without a caption,
    // showing `bitmap`; maxid follows the highest slot.
    SheetPiece lay(int n, bool withCaption = true, const QImage& bitmap = {});
    // Lays slots 1 to count, all with captions.
    void layPictures(int count);
    // Selects picture n as a double click on it does.
    void select(int n);
    // Chooses a menu item by name ("m11(6)", "m11x").
    bool choose(const QString& item) { return chooseOperationItem(program(), item); }
    // Presses a button of the operation window by name ("Command2").
    void press(const QString& button) { pressOperationButton(program(), button); }

    static TwipsRect place(const QWidget* widget) { return kumi::twipsGeometry(widget); }
    static TwipsRect place(const SheetPiece& piece) { return twipsGeometry(piece); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<StartedProgram> m_started;
};

} // namespace kumi::test
