// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/savetarget.h"

#include "app/program.h"
#include "export/savenames.h"
#include "export/sheetsave.h"

namespace kumi {

std::optional<QString> askSaveTarget(Program& program, const QString& extension,
                                     const QString& question)
{
    SheetSave* saves = SheetSave::of(program);
    if (!saves)
        return std::nullopt;
    program.state().saveabort = 0;
    if (!saves->asksavename({extension}, question))
        return std::nullopt;
    const SharedState& state = program.state();
    // The name dialog adds ".bmp" to the typed name.
    const QString path = savePath(state.savefolder, state.fname.chopped(4) + extension);
    // The name dialog has asked already about every file of the name, listed or not.
    program.unload(8);
    return path;
}

} // namespace kumi
