// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/program.h"
#include "layout/composer.h"
#include "layout/layoutstep.h"

#include <QEventLoop>

// Lays `names` of `folder` through the program's own layout step and runs the event loop
// until the layout has ended, as the program's own loop would run it.
inline void layAndRunUntilLaid(kumi::Program& program, const QString& folder,
                               const QStringList& names)
{
    QEventLoop loop;
    QObject::connect(&program.composer(), &kumi::Composer::layingFinished, &loop,
                     &QEventLoop::quit);
    kumi::runLayoutStep(program, folder, names);
    if (program.composer().isLaying())
        loop.exec();
}
