// Feeds arbitrary bytes to the metafile player: its size reading and a small render.

#include <QByteArrayView>
#include <QGuiApplication>

#include "toolkit/wmf/wmf.h"

#include <cstdint>
#include <memory>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    // Text needs the font database, which needs a GUI application; it lives as long as the process.
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    kumi::wmf::looksLikeWmf(bytes);
    kumi::wmf::ownSizeHimetric(bytes);
    kumi::wmf::render(bytes, QSize(160, 120));
    return 0;
}
