// SPDX-License-Identifier: GPL-3.0-or-later
// How long the metafile player takes to draw a picture slot (320 x 240 pixels) of
// typical clip art, and to read a metafile's own size; and how long the hostile metafiles
// of tests/data/wmf-hostile take to be drawn or refused at slot and at viewer size.

#include <QFile>
#include <QGuiApplication>

#include "picture/wmf/wmf.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray readTestFile(const char* name)
{
    QFile file(QStringLiteral(KUMI_TEST_DATA_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void renderAt(benchmark::State& state, const char* name, QSize size)
{
    const QByteArray bytes = readTestFile(name);
    if (bytes.isEmpty()) {
        state.SkipWithError("test file missing");
        return;
    }
    bool drawn = false;
    for (auto _ : state) {
        std::optional<QImage> image = kumi::wmf::render(bytes, size);
        drawn = image.has_value();
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["drawn"] = drawn;
}

void renderAtSlotSize(benchmark::State& state, const char* name)
{
    renderAt(state, name, QSize(320, 240));
}

// The viewer's picture on the fixed test screen.
void renderAtViewerSize(benchmark::State& state, const char* name)
{
    renderAt(state, name, QSize(1024, 768));
}

void ownSize(benchmark::State& state, const char* name)
{
    const QByteArray bytes = readTestFile(name);
    for (auto _ : state)
        benchmark::DoNotOptimize(kumi::wmf::ownSizeHimetric(bytes));
}

} // namespace

// Clip art: 90 polygons; an office chart with Japanese text and bitmaps.
BENCHMARK_CAPTURE(renderAtSlotSize, clip_art_santa, "wmf/poi--santa.wmf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderAtSlotSize, japanese_chart, "wmf/poi--60677.wmf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderAtViewerSize, clip_art_santa, "wmf/poi--santa.wmf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderAtViewerSize, japanese_chart, "wmf/poi--60677.wmf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ownSize, clip_art_santa, "wmf/poi--santa.wmf")->Unit(benchmark::kMicrosecond);

// Each hostile file once at slot size and once at viewer size: drawn or refused, in about
// a second at most.
#define KUMI_HOSTILE(file)                                                                         \
    BENCHMARK_CAPTURE(renderAtSlotSize, file, "wmf-hostile/" #file ".wmf")                         \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1);                                                                           \
    BENCHMARK_CAPTURE(renderAtViewerSize, file, "wmf-hostile/" #file ".wmf")                       \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)
KUMI_HOSTILE(random_polygons);
KUMI_HOSTILE(random_polygons_far);
KUMI_HOSTILE(region_grid);
KUMI_HOSTILE(huge_text);
KUMI_HOSTILE(pattern_brush_held);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // text needs the font database
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
