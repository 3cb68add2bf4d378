// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "sheet/form2.h"
#include "testutils.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"
#include "viewer/form3.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kumi;

namespace {

// A picture no other test makes: a colour field with a stripe.
QImage pictureOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    // The top third is yellow, for 40 x 60 rows 0 to 19, so an image turned or cut differently
    // does not compare equal.
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 3), Qt::yellow);
    return image;
}

QImage onClipboard()
{
    // Converting to RGB32 lets images compare whatever format the clipboard hands back; with no
    // image there, the result is a null image.
    return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
}

struct ClipProgram
{
    QTemporaryDir home;
    std::unique_ptr<test::StartedProgram> started;

    ClipProgram()
    {
        // startProgram needs a settings file in the folder, so it is written first.
        test::writeDefaultSettings(home.path());
        started = test::startProgram(home.path());
        // Something else is on the clipboard before each use.
        QGuiApplication::clipboard()->setImage(pictureOf(QSize(5, 5), Qt::green));
    }
    Program& program() { return *started->program; }
    bool choose(int index)
    {
        // The items are named "clip11(0)", "clip11(1)" and so on; the tests use 0 for the selected
        // picture, 1 for the viewer's picture and 2 for the sheet window's screen shot.
        return test::chooseOperationItem(program(), QStringLiteral("clip11(%1)").arg(index));
    }
};

} // namespace

class TestClipboard : public QObject
{
    Q_OBJECT
private slots:
    void selectedPictureGoesToTheClipboard_data();
    void selectedPictureGoesToTheClipboard();
    void viewerPictureGoesToTheClipboard_data();
    void viewerPictureGoesToTheClipboard();
    void sheetWindowIsLiftedForAScreenShot_data();
    void sheetWindowIsLiftedForAScreenShot();
};

void TestClipboard::selectedPictureGoesToTheClipboard_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("expected");
    QTest::newRow("picture 2 selected") << "2" << true;
    QTest::newRow("nothing selected") << "" << false;
    QTest::newRow("selected number never laid") << "3" << false;
    QTest::newRow("selected picture erased") << "1" << false;
}

void TestClipboard::selectedPictureGoesToTheClipboard()
{
    QFETCH(QString, selection);
    QFETCH(bool, expected);
    ClipProgram p;
    const QImage pictures[] = {pictureOf(QSize(64, 48), Qt::blue),
                               pictureOf(QSize(40, 60), Qt::red)};
    // Slots 1 and 2 lie at 1500 and 3000 twips from the left, each 1200 x 900 twips.
    for (int n : {1, 2})
        p.program().sheet().addSlot(n, QStringLiteral("/pictures/%1.jpg").arg(n), pictures[n - 1],
                                    {n * 1500.0, 720, 1200, 900});
    // Picture 1 was erased; a selection still naming it copies nothing.
    p.program().sheet().eraseSlot(1);
    // The selection is held as a text value in the shared state; the empty text of the "nothing
    // selected" row stands for no selection.
    p.program().state().indexn2 = Value(selection);

    QVERIFY(p.choose(0));

    // Only picture 2, which is still laid, can be copied.
    QCOMPARE(onClipboard(), expected ? pictures[1] : QImage());
    // The item is marked in its menu group whether or not anything was copied.
    QCOMPARE(p.program().form1().menuGroup(QStringLiteral("clip11")).checkedIndex(), 0);
}

void TestClipboard::viewerPictureGoesToTheClipboard_data()
{
    QTest::addColumn<bool>("viewerUsed");
    QTest::newRow("viewer shows a picture") << true;
    QTest::newRow("viewer never used") << false;
}

void TestClipboard::viewerPictureGoesToTheClipboard()
{
    QFETCH(bool, viewerUsed);
    ClipProgram p;
    const QImage picture = pictureOf(QSize(120, 90), Qt::darkCyan);
    if (viewerUsed)
        p.program().form3().image1()->setPicture(picture);
    QVERIFY(p.choose(1));

    QCOMPARE(onClipboard(), viewerUsed ? picture : QImage());
    const MenuGroup& group = p.program().form1().menuGroup(QStringLiteral("clip11"));
    QCOMPARE(group.checkedIndex(), 1);
    // Choosing item 1 leaves it the only checked item of the group.
    QVERIFY(!group.item(0)->isChecked() && !group.item(2)->isChecked());
}

void TestClipboard::sheetWindowIsLiftedForAScreenShot_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("window in its place") << false;
    QTest::newRow("maximized window") << true;
}

void TestClipboard::sheetWindowIsLiftedForAScreenShot()
{
    QFETCH(bool, maximized);
    ClipProgram p;
    Form2& form2 = p.program().form2();
    // The screen size in twips, to check the size a maximized window is given back.
    const ScreenTwips screen = screenTwips();
    form2.show();
    form2.placeTwips(300, 900);
    if (maximized) {
        form2.setWindowStateClassic(stateMaximized);
        // QTRY_COMPARE waits until the window system has applied the state.
        QTRY_COMPARE(form2.windowStateClassic(), stateMaximized);
    }
    const QSize sizeBefore = form2.size();
    const int leftBefore = form2.x();
    int topWhileAsked = 0;
    // The callback runs when the message box shows, so it records where the window stands while
    // the user is asked.
    p.started->dialogs->onBox = [&](const test::RecordedBox&) { topWhileAsked = form2.y(); };

    QVERIFY(p.choose(2));

    // A platform may nudge a window that reaches above the screen by its frame's width:
    // the offscreen one does by 2 pixels.
    const int lifted = screen.scale.toPixelsY(-400);
    const int nudge = 2;
    QVERIFY2(qAbs(topWhileAsked - lifted) <= nudge, qPrintable(QString::number(topWhileAsked)));
    // Where the window system settles it, as the user sees it behind the box.
    QTRY_VERIFY2(qAbs(form2.y() - lifted) <= nudge, qPrintable(QString::number(form2.y())));
    const test::RecordedBox& box = p.started->dialogs->boxes.last();
    QCOMPARE(box.text,
             QStringLiteral(
                 "表示中の画面の画像一覧表をクリップボードに取込みますので OK "
                 "をクリックした後に\n「Alt」キーと「PrintScreen」キーを同時に押して下さい。"));
    QCOMPARE(box.title, QString());
    // The box leaves the sheet window's timer running, set for 5000 ms, to put the window back.
    QVERIFY(form2.timer1()->isActive());
    QCOMPARE(form2.timer1()->interval(), 5000);
    QCOMPARE(p.program().form1().menuGroup(QStringLiteral("clip11")).checkedIndex(), 2);

    // Five seconds later the sheet window's timer puts the window back.
    QMetaObject::invokeMethod(form2.timer1(), "timeout");

    // The window is back at the top of the screen, within the same nudge.
    QVERIFY2(qAbs(form2.y()) <= nudge, qPrintable(QString::number(form2.y())));
    QVERIFY(!form2.timer1()->isActive());
    if (maximized) {
        // A maximized window comes back in the normal state, sized to the whole screen width and
        // one twip short of its height.
        QCOMPARE(form2.windowStateClassic(), stateNormal);
        QCOMPARE(form2.x(), 0);
        QCOMPARE(form2.outerWidthTwips(), screen.width);
        QCOMPARE(form2.outerHeightTwips(), screen.height - 1);
    } else {
        // A window in its place keeps its left edge and size.
        QCOMPARE(form2.x(), leftBefore);
        QCOMPARE(form2.size(), sizeBefore);
    }
}

int runClipboardTests(int argc, char** argv)
{
    // Called from the export tests' main with the same arguments; the count of failed tests is
    // returned.
    TestClipboard tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_clipboard.moc"
