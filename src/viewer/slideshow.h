#pragma once

#include <QObject>

namespace kumi {

class Program;

// The slideshow: from the selected picture up or down the picture numbers, one picture
// each interval of the operation window's Timer1, until the numbers run out. The show
// runs exactly while the timer is on.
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

signals:
    // A picture was shown (number).
    void pictureShown(int number);
    // The show ran out of numbers and said so.
    void finished();

private:
    // Without a selection: the select-first message, and true.
    bool refuseWithoutSelection();
    void finish();

    Program& m_program;
};

} // namespace kumi
