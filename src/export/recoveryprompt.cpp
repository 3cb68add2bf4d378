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
        // Held by no sheet file the user kept once opened: keeping asks for a name. Until it
        // is open the file stays, so a cancelled opening loses nothing.
        if (answer != restore || !openSheet(program, keeper.path(), SheetOrigin::recovered))
            keeper.discard();
    }
    keeper.start();
}

} // namespace kumi
