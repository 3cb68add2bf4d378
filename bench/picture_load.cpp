// SPDX-License-Identifier: GPL-3.0-or-later
// How long laying one large photo takes the picture loader: decoding straight to the
// slot's size (libjpeg's DCT scaling) against decoding whole and scaling afterwards, and
// reading the own size from the header alone; and how long JPEG decompression bombs take
// to be decoded within the limits, or refused (the peak memory shows in maxrss_mb). PNG
// pictures (KUMI_BENCH_PNGS: a folder of them, made by bench/make-pngs) by our reader against
// Qt's reader as the loader used it before, at a slot's size and at their own, each with the
// peak memory of one decode (peak_mb).

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "hostilejpeg.h"
#include "picture/jpegmarkers.h"
#include "picture/picture.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The argument that makes this program decode one picture and end (see peakMbOf).
constexpr char decodeOnceMode[] = "--decode-once";

// The peak resident memory, in MB, of this program run to decode `path` once at `target`
// (empty: its own size) by our reader or Qt's ("none": only start and end), as it tells.
double peakMbOf(const QString& path, QSize target, const char* reader)
{
    QProcess run;
    run.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(decodeOnceMode), QString::fromLatin1(reader), path,
               QString::number(target.width()), QString::number(target.height())});
    if (!run.waitForFinished(600000) || run.exitStatus() != QProcess::NormalExit)
        return -1;
    bool ok = false;
    const double kb = run.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? kb / 1024 : -1;
}

// A PNG as the loader decoded it before through Qt's reader: whole (Qt's PNG reader scales
// after decoding), then scaled to the target.
std::optional<QImage> qtsPng(const QString& path, QSize target)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (target.isValid())
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (target.isValid() && image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void decodePng(benchmark::State& state, const QString& path, QSize target, bool ours)
{
    const auto decode = [&] {
        return ours ? kumi::loadPicture(path, target) : qtsPng(path, target);
    };
    bool decoded = false;
    for (auto _ : state)
        decoded = decode().has_value();
    state.counters["decoded"] = decoded;
    // Above the program that decodes nothing.
    state.counters["peak_mb"] =
        peakMbOf(path, target, ours ? "ours" : "qt") - peakMbOf(path, target, "none");
}

int decodeOnce(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString path = QFile::decodeName(argv[3]);
    const QSize target(std::atoi(argv[4]), std::atoi(argv[5]));
    bool decoded = true;
    if (std::strcmp(argv[2], "ours") == 0)
        decoded = kumi::loadPicture(path, target).has_value();
    else if (std::strcmp(argv[2], "qt") == 0)
        decoded = qtsPng(path, target).has_value();
    // The peak of this program's memory since it started (getrusage's would count the
    // memory of the process it was started from, which execve keeps).
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 2;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            std::printf("%s\n", line.mid(6).trimmed().split(' ').value(0).constData());
    return decoded ? 0 : 1;
}

// Each PNG of the folder KUMI_BENCH_PNGS at a slot's size and at its own, ours beside Qt's.
void registerPngs()
{
    const QDir folder(qEnvironmentVariable("KUMI_BENCH_PNGS"));
    if (qEnvironmentVariableIsEmpty("KUMI_BENCH_PNGS"))
        return;
    const QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const QString& file : files) {
        for (const QSize target : {QSize(320, 240), QSize()}) {
            for (const bool ours : {true, false}) {
                const std::string name = "png/" + file.toStdString() +
                                         (target.isValid() ? "/320x240" : "/own") +
                                         (ours ? "/ours" : "/qt");
                const QString path = folder.filePath(file);
                benchmark::RegisterBenchmark(name.c_str(), [path, target,
                                                            ours](benchmark::State& state) {
                    decodePng(state, path, target, ours);
                })->Unit(benchmark::kMillisecond);
            }
        }
    }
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
    if (argc == 6 && std::strcmp(argv[1], decodeOnceMode) == 0)
        return decodeOnce(argc, argv);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerPngs();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
