// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewerfixture.h"

#include "app/form1.h"
#include "picture/picture.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"
#include "viewer/slideshow.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace kumi;
using namespace kumi::test;

namespace {

// The box text expected once when a show runs past its last picture.
const QString endMessage = QStringLiteral("スライドショーの終了です。");
// The box text expected when a show is ended or ticks with no picture selected.
const QString selectFirst = QStringLiteral("スライドショーを開始したい画像をダブルクリックして\n選"
                                           "択してから「スライドショー」を実行してください。");

// The program owns a single Slideshow; tests reach it through the object tree and assert that it
// exists.
Slideshow& slideshowOf(Program& program)
{
    auto* show = program.findChild<Slideshow*>();
    Q_ASSERT(show);
    return *show;
}

// The viewer's Label3 caption, e.g. "  N0. 3", tells which number is on show.
QString numberCaption(ViewerSheet& sheet)
{
    return sheet.viewer().label(QStringLiteral("Label3"))->caption();
}

// Runs the show's ticks, as the timer would, until it stops; the numbers shown, and the
// number label at the moment of each message.
struct Run
{
    // Numbers in the order pictureShown reported them.
    QList<int> shown;
    // The number caption read when each message box appeared, to check which picture was on show
    // at that moment.
    QStringList labelsAtMessages;
};

// The hooks are connected before the start item is triggered, so the first picture shown is
// counted. Setting onBox replaces any earlier hook on the sheet's dialogs. Ticks are called
// directly while the timer is active, and the guard of 100 ends the loop even if a show never
// stops.
Run runShow(ViewerSheet& sheet, const QString& startItem)
{
    Run run;
    Slideshow& show = slideshowOf(sheet.program());
    QObject::connect(&show, &Slideshow::pictureShown, &show,
                     [&run](int number) { run.shown.append(number); });
    sheet.dialogs().onBox = [&](const RecordedBox&) {
        run.labelsAtMessages.append(numberCaption(sheet));
    };
    trigger(sheet.program(), startItem);
    QTimer* timer = sheet.program().form1().timer1();
    for (int guard = 0; timer->isActive() && guard < 100; ++guard)
        show.tick();
    return run;
}

// What the viewer shows at a tick: the number label, the picture and its box.
struct Shown
{
    // The caption read at the moment the picture was shown.
    QString label;
    // The shown file's name only, without its folder, so runs in different temporary folders still
    // compare equal.
    QString file;
    QImage picture;
    // The image box's size, compared between runs with and without decoding ahead.
    QSize box;

    friend bool operator==(const Shown&, const Shown&) = default;
};

// A show over pictures 1 to 9 from picture 3 ascending, with the file of picture 5 made
// unreadable and slot 7 erased from the sheet; what each shown picture looked like.
QList<Shown> showAcrossFailures(int mode, bool prefetching, int* taken)
{
    // Nine pictures; the mode is set by its menu item before the show starts.
    auto sheet = makeSheet(9);
    Program& program = sheet->program();
    trigger(program, QStringLiteral("shows11(%1)").arg(mode));
    // The file still exists but holds bytes that are no picture, so only decoding it finds out
    // that it cannot be shown.
    QFile garbage(sheet->path(5));
    if (!garbage.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        garbage.write("no picture in here") < 0)
        qFatal("cannot spoil the file");
    garbage.close();
    if (!program.sheet().eraseSlot(7))
        qFatal("cannot erase slot 7");
    Slideshow& show = slideshowOf(program);
    // The flag decides whether the next picture is decoded ahead; with it off, the prefetcher's
    // taken count stays 0.
    show.setPrefetching(prefetching);
    QList<Shown> seen;
    // What the viewer shows is recorded at each pictureShown, before the next tick can change it.
    QObject::connect(&show, &Slideshow::pictureShown, &show, [&](int) {
        Form3& viewer = sheet->viewer();
        seen.append({numberCaption(*sheet), QFileInfo(viewer.shownPath()).fileName(),
                     viewer.image1()->picture(), viewer.image1()->size()});
    });
    selectPicture(program, 3);
    runShow(*sheet, QStringLiteral("m31(0)"));
    *taken = show.prefetcher().taken();
    return seen;
}

// Writes a plain picture of one colour as a BMP file, whose length depends only on its size.
void writeBmp(const QString& path, QColor colour)
{
    // A picture of fixtureFilePixels in a fixed format, so two colours give BMP files of the same
    // length.
    QImage image(fixtureFilePixels, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

} // namespace

// The slots drive slideshows through menu items, the operation button and direct ticks, and check
// the numbers shown, the messages, the menu marks, the window states and the decoding ahead.
class TestSlideshow : public QObject
{
    Q_OBJECT
private slots:
    void showsTheNumbersInTurn_data();
    void showsTheNumbersInTurn();
    void startingSetsTheIntervalAndTheMarks_data();
    void startingSetsTheIntervalAndTheMarks();
    void secondsThatAreNoIntervalStartNothing_data();
    void secondsThatAreNoIntervalStartNothing();
    void passesOverNumbersThatCannotBeShown_data();
    void passesOverNumbersThatCannotBeShown();
    void endingByCommand();
    void selectionClearedDuringTheShow();
    void escapeDoesNotStopTheShow();
    void eachModeAtTheStart_data();
    void eachModeAtTheStart();
    void decodingAheadShowsWhatDecodingAtTheTickShows_data();
    void decodingAheadShowsWhatDecodingAtTheTickShows();
    void aTickAfterTheEndShowsNoPictureDecodedBefore();
    void theProgramEndsWhileAPictureIsDecodedAhead();
    void theTimerStaysOnThroughEachTick();
};

// Ascending stops at the last number and descending at 1, so starting at either end shows that one
// picture alone.
void TestSlideshow::showsTheNumbersInTurn_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("startItem");
    QTest::addColumn<QList<int>>("shown");

    QTest::newRow("ascending from 3") << 3 << "m31(0)" << QList<int>{3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("descending from 3") << 3 << "m31(1)" << QList<int>{3, 2, 1};
    QTest::newRow("the last, ascending") << 10 << "m31(0)" << QList<int>{10};
    QTest::newRow("the first, descending") << 1 << "m31(1)" << QList<int>{1};
}

void TestSlideshow::showsTheNumbersInTurn()
{
    QFETCH(int, selected);
    QFETCH(QString, startItem);
    QFETCH(QList<int>, shown);
    auto sheet = makeSheet(10);
    selectPicture(sheet->program(), selected);
    // The spy is attached before the start, so the single finished signal of the show is caught.
    QSignalSpy finished(&slideshowOf(sheet->program()), &Slideshow::finished);
    const Run run = runShow(*sheet, startItem);
    QCOMPARE(run.shown, shown);
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
    QCOMPARE(sheet->dialogs().boxes[0].text, endMessage);
    QCOMPARE(sheet->dialogs().boxes[0].title, QStringLiteral("メッセージ"));
    // The end message comes with the last picture, which is on show.
    QCOMPARE(run.labelsAtMessages, QStringList{QStringLiteral("  N0. %1").arg(shown.last())});
    QCOMPARE(sheet->viewer().shownPath(), sheet->path(shown.last()));
    QVERIFY(sheet->viewer().isVisible());
    QVERIFY(!sheet->viewer().image1()->isHidden());
    QCOMPARE(finished.size(), 1);
    QVERIFY(!sheet->program().form1().timer1()->isActive());
    // Ended by itself: the start item stays marked.
    QCOMPARE(sheet->program().form1().menuGroup(QStringLiteral("m31")).checkedIndex(),
             startItem == QLatin1String("m31(0)") ? 0 : 1);
}

// The interval in milliseconds is the seconds times 1000: a typed 2.5 gives 2500.
void TestSlideshow::startingSetsTheIntervalAndTheMarks_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<int>("interval");
    QTest::newRow("listed 7") << "7" << 7000;
    QTest::newRow("typed 2.5") << "2.5" << 2500;
}

void TestSlideshow::startingSetsTheIntervalAndTheMarks()
{
    QFETCH(QString, seconds);
    QFETCH(int, interval);
    auto sheet = makeSheet(10);
    Program& program = sheet->program();
    selectPicture(program, 3);
    program.form1().combo1()->setEditText(seconds);
    trigger(program, QStringLiteral("m31(1)"));
    QTimer* timer = program.form1().timer1();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), interval);
    QCOMPARE(program.state().scount, 2);
    QCOMPARE(program.state().stp, -1);
    QCOMPARE(program.form1().menuGroup(QStringLiteral("m31")).checkedIndex(), 1);
    QCOMPARE(sheet->viewer().windowTitle(), QStringLiteral("スライドショー表示"));
    QCOMPARE(numberCaption(*sheet), QStringLiteral("  N0. 3"));
    QVERIFY(sheet->viewer().isVisible());
    // Starting a show minimizes both forms while the viewer shows the picture.
    QCOMPARE(program.form1().windowStateClassic(), stateMinimized);
    QCOMPARE(program.form2().windowStateClassic(), stateMinimized);
    QVERIFY(sheet->dialogs().boxes.isEmpty());
}

// Text that is no number, zero, a negative number and empty text all give no interval: one message
// names the seconds field, the timer stays off, the viewer stays hidden and no item is marked.
void TestSlideshow::secondsThatAreNoIntervalStartNothing_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::newRow("no number") << "abc";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("empty") << "";
}

void TestSlideshow::secondsThatAreNoIntervalStartNothing()
{
    QFETCH(QString, seconds);
    auto sheet = makeSheet(10);
    Program& program = sheet->program();
    selectPicture(program, 3);
    program.form1().combo1()->setEditText(seconds);
    trigger(program, QStringLiteral("m31(0)"));
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
    QCOMPARE(sheet->dialogs().boxes[0].title, QStringLiteral("メッセージ"));
    QVERIFY(sheet->dialogs().boxes[0].text.contains(QStringLiteral("スライド時間(秒)")));
    QVERIFY(!program.form1().timer1()->isActive());
    QVERIFY(!sheet->viewer().isVisible());
    QCOMPARE(program.form1().windowStateClassic(), stateNormal);
    QCOMPARE(program.form1().menuGroup(QStringLiteral("m31")).checkedIndex(), -1);
}

// makeSheet(7) makes seven pictures, so each show from 3 ends at 7. Picture 5 loses either its
// file or its slot. Modes 0 and 2 pass over a missing file, and modes 3 and 5 pass over an erased
// slot. Mode 2 still shows picture 5 from an erased slot.
void TestSlideshow::passesOverNumbersThatCannotBeShown_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("fileGone"); // else the slot was erased from the sheet
    QTest::addColumn<QList<int>>("shown");

    QTest::newRow("file erased, mode 0") << 0 << true << QList<int>{3, 4, 6, 7};
    QTest::newRow("file erased, mode 2") << 2 << true << QList<int>{3, 4, 6, 7};
    QTest::newRow("slot erased, mode 3") << 3 << false << QList<int>{3, 4, 6, 7};
    QTest::newRow("slot erased, mode 5") << 5 << false << QList<int>{3, 4, 6, 7};
    QTest::newRow("slot erased, mode 2 shows it") << 2 << false << QList<int>{3, 4, 5, 6, 7};
}

void TestSlideshow::passesOverNumbersThatCannotBeShown()
{
    QFETCH(int, mode);
    QFETCH(bool, fileGone);
    QFETCH(QList<int>, shown);
    auto sheet = makeSheet(7);
    Program& program = sheet->program();
    trigger(program, QStringLiteral("shows11(%1)").arg(mode));
    if (fileGone)
        QVERIFY(QFile::remove(sheet->path(5)));
    else
        QVERIFY(program.sheet().eraseSlot(5));
    selectPicture(program, 3);
    const Run run = runShow(*sheet, QStringLiteral("m31(0)"));
    QCOMPARE(run.shown, shown);
    // Passing over 5 does not end the show early: the single message comes with 7 on show.
    QCOMPARE(run.labelsAtMessages, QStringList{QStringLiteral("  N0. 7")});
}

void TestSlideshow::endingByCommand()
{
    auto sheet = makeSheet(10);
    Program& program = sheet->program();
    selectPicture(program, 3);
    trigger(program, QStringLiteral("m31(0)"));
    // One tick after the start moves the show from 3 to 4.
    slideshowOf(program).tick();
    QCOMPARE(numberCaption(*sheet), QStringLiteral("  N0. 4"));
    QTimer* timer = program.form1().timer1();

    // "終了" without a selection only asks for one; the show goes on.
    clearSelection(program);
    trigger(program, QStringLiteral("m31(2)"));
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
    QCOMPARE(sheet->dialogs().boxes[0].text, selectFirst);
    QVERIFY(timer->isActive());
    QCOMPARE(program.form1().menuGroup(QStringLiteral("m31")).checkedIndex(), 0);

    // With a selection, the end item stops the timer and marks itself. Picture 4 stays on show, so
    // the selected number is not what ending shows.
    selectPicture(program, 4);
    trigger(program, QStringLiteral("m31(2)"));
    QVERIFY(!timer->isActive());
    QCOMPARE(program.form1().menuGroup(QStringLiteral("m31")).checkedIndex(), 2);
    QCOMPARE(numberCaption(*sheet), QStringLiteral("  N0. 4"));

    // The button ends without a selection and minimizes nothing.
    trigger(program, QStringLiteral("m31(0)"));
    QVERIFY(timer->isActive());
    clearSelection(program);
    program.form1().setWindowStateClassic(stateNormal);
    test::pressOperationButton(program, QStringLiteral("Command11"));
    QVERIFY(!timer->isActive());
    QCOMPARE(program.form1().menuGroup(QStringLiteral("m31")).checkedIndex(), 2);
    QCOMPARE(program.form1().windowStateClassic(), stateNormal);
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
}

// The selection is cleared after the start. The next tick stops the timer before its message,
// which onBox records, and shows nothing new: picture 3 and the ascending mark stay.
void TestSlideshow::selectionClearedDuringTheShow()
{
    auto sheet = makeSheet(10);
    Program& program = sheet->program();
    selectPicture(program, 3);
    trigger(program, QStringLiteral("m31(0)"));
    clearSelection(program);
    bool timerOffAtMessage = false;
    sheet->dialogs().onBox = [&](const RecordedBox&) {
        timerOffAtMessage = !program.form1().timer1()->isActive();
    };
    slideshowOf(program).tick();
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
    QCOMPARE(sheet->dialogs().boxes[0].text, selectFirst);
    QVERIFY(timerOffAtMessage);
    QCOMPARE(numberCaption(*sheet), QStringLiteral("  N0. 3"));
    QCOMPARE(program.form1().menuGroup(QStringLiteral("m31")).checkedIndex(), 0);
}

// Mode 2 maximizes the viewer; Escape only minimizes it, leaving the main form normal and the
// timer running.
void TestSlideshow::escapeDoesNotStopTheShow()
{
    auto sheet = makeSheet(5);
    Program& program = sheet->program();
    trigger(program, QStringLiteral("shows11(2)"));
    selectPicture(program, 1);
    trigger(program, QStringLiteral("m31(0)"));
    Form3& viewer = sheet->viewer();
    QTest::keyClick(viewer.windowHandle(), Qt::Key_Escape);
    QCOMPARE(viewer.windowStateClassic(), stateMinimized);
    QCOMPARE(program.form1().windowStateClassic(), stateNormal);
    QVERIFY(program.form1().timer1()->isActive());
    // In mode 2 each tick maximizes the viewer again.
    slideshowOf(program).tick();
    QCOMPARE(viewer.windowStateClassic(), stateMaximized);
    QCOMPARE(numberCaption(*sheet), QStringLiteral("  N0. 2"));
}

// Only mode 0 leaves the viewer's window normal; modes 1 to 5 maximize it.
void TestSlideshow::eachModeAtTheStart_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("windowState");
    for (int mode = 0; mode < 6; ++mode)
        QTest::addRow("mode %d", mode)
            << mode << (mode == 0 ? int(stateNormal) : int(stateMaximized));
}

void TestSlideshow::eachModeAtTheStart()
{
    QFETCH(int, mode);
    QFETCH(int, windowState);
    auto sheet = makeSheet(4);
    Program& program = sheet->program();
    trigger(program, QStringLiteral("shows11(%1)").arg(mode));
    selectPicture(program, 2);
    const Run run = runShow(*sheet, QStringLiteral("m31(0)"));
    QCOMPARE(run.shown, (QList<int>{2, 3, 4}));
    Form3& viewer = sheet->viewer();
    QCOMPARE(viewer.windowStateClassic(), windowState);
    // Mode 2 draws the picture unstretched; every other mode stretches it to the box.
    QCOMPARE(viewer.image1()->stretch(), mode != 2);
    // Never decoded larger than shown; whole at its own size in mode 2.
    const QSize decoded = viewer.image1()->picture().size();
    if (mode == 2)
        QCOMPARE(decoded, fixtureFilePixels);
    else
        QCOMPARE(decoded, viewer.image1()->size() - QSize(2, 2));
}

// Mode 0 from 3: 4 was decoded ahead, 5 fails, so 6 is decoded at its tick; 8 (7 passed over
// ahead) and 9 were decoded ahead, which makes 3. In mode 2, 7 is shown as well, which makes 4.
void TestSlideshow::decodingAheadShowsWhatDecodingAtTheTickShows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("numbers");
    // Ticks that find their picture decoded ahead: all but the one after the unreadable
    // file, which is only found out by decoding it. The erased slot is passed over ahead.
    QTest::addColumn<int>("taken");

    QTest::newRow("mode 0") << 0 << QList<int>{3, 4, 6, 8, 9} << 3;
    QTest::newRow("mode 2 shows the erased slot") << 2 << QList<int>{3, 4, 6, 7, 8, 9} << 4;
    QTest::newRow("mode 3") << 3 << QList<int>{3, 4, 6, 8, 9} << 3;
    QTest::newRow("mode 5") << 5 << QList<int>{3, 4, 6, 8, 9} << 3;
}

// Each mode runs twice on fresh sheets, first without decoding ahead and then with it; every shown
// picture must match in caption, file, box and pixels.
void TestSlideshow::decodingAheadShowsWhatDecodingAtTheTickShows()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, numbers);
    QFETCH(int, taken);
    int takenWithout = -1;
    int takenWith = -1;
    const QList<Shown> without = showAcrossFailures(mode, false, &takenWithout);
    const QList<Shown> with = showAcrossFailures(mode, true, &takenWith);
    QCOMPARE(takenWithout, 0);
    QCOMPARE(takenWith, taken);
    QCOMPARE(with.size(), numbers.size());
    QCOMPARE(without.size(), with.size());
    for (int k = 0; k < with.size(); ++k) {
        QCOMPARE(with[k].label, QStringLiteral("  N0. %1").arg(numbers[k]));
        QCOMPARE(with[k].file, QStringLiteral("picture%1.jpg").arg(numbers[k]));
        QCOMPARE(with[k].label, without[k].label);
        QCOMPARE(with[k].file, without[k].file);
        QCOMPARE(with[k].box, without[k].box);
        QVERIFY(!with[k].picture.isNull());
        QCOMPARE(with[k].picture, without[k].picture);
    }
}

// After the start, picture 4 is decoded ahead as red and waited for; ending by the button must
// drop it.
void TestSlideshow::aTickAfterTheEndShowsNoPictureDecodedBefore()
{
    auto sheet = makeSheet(6);
    Program& program = sheet->program();
    // Picture 4's file is replaced below by one of the same length and time stamp, so that
    // only what the end of the show did keeps the old picture away.
    const QString path = sheet->path(4);
    writeBmp(path, Qt::red);
    const QDateTime stamp = QFileInfo(path).lastModified();
    selectPicture(program, 3);
    trigger(program, QStringLiteral("m31(0)"));
    Slideshow& show = slideshowOf(program);
    QVERIFY(show.prefetcher().holds());
    show.prefetcher().waitUntilDecoded();
    test::pressOperationButton(program, QStringLiteral("Command11"));
    QVERIFY(!program.form1().timer1()->isActive());
    QVERIFY(!show.prefetcher().holds());

    // The file is rewritten blue at the same length, and its modification time is set back, so
    // size and time stamp alone cannot tell the two files apart.
    const qint64 length = QFileInfo(path).size();
    writeBmp(path, Qt::blue);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(QFileInfo(path).size(), length);
    QCOMPARE(QFileInfo(path).lastModified(), stamp);

    // A tick after the end still moves to 4 and decodes it at the tick, so the blue picture is
    // shown and nothing is taken from a decode ahead.
    show.tick();
    QCOMPARE(numberCaption(*sheet), QStringLiteral("  N0. 4"));
    const QImage shown = sheet->viewer().image1()->picture();
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));
    QCOMPARE(show.prefetcher().taken(), 0);
    // A tick outside a show decodes nothing ahead.
    QVERIFY(!show.prefetcher().holds());
}

// Large pictures make a decode ahead likely to still be running. The test checks only that
// destroying the sheet returns and leaves the pointer empty.
void TestSlideshow::theProgramEndsWhileAPictureIsDecodedAhead()
{
    auto sheet = makeSheet(4, QSize(2400, 1600));
    Program& program = sheet->program();
    selectPicture(program, 1);
    trigger(program, QStringLiteral("m31(0)"));
    QVERIFY(slideshowOf(program).prefetcher().holds());
    // The decode may still run: the program goes, and the picture with it, unused.
    sheet.reset();
    QVERIFY(!sheet);
}

// A typed 0.02 gives a 20 ms interval, and finished.wait lets the real timer drive the show.
void TestSlideshow::theTimerStaysOnThroughEachTick()
{
    auto sheet = makeSheet(4);
    Program& program = sheet->program();
    QTimer* timer = program.form1().timer1();
    Slideshow& show = slideshowOf(program);
    QSignalSpy finished(&show, &Slideshow::finished);
    program.form1().combo1()->setEditText(QStringLiteral("0.02"));
    selectPicture(program, 1);
    trigger(program, QStringLiteral("m31(0)"));
    // Ticks of the timer itself, not called by the test.
    QList<bool> onDuringTick;
    QObject::connect(&show, &Slideshow::pictureShown, &show,
                     [&](int) { onDuringTick.append(timer->isActive()); });
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QVERIFY(finished.wait(5000));
    // Picture 1 is shown at the start, before the connection, so only ticks to 2, 3 and 4 are
    // recorded, each seeing the timer active.
    QCOMPARE(onDuringTick, (QList<bool>{true, true, true}));
    QCOMPARE(numberCaption(*sheet), QStringLiteral("  N0. 4"));
    QVERIFY(!timer->isActive());
    QVERIFY(!show.prefetcher().holds());
}

QTEST_MAIN(TestSlideshow)
#include "tst_slideshow.moc"
