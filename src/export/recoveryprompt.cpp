// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/recoveryprompt.h"

#include "app/program.h"
#include "export/recoveryfile.h"
#include "export/sheetdocument.h"
#include "layout/composer.h"

namespace kumi {

void offerRecovery(Program& program, RecoveryKeeper& keeper)
{
    if (keeper.hasLeftover()) {
        enum { restore, decline };
        const int answer = program.dialogs().ask(
            QStringLiteral("前回、正常に終了しなかったときの組写真があります。復元しますか。"),
            {QStringLiteral("復元"), QStringLiteral("いいえ")}, decline, QStringLiteral("確認"));
        if (answer == restore && openSheet(program, keeper.path())) {
            // Held by no sheet file the user kept: keeping asks for a name.
            program.composer().markKept({});
            program.composer().markChanged();
        } else {
            keeper.discard();
        }
    }
    keeper.start();
}

} // namespace kumi
