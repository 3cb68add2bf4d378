#pragma once

#include <QGuiApplication>

#include <memory>

namespace kumi::fuzz {

// Offscreen and silent: text needs the font database, which needs a GUI application; it
// lives as long as the process.
inline void startApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
}

} // namespace kumi::fuzz
