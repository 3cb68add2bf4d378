// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "viewer/pictureprefetcher.h"

#include <QElapsedTimer>
#include <QObject>

#include <optional>

namespace kumi {

class Program;

// The slideshow: from the selected picture up or down the picture numbers, one picture
// each interval of the operation window's Timer1, until the numbers run out. The show
// runs exactly while the timer is on. The ticks keep time from the start of the show, and
// while a picture is on show the next one is decoded ahead, so that its tick shows it at
// once.
class Slideshow : public QObject
{
    Q_OBJECT
public:
    explicit Slideshow(Program& program, QObject* parent = nullptr);

    // "開始（昇順）" (stepForward) and "開始（降順）" (stepBackward).
    void start(int direction);
    // "終了" on the menu, and the button "スライド終了".
    void endFromMenu();
    void endFromButton();
    // Shows the next picture; the timer calls it.
    void tick();

    bool isRunning() const;

    // Decoding ahead is on unless switched off (to measure what it gains).
    void setPrefetching(bool on);
    PicturePrefetcher& prefetcher() { return m_prefetcher; }

signals:
    // A picture was shown (number).
    void pictureShown(int number);
    // The show ran out of numbers and said so.
    void finished();

private:
    // Without a selection: the select-first message, and true.
    bool refuseWithoutSelection();
    void finish();
    // Timer1 is turned off and nothing decoded ahead is kept.
    void stopTimer();
    // Timer1 fired: armed again for the next due tick at once, so that it stays on through
    // the tick, which then runs.
    void timerFired();
    // Decodes ahead the picture the next tick is to show, from `number` on in the show's
    // direction.
    void prefetch(int number);
    std::optional<QImage> decodeShown(const QString& path, QSize target);

    Program& m_program;
    PicturePrefetcher m_prefetcher;
    bool m_prefetching = true;
    // The show's clock, its interval in milliseconds and the tick Timer1 is armed for.
    QElapsedTimer m_clock;
    int m_interval = 0;
    qint64 m_dueTick = 0;
};

} // namespace kumi
