// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/pdfsave.h"

#include "app/program.h"
#include "export/outputtarget.h"
#include "export/pdfwriter.h"
#include "export/savetarget.h"

#include <QDir>

namespace kumi {

void pdfsave(Program& program)
{
    // A nullopt means no name was settled, and the save ends without a message.
    const std::optional<QString> path =
        askSaveTarget(program, QStringLiteral(".pdf"),
                      QStringLiteral("すでにPDF形式の同じ名前があります。上書きしますか。"));
    if (!path)
        return;
    // The laid pictures are the inputs, so a name that reaches one of them is refused before
    // anything is written.
    const OutputTarget target = outputTarget(*path, sheetPicturePaths(program.sheet()));
    // A refusal and a failed write give the same message. It and the success message name the path
    // given, not the link target actually written.
    if (!target.writable() || !writeSheetPdf(program.sheet(), target.path)) {
        program.dialogs().messageBox(
            QStringLiteral("%1 を保存できませんでした。").arg(QDir::toNativeSeparators(*path)),
            MessageButtons::Ok, QStringLiteral("メッセージ"));
        return;
    }
    program.dialogs().messageBox(QDir::toNativeSeparators(*path) +
                                     QStringLiteral("  に保存が完了しました。"),
                                 MessageButtons::Ok, QStringLiteral("メッセージ"));
}

} // namespace kumi
