// SPDX-License-Identifier: GPL-3.0-or-later
// How long laying one large photo takes the picture loader: decoding straight to the
// slot's size (libjpeg's DCT scaling) against decoding whole and scaling afterwards, and
// reading the own size from the header alone; and how long JPEG decompression bombs take
// to be decoded within the limits, or refused (the peak memory shows in maxrss_mb).

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "hostilejpeg.h"
#include "picture/jpegmarkers.h"
#include "picture/picture.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// A 4000 x 3000 photo-like JPEG, written once.
const QString& largePhoto()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(40, 90, 160));
        gradient.setColorAt(1, QColor(220, 180, 90));
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 400; ++i)
            painter.fillRect((i * 97) % 3900, (i * 53) % 2900, 60, 40,
                             QColor::fromHsv(i % 360, 200, 200));
        painter.end();
        const QString file = dir.filePath(QStringLiteral("large.jpg"));
        image.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

void straightToSlotSize(benchmark::State& state)
{
    const QString& path = largePhoto();
    for (auto _ : state)
        benchmark::DoNotOptimize(kumi::loadPicture(path, QSize(320, 240)));
}

void wholeThenScaled(benchmark::State& state)
{
    const QString& path = largePhoto();
    for (auto _ : state) {
        const auto whole = kumi::loadPicture(path);
        benchmark::DoNotOptimize(
            whole->scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

void ownSizeFromHeader(benchmark::State& state)
{
    const QString& path = largePhoto();
    for (auto _ : state)
        benchmark::DoNotOptimize(kumi::readPictureHeader(path));
}

// The pass over a photo's markers that bounds its scans and coefficient memory before libjpeg
// sees it: part of every JPEG decode.
void markersBeforeDecoding(benchmark::State& state)
{
    QFile file(largePhoto());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(kumi::readJpegCost(bytes));
}

void decodeAtSlotSize(benchmark::State& state, const QByteArray& bytes)
{
    bool decoded = false;
    for (auto _ : state)
        decoded = kumi::loadPictureData(bytes, QSize(320, 240)).has_value();
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["decoded"] = decoded;
    state.counters["maxrss_mb"] = double(usage.ru_maxrss) / 1024;
}

using namespace kumi::test;

void progressiveDeclaring(benchmark::State& state)
{
    const int side = int(state.range(0));
    decodeAtSlotSize(state, withFrameSize(encode(gradient({8, 8}), "jpeg", true), {side, side}));
}

void baselineDeclaring(benchmark::State& state)
{
    const int side = int(state.range(0));
    decodeAtSlotSize(state, withFrameSize(encode(gradient({8, 8}), "jpeg"), {side, side}));
}

void progressiveWithScans(benchmark::State& state)
{
    const QByteArray few = withFrameSize(encode(gradient({8, 8}), "jpeg", true), {8000, 8000});
    decodeAtSlotSize(state, withRepeatedLastScan(few, int(state.range(0))));
}

} // namespace

// Run these one at a time (--benchmark_filter): the peak memory is the process's.
BENCHMARK(progressiveDeclaring)
    ->Arg(8000)
    ->Arg(14000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(baselineDeclaring)->Arg(14000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(progressiveWithScans)
    ->Arg(20)
    ->Arg(85)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(markersBeforeDecoding)->Unit(benchmark::kMicrosecond);
BENCHMARK(straightToSlotSize)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeThenScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(ownSizeFromHeader)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
