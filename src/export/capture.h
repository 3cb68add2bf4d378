#pragma once

#include <QImage>

namespace kumi {

class Form2;
class Program;
struct ScreenTwips;

// The pixels of the sheet window as it shows them. A window narrower than the screen gives
// its client area, (outer width / twips per pixel - 7) x (outer height / twips per pixel
// - 30) pixels, from its top left corner; a window at least as wide as the screen gives the
// whole sheet at its own pixel size, the sheet's pixel (x, y) at (x + the sheet's left, y).
// The window's widgets are painted into the picture, so windows over it do not matter.
// A null picture when it cannot be made.
QImage sheetPixels(Form2& form2, const ScreenTwips& screen);
// The size of that picture, in pixels, known before it is made.
QSize sheetPixelsSize(const Form2& form2, const ScreenTwips& screen);

// The capture of a save: minimizes the operation and single-picture windows, takes the
// sheet's pixels into the capture box of Form5 and, after a whole-sheet capture, puts the
// sheet at (0, 0) of its window. False when the picture could not be made.
bool capturesheet(Program& program);

} // namespace kumi
