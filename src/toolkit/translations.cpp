// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kumi {

bool installJapaneseTranslations()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    // The program is Japanese whatever the system's locale: numbers and dates that Qt
    // writes by the default locale are written as in Japan.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Once per application: the translator lives as long as the application does.
    if (app->findChild<QTranslator*>(QStringLiteral("kumi_qtbase_ja")))
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(QStringLiteral("kumi_qtbase_ja"));
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace kumi
