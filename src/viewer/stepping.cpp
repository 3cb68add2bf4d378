// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/stepping.h"

#include "toolkit/units.h"
#include "toolkit/value.h"

#include <algorithm>

namespace kumi {

QString selectedNumberCaption(const QString& number)
{
    return QStringLiteral("  N0. ") + number;
}

QString steppedNumberCaption(int number)
{
    return QStringLiteral("  NO.") + QString::number(number);
}

std::optional<int> numberFromLabel(const QString& caption)
{
    // Example: "  N0. 7" less five characters is " 7", and "  NO.8" is "8".
    const auto number = parseNumber(caption.mid(5));
    if (!number)
        return std::nullopt;
    // A number outside the 16-bit range gives nullopt.
    const auto whole = toInt16(*number);
    if (!whole)
        return std::nullopt;
    return *whole;
}

std::optional<int> stepTarget(int current, int direction, int maxid)
{
    // Example: maxid 10 → current 9 gives 10, and current 10 gives nullopt.
    if (direction == stepForward)
        return maxid < current + 1 ? std::nullopt : std::optional<int>(current + 1);
    if (direction == stepBackward)
        return current > 1 ? std::optional<int>(current - 1) : std::nullopt;
    // Any value other than the two directions reaches no target.
    return std::nullopt;
}

bool steppingRanOut(int number, int direction, int maxid)
{
    return direction == stepForward ? number > maxid : number < 1;
}

bool slideshowRanOut(int number, int maxid)
{
    return number < 1 || number > maxid;
}

std::optional<int> runWithFailureRule(int number, int direction,
                                      const std::vector<DisplayStep>& steps,
                                      const std::function<bool(int)>& ranOut)
{
    for (const DisplayStep& step : steps) {
        // The failing step runs again with the moved number until it succeeds; the steps before it
        // are not repeated.
        while (!step(number)) {
            // Without a direction there is nowhere to move on to.
            if (direction == 0)
                return std::nullopt;
            number += direction;
            // Only a moved number is checked; the starting number is never passed to ranOut.
            if (ranOut(number))
                return std::nullopt;
        }
    }
    return number;
}

SlideshowNext slideshowNext(int shown, int stp, int maxid)
{
    // Example: shown 5, stp −1 → next 4, which goes on; shown 1 → 0, which stops.
    const int next = shown + stp;
    return {next, !slideshowRanOut(next, maxid)};
}

std::optional<int> slideshowInterval(const QString& secondsText)
{
    const auto seconds = parseNumber(secondsText);
    // Text that is not a number, or is zero or negative, is rejected before scaling.
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    // Example: "1.5" gives 1500. An overflow gives nullopt, and "0.0004" rounds to 0 and is
    // rejected below.
    const auto milliseconds = toInt32(*seconds * 1000);
    // A zero interval would tick without pause.
    if (!milliseconds || *milliseconds < 1)
        return std::nullopt;
    return *milliseconds;
}

SlideshowDue nextSlideshowDue(qint64 ranTick, qint64 elapsed, int interval)
{
    // An interval of at least 1 keeps the division from being by zero.
    const qint64 step = std::max(interval, 1);
    // Ticks whose due time has come by now; a due time of exactly now has just been served.
    const qint64 come = std::max<qint64>(elapsed, 0) / step;
    // Example, interval 2000: ran tick 1 at 1990 → tick 2 after 2010 ms; ran tick 1 at 6500 → come
    // 3, tick 4 after 1500 ms; ran tick 2 at 4000 → tick 3 after 2000 ms.
    const qint64 tick = std::max(ranTick + 1, come + 1);
    return {tick, tick * step - elapsed};
}

} // namespace kumi
