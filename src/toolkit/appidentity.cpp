// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/appidentity.h"

#include <QApplication>

namespace kumi {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/kumishashin-%1.png").arg(size), QSize(size, size));
    return icon;
}

void installProgramIdentity()
{
    // No display name: the platform would append it to every window's caption.
    QGuiApplication::setDesktopFileName(QStringLiteral("jp.kumishashin.Kumishashin"));
    QApplication::setWindowIcon(programIcon());
}

} // namespace kumi
