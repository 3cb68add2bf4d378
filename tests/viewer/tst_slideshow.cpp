#include "viewerfixture.h"

#include "app/form1.h"
#include "sheet/form2.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"
#include "viewer/slideshow.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kumi;
using namespace kumi::test;

namespace {

const QString endMessage = QStringLiteral("スライドショーの終了です。");
const QString selectFirst = QStringLiteral("スライドショーを開始したい画像をダブルクリックして\n選"
                                           "択してから「スライドショー」を実行してください。");

Slideshow& slideshowOf(Program& program)
{
    auto* show = program.findChild<Slideshow*>();
    Q_ASSERT(show);
    return *show;
}

void trigger(Program& program, const QString& item)
{
    program.form1().menuItem(item)->trigger();
}

QString numberCaption(ViewerSheet& sheet)
{
    return sheet.viewer().label(QStringLiteral("Label3"))->caption();
}

// Runs the show's ticks, as the timer would, until it stops; the numbers shown, and the
// number label at the moment of each message.
struct Run
{
    QList<int> shown;
    QStringList labelsAtMessages;
};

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

} // namespace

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
};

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
    QCOMPARE(program.form1().windowStateClassic(), stateMinimized);
    QCOMPARE(program.form2().windowStateClassic(), stateMinimized);
    QVERIFY(sheet->dialogs().boxes.isEmpty());
}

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
        QVERIFY(program.form2().imagexArray().unload(5));
    selectPicture(program, 3);
    const Run run = runShow(*sheet, QStringLiteral("m31(0)"));
    QCOMPARE(run.shown, shown);
    QCOMPARE(run.labelsAtMessages, QStringList{QStringLiteral("  N0. 7")});
}

void TestSlideshow::endingByCommand()
{
    auto sheet = makeSheet(10);
    Program& program = sheet->program();
    selectPicture(program, 3);
    trigger(program, QStringLiteral("m31(0)"));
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
    program.form1().button(QStringLiteral("Command11"))->click();
    QVERIFY(!timer->isActive());
    QCOMPARE(program.form1().menuGroup(QStringLiteral("m31")).checkedIndex(), 2);
    QCOMPARE(program.form1().windowStateClassic(), stateNormal);
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
}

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

void TestSlideshow::escapeDoesNotStopTheShow()
{
    auto sheet = makeSheet(5);
    Program& program = sheet->program();
    trigger(program, QStringLiteral("shows11(2)"));
    selectPicture(program, 1);
    trigger(program, QStringLiteral("m31(0)"));
    Form3& viewer = sheet->viewer();
    QTest::keyClick(&viewer, Qt::Key_Escape);
    QCOMPARE(viewer.windowStateClassic(), stateMinimized);
    QCOMPARE(program.form1().windowStateClassic(), stateNormal);
    QVERIFY(program.form1().timer1()->isActive());
    // In mode 2 each tick maximizes the viewer again.
    slideshowOf(program).tick();
    QCOMPARE(viewer.windowStateClassic(), stateMaximized);
    QCOMPARE(numberCaption(*sheet), QStringLiteral("  N0. 2"));
}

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
    QCOMPARE(viewer.image1()->stretch(), mode != 2);
    // Never decoded larger than shown; whole at its own size in mode 2.
    const QSize decoded = viewer.image1()->picture().size();
    if (mode == 2)
        QCOMPARE(decoded, fixtureFilePixels);
    else
        QCOMPARE(decoded, viewer.image1()->size() - QSize(2, 2));
}

QTEST_MAIN(TestSlideshow)
#include "tst_slideshow.moc"
