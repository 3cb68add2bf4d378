// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Included by the one source file of each fuzz target: it starts the application libFuzzer's
// inputs are read in.

#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>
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

// libFuzzer's input, not copied.
inline QByteArray inputBytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

} // namespace kumi::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    kumi::fuzz::startApplication(argc, argv);
    return 0;
}
