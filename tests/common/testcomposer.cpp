// SPDX-License-Identifier: GPL-3.0-or-later
#include "testcomposer.h"

#include "sheet/sheetdesign.h"

#include <QSignalSpy>

namespace kumi::test {

void startComposer(Composer& composer, int workers)
{
    composer.setScreen(testScreen);
    composer.setWorkers(workers);
    composer.setSettings({{720, 120, 350, 0, -280}, {}});
    designSheet(composer.sheet(), Qt::white);
    composer.startSheet();
}

bool layAll(Composer& composer, const QStringList& paths)
{
    QSignalSpy finished(&composer, &Composer::layingFinished);
    // The spy exists before lay, so a layout that ends during the call is still caught; otherwise
    // the wait lasts up to 20 seconds.
    return composer.lay(paths) && (!finished.isEmpty() || finished.wait(20000));
}

} // namespace kumi::test
