// How long the metafile player takes to draw a picture slot (320 x 240 pixels) of
// typical clip art, and to read a metafile's own size.

#include <QFile>
#include <QGuiApplication>

#include "toolkit/wmf/wmf.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray readTestFile(const char* name)
{
    QFile file(QStringLiteral(KUMI_TEST_DATA_DIR "/wmf/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void renderAtSlotSize(benchmark::State& state, const char* name)
{
    const QByteArray bytes = readTestFile(name);
    if (bytes.isEmpty()) {
        state.SkipWithError("test file missing");
        return;
    }
    for (auto _ : state) {
        std::optional<QImage> image = kumi::wmf::render(bytes, QSize(320, 240));
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void ownSize(benchmark::State& state, const char* name)
{
    const QByteArray bytes = readTestFile(name);
    for (auto _ : state)
        benchmark::DoNotOptimize(kumi::wmf::ownSizeHimetric(bytes));
}

} // namespace

// Clip art: 90 polygons; an office chart with Japanese text and bitmaps.
BENCHMARK_CAPTURE(renderAtSlotSize, clip_art_santa, "poi--santa.wmf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderAtSlotSize, japanese_chart, "poi--60677.wmf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ownSize, clip_art_santa, "poi--santa.wmf")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // text needs the font database
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
