// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace kumi {

// Directions of stepping and of the slideshow.
constexpr int stepForward = 1;
constexpr int stepBackward = -1;

// The number label's caption for a picture shown from the selection or by the slideshow,
// and for one reached by stepping ("  N0. 7", "  NO.8").
QString selectedNumberCaption(const QString& number);
QString steppedNumberCaption(int number);

// The number the label shows: the caption less its first five characters, leading blanks
// ignored, rounded to a whole number (halves to even). Both captions above give their
// number; nullopt when the rest is no number.
std::optional<int> numberFromLabel(const QString& caption);

// The number one step from `current` in `direction`, or nullopt when that passes the end
// of the sheet (forward beyond `maxid`, backward below 1).
std::optional<int> stepTarget(int current, int direction, int maxid);

// Whether the failure rule of stepping has run out of numbers: forward beyond `maxid`,
// backward below 1.
bool steppingRanOut(int number, int direction, int maxid);
// Whether a slideshow number lies outside 1 to `maxid`.
bool slideshowRanOut(int number, int maxid);

// One step of a display sequence, for a picture number; false when it fails.
using DisplayStep = std::function<bool(int number)>;

// Runs `steps` in order for `number`. A step that fails moves the number on by `direction`
// and runs again with the new number; the steps before it are not run again. Returns the
// number the sequence finished with, or nullopt as soon as the moved number `ranOut`.
std::optional<int> runWithFailureRule(int number, int direction,
                                      const std::vector<DisplayStep>& steps,
                                      const std::function<bool(int)>& ranOut);

// The slideshow after showing picture `shown` in direction `stp`: the next number, and
// whether the timer goes on (the next number lies from 1 to `maxid`).
struct SlideshowNext
{
    int scount = 0;
    bool goesOn = false;

    friend bool operator==(const SlideshowNext&, const SlideshowNext&) = default;
};
SlideshowNext slideshowNext(int shown, int stp, int maxid);

// The slideshow interval in milliseconds from the seconds text, rounded halves to even;
// nullopt unless the text is a number above zero whose interval a timer can take.
std::optional<int> slideshowInterval(const QString& secondsText);

// The slideshow keeps time from its start: its k-th tick is due k intervals after the start,
// however late the ticks before it ran.
struct SlideshowDue
{
    qint64 tick = 0; // which tick is due next (1 the first after the start)
    qint64 wait = 0; // milliseconds from now until it is due

    friend bool operator==(const SlideshowDue&, const SlideshowDue&) = default;
};
// The tick due after tick `ranTick` ran at `elapsed` milliseconds from the start of a show of
// `interval` milliseconds: the next tick whose due time lies ahead of `elapsed`. Due times
// a late tick has already passed are skipped; a tick that ran a little early is not followed
// by another at once.
SlideshowDue nextSlideshowDue(qint64 ranTick, qint64 elapsed, int interval);

} // namespace kumi
