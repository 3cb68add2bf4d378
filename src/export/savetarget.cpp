#include "export/savetarget.h"

#include "app/program.h"
#include "export/savenames.h"
#include "export/sheetsave.h"

#include <QFileInfo>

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
    program.unload(8);
    if (QFileInfo::exists(path) &&
        program.dialogs().messageBox(question, MessageButtons::OkCancel, QStringLiteral("確認")) !=
            answerOk) {
        program.dialogs().messageBox(QStringLiteral("保存を取止めます。"), MessageButtons::Ok,
                                     QStringLiteral("メッセージ"));
        return std::nullopt;
    }
    return path;
}

} // namespace kumi
