// SPDX-License-Identifier: GPL-3.0-or-later
// How long a slideshow tick takes from the tick to its picture painted on screen, with the
// next picture decoded ahead and without. The real program runs headless on a 1920 x 1080
// screen; the pictures are large camera-sized JPEGs laid on the sheet by the layout step.
//
//   slideshow_tick [folder of JPEG photos]
//
// Without a folder, six photo-like 4000 x 3000 JPEGs are made. Between ticks the show waits
// for the picture decoded ahead, as its interval of several seconds would.

#include "answeringdialogs.h"
#include "app/form1.h"
#include "app/program.h"
#include "app/settingsfile.h"
#include "layout/layoutstep.h"
#include "runlayout.h"
#include "sheet/form2.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"
#include "viewer/slideshow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// A photo-like picture: a gradient under fine noise, so that it costs what a photo costs
// to decode.
void writePhoto(const QString& path, int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor::fromHsv((seed * 50) % 360, 160, 200));
        gradient.setColorAt(1, QColor::fromHsv((seed * 50 + 120) % 360, 200, 90));
        painter.fillRect(image.rect(), gradient);
    }
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = random.bounded(-24, 25);
            const QRgb p = line[x];
            line[x] =
                qRgb(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) + noise, 0, 255),
                     std::clamp(qBlue(p) + noise, 0, 255));
        }
    }
    image.save(path, "JPEG", 90);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Figures
{
    std::vector<double> toSignal; // tick to pictureShown, milliseconds
    std::vector<double> toScreen; // tick to the picture painted, milliseconds
    int decodedAhead = 0;         // ticks that found their picture decoded ahead
};

// Runs shows from picture 1 until `samples` ticks were measured.
Figures measure(kumi::Program& program, bool prefetching, int samples)
{
    kumi::Slideshow& show = *program.findChild<kumi::Slideshow*>();
    kumi::Form3& viewer = program.form3();
    QTimer* timer = program.form1().timer1();
    show.setPrefetching(prefetching);
    Figures figures;
    const int takenBefore = show.prefetcher().taken();
    QElapsedTimer clock;
    const auto connection =
        QObject::connect(&show, &kumi::Slideshow::pictureShown, &show,
                         [&](int) { figures.toSignal.push_back(clock.nsecsElapsed() / 1e6); });
    while (static_cast<int>(figures.toScreen.size()) < samples) {
        program.form2().selectPicture(1);
        // The start shows its picture without a tick: not measured.
        const size_t ticksSoFar = figures.toSignal.size();
        program.form1().menuItem(QStringLiteral("m31(0)"))->trigger();
        figures.toSignal.resize(ticksSoFar);
        while (timer->isActive() && static_cast<int>(figures.toScreen.size()) < samples) {
            // The interval: the picture on show is painted and the next decoded ahead.
            viewer.repaint();
            QCoreApplication::processEvents();
            show.prefetcher().waitUntilDecoded();
            const size_t before = figures.toSignal.size();
            clock.start();
            show.tick();
            viewer.repaint();
            const double painted = clock.nsecsElapsed() / 1e6;
            if (figures.toSignal.size() > before)
                figures.toScreen.push_back(painted);
            else
                figures.toSignal.resize(before);
        }
        show.endFromButton();
    }
    QObject::disconnect(connection);
    figures.decodedAhead = show.prefetcher().taken() - takenBefore;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir work;
    const QString screenFile = QDir(work.path()).filePath(QStringLiteral("screen.json"));
    {
        QFile file(screenFile);
        file.open(QIODevice::WriteOnly);
        file.write(R"({"screens":[{"name":"main","x":0,"y":0,"width":1920,"height":1080,)"
                   R"("logicalDpi":96,"dpr":1}]})");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenFile.toLocal8Bit());
    QApplication app(argc, argv);

    QString folder = work.path();
    QStringList names;
    if (argc > 1) {
        folder = QString::fromLocal8Bit(argv[1]);
        names = QDir(folder).entryList(
            {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.JPG")},
            QDir::Files, QDir::Name);
    } else {
        for (int n = 1; n <= 6; ++n) {
            names.append(QStringLiteral("photo%1.jpg").arg(n));
            writePhoto(QDir(folder).filePath(names.last()), n);
        }
    }
    if (names.size() < 2) {
        std::fprintf(stderr, "slideshow_tick: need at least two JPEG photos\n");
        return 1;
    }

    kumi::LayoutSettings settings;
    settings.values = kumi::defaultSettingValues;
    kumi::writeSettingsFile(QDir(work.path()).filePath(QString::fromLatin1(kumi::settingsFileName)),
                            settings);
    kumi::Program program(std::make_unique<kumi::bench::AnsweringDialogs>());
    program.setQuitHandler([] {});
    program.setProgramFolder(work.path());
    QDir::setCurrent(work.path());
    if (!program.start())
        return 1;
    layAndRunUntilLaid(program, folder, names);
    // Full screen, maximized; an interval the timer never reaches by itself here.
    program.form1().menuItem(QStringLiteral("shows11(1)"))->trigger();
    program.form1().combo1()->setEditText(QStringLiteral("600"));

    const int samples = 30;
    measure(program, true, 4); // warm-up: plugins, caches
    const Figures without = measure(program, false, samples);
    const Figures with = measure(program, true, samples);
    std::printf("slideshow tick, %lld photos of %s, %d ticks each, screen 1920 x 1080\n",
                static_cast<long long>(names.size()), argc > 1 ? "the given folder" : "4000 x 3000",
                samples);
    std::printf("%-22s %15s %16s %14s\n", "median", "to shown (ms)", "to screen (ms)",
                "decoded ahead");
    for (const auto& [name, figures] :
         {std::pair{"decoded at the tick", &without}, std::pair{"decoded ahead", &with}})
        std::printf("%-22s %15.1f %16.1f %11d/%d\n", name, median(figures->toSignal),
                    median(figures->toScreen), figures->decodedAhead, samples);
    std::fflush(stdout);
    return 0;
}
