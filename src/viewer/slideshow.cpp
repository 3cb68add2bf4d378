// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/slideshow.h"

#include "app/form1.h"
#include "app/program.h"
#include "picture/picture.h"
#include "sheet/steprules.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"
#include "viewer/stepping.h"
#include "viewer/viewercommands.h"

#include <QComboBox>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace kumi {

namespace {

const QString showTitle = QStringLiteral("スライドショー表示");
const QString messageTitle = QStringLiteral("メッセージ");

} // namespace

Slideshow::Slideshow(Program& program, QObject* parent) : QObject(parent), m_program(program)
{
    // Timer1 is the only thing that moves the show on; each timeout runs timerFired.
    connect(program.form1().timer1(), &QTimer::timeout, this, &Slideshow::timerFired);
    // Without the sheet window there are no pictures left to show.
    connect(&program, &Program::unloaded, this, [this](int number) {
        if (number == 2)
            m_prefetcher.drop();
    });
}

bool Slideshow::isRunning() const
{
    // stopTimer is the only place in this class that stops Timer1, so the show's running state
    // needs no separate flag.
    return m_program.form1().timer1()->isActive();
}

void Slideshow::setPrefetching(bool on)
{
    m_prefetching = on;
    // A picture already asked for is dropped, so the next tick decodes its own picture.
    if (!on)
        m_prefetcher.drop();
}

bool Slideshow::refuseWithoutSelection()
{
    // A selected number in indexn2 lets the command go on; no message is shown.
    if (selectedNumber(m_program.state().indexn2))
        return false;
    m_program.dialogs().messageBox(
        QStringLiteral("スライドショーを開始したい画像をダブルクリックして\n選択してから「スライド"
                       "ショー」を実行してください。"),
        MessageButtons::Ok, messageTitle);
    return true;
}

void Slideshow::stopTimer()
{
    m_program.form1().timer1()->stop();
    // With the clock invalid, a timeout that is still pending does not arm the timer again in
    // timerFired.
    m_clock.invalidate();
    m_prefetcher.drop();
}

void Slideshow::timerFired()
{
    QTimer* timer = m_program.form1().timer1();
    // The timer is single-shot, so it is idle here and is armed again before the tick. Example:
    // interval 2000, tick 1 due, fired at 2150 → next tick 2, wait 4000 − 2150 = 1850 ms.
    if (m_clock.isValid() && !timer->isActive()) {
        const SlideshowDue due = nextSlideshowDue(m_dueTick, m_clock.elapsed(), m_interval);
        m_dueTick = due.tick;
        // The wait is clamped to the largest value that QTimer::start accepts.
        timer->start(static_cast<int>(std::min<qint64>(due.wait, std::numeric_limits<int>::max())));
    }
    tick();
}

void Slideshow::prefetch(int number)
{
    const SharedState& s = m_program.state();
    // When stp is 0 there is no direction, and the loop below would never move on.
    if (!m_prefetching || s.stp == 0)
        return;
    // A number that cannot be fitted (its slot erased) is passed over by the tick's failure
    // rule, and so here; a file that cannot be read is only found out by decoding it.
    for (int n = number; !slideshowRanOut(n, s.maxid); n += s.stp) {
        // decodeSizeFor returns nothing for a number that cannot be fitted; the loop then moves on
        // by stp until the numbers run out.
        if (const auto target = m_program.form3().decodeSizeFor(n)) {
            m_prefetcher.request(s.picpath(n), *target);
            return;
        }
    }
}

std::optional<QImage> Slideshow::decodeShown(const QString& path, QSize target)
{
    // take drops whatever it held; when it misses, the picture is decoded here, on the calling
    // thread.
    if (auto ahead = m_prefetcher.take(path, target))
        return ahead;
    return loadPicture(path, target);
}

void Slideshow::finish()
{
    stopTimer();
    m_program.dialogs().messageBox(QStringLiteral("スライドショーの終了です。"), MessageButtons::Ok,
                                   messageTitle);
    // finished is only emitted after the message box has returned.
    emit finished();
}

void Slideshow::start(int direction)
{
    Form1& f1 = m_program.form1();
    if (refuseWithoutSelection())
        return;
    // A seconds text that gives no usable interval starts nothing, not even a runaway timer.
    const auto interval = slideshowInterval(f1.combo1()->currentText());
    if (!interval) {
        m_program.dialogs().messageBox(
            QStringLiteral("スライド時間(秒)には０より大きい数値を入れてください。"),
            MessageButtons::Ok, messageTitle);
        return;
    }
    SharedState& s = m_program.state();
    // refuseWithoutSelection has just returned false, so a selected number is there.
    const int selected = *selectedNumber(s.indexn2);
    // A fresh start decodes nothing ahead from before it.
    m_prefetcher.drop();
    // Item 0 is ascending and item 1 is descending; the end commands check item 2.
    f1.slideshowMenu().check(direction == stepForward ? 0 : 1);
    Form3& viewer = m_program.form3();
    viewer.setWindowTitle(showTitle);
    minimizeMainWindows(m_program);
    viewer.hidePicture();
    viewer.setNumberCaption(selectionNumberCaption(m_program));
    const int mode = s.showsindex;
    // Mode 5 takes its fitting box from the free frame before anything is loaded.
    if (mode == 5) {
        viewer.takeBoxFromFreeFrame();
    }
    const QString path = s.picpath(selected);
    const int turns = viewer.pictureTurns(selected);
    // Mode 2 shows the file at its own size and does no fitting.
    if (mode == 2) {
        viewer.emptyPicture();
        viewer.showOwnSize(path, {}, turns);
        viewer.update();
    } else {
        // Mode 5 keeps the box it took above and does not use the row settings.
        if (mode != 5) {
            viewer.applyWindowRow(mode);
            viewer.applyPictureRow(mode);
        }
        // The start has no failure rule: a file that cannot be shown leaves the picture
        // empty and the show goes on.
        viewer.fitpicture(selected);
        if (!viewer.loadFile(path, {}, turns))
            viewer.emptyPicture();
    }
    // In mode 5 label 3 stays where it is.
    if (mode != 5)
        viewer.placeLabel3();
    viewer.setNumberCaption(selectionNumberCaption(m_program));
    viewer.showPicture();
    emit pictureShown(selected);
    // Example: selected 3 going forward with maxid 3 → scount 4 and goesOn false, so the show ends
    // right after the first picture.
    const SlideshowNext next = slideshowNext(selected, direction, s.maxid);
    s.scount = static_cast<std::int16_t>(next.scount);
    // tick and prefetch both read the direction from s.stp.
    s.stp = static_cast<std::int16_t>(direction);
    QTimer* timer = f1.timer1();
    // The interval is set before the branch, and the timer's plain start() below uses it.
    timer->setInterval(*interval);
    if (next.goesOn) {
        // Fired once for each tick, armed again for the next due time.
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(true);
        m_interval = *interval;
        // The first tick is due one interval after the clock starts.
        m_dueTick = 1;
        m_clock.start();
        timer->start();
        viewer.show();
        viewer.bringToFront();
        // The next picture is decoded while this one is on show.
        prefetch(next.scount);
        return;
    }
    // There is no next number, so the timer is stopped before the end message appears.
    stopTimer();
    viewer.show();
    viewer.bringToFront();
    finish();
}

void Slideshow::endFromMenu()
{
    if (refuseWithoutSelection())
        return;
    // Item 2 is the menu's end entry.
    m_program.form1().slideshowMenu().check(2);
    m_program.form3().setWindowTitle(showTitle);
    minimizeMainWindows(m_program);
    // Stopping the timer also drops any picture decoded ahead.
    stopTimer();
}

void Slideshow::endFromButton()
{
    stopTimer();
    m_program.form1().slideshowMenu().check(2);
}

void Slideshow::tick()
{
    // If the selection is lost while the show runs, the show stops first and then the message asks
    // for a selection.
    if (!selectedNumber(m_program.state().indexn2)) {
        stopTimer();
        refuseWithoutSelection();
        return;
    }
    SharedState& s = m_program.state();
    Form3& viewer = m_program.form3();
    const int mode = s.showsindex;
    std::vector<DisplayStep> steps;
    // The first step always succeeds, so the failure rule never moves past it.
    steps.push_back([&viewer](int) {
        viewer.hidePicture();
        viewer.show();
        viewer.setWindowTitle(showTitle);
        return true;
    });
    if (mode == 5) {
        // If this fails, the failure rule moves the number on by stp and tries the box again.
        steps.push_back([&viewer](int) { return viewer.takeBoxFromFreeFrame(); });
    }
    // Every picture the tick loads goes through decodeShown, so a picture decoded ahead is used
    // when it matches.
    const PictureDecoder decode = [this](const QString& path, QSize target) {
        return decodeShown(path, target);
    };
    // If loading fails, only this step and the ones after it run for the next number.
    steps.push_back([&viewer, &decode](int n) { return viewer.loadNumber(n, decode); });
    steps.push_back([&viewer](int n) {
        viewer.clearDrawing();
        viewer.placeLabel3();
        viewer.setNumberCaption(selectedNumberCaption(QString::number(n)));
        viewer.showPicture();
        return true;
    });
    const int stp = s.stp;
    // Starting from scount, the number moves by stp past pictures that cannot be shown; running
    // outside 1 to maxid ends the show.
    const auto shown = runWithFailureRule(s.scount, stp, steps,
                                          [&s](int n) { return slideshowRanOut(n, s.maxid); });
    if (!shown) {
        finish();
        return;
    }
    emit pictureShown(*shown);
    const SlideshowNext next = slideshowNext(*shown, stp, s.maxid);
    s.scount = static_cast<std::int16_t>(next.scount);
    if (!next.goesOn)
        finish();
    else if (isRunning())
        prefetch(next.scount);
}

} // namespace kumi
