// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/pngsave.h"

#include "app/program.h"
#include "export/outputtarget.h"
#include "export/pngwriter.h"
#include "export/savetarget.h"
#include "sheet/sheetrenderer.h"

#include <QDir>
#include <QFileInfo>

namespace kumi {

// Reached only when the user picks the PNG save: an explanatory box first, then the shared name
// dialogs, then the whole sheet written at scale 1.
void pngsave(Program& program)
{
    program.dialogs().messageBox(
        QStringLiteral("一覧画像表示をPNG形式で保存します。 "
                       "保存先のフォルダーを指定した後にファイル名を入力してださい。") +
            QLatin1Char('\n') +
            QStringLiteral(" ファイル名指定例      gazou7     （拡張子記載は不可：  "
                           "拡張子「.PNG」自動追加）") +
            QLatin1Char('\n') + QStringLiteral("  "),
        MessageButtons::Ok, QStringLiteral("PNG形式保存"));
    // A nullopt path means the save was given up; the dialogs have already shown their own
    // messages, so this function returns without one.
    const std::optional<QString> path =
        askSaveTarget(program, QStringLiteral(".png"),
                      QStringLiteral("すでにPNG形式の同じ名前があります。上書きしますか。"));
    if (!path)
        return;
    // The target is built against the sheet's own picture files; a target that is not writable
    // gets the same message as a failed write.
    const OutputTarget target = outputTarget(*path, sheetPicturePaths(program.sheet()));
    if (!target.writable() || !writeSheetPng(SheetRenderer(program.sheet()), target.path)) {
        program.dialogs().messageBox(
            QStringLiteral("保存フィルの指定が不正です。保存を中止します。"), MessageButtons::Ok,
            QStringLiteral("メッセージ"));
        return;
    }
    // The path reported is the one asked for, shown with native separators, not target.path.
    program.dialogs().messageBox(QDir::toNativeSeparators(*path) +
                                     QStringLiteral("  に保存が完了しました。"),
                                 MessageButtons::Ok, QStringLiteral("メッセージ"));
}

} // namespace kumi
