// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/accessibility.h"
#include "toolkit/controlarray.h"
#include "toolkit/drag.h"
#include "toolkit/formwindow.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace kumi;

// Qt Test runs each private slot below as one test case; the `_data` slot feeds its rows to the
// slot of the same name without the suffix.
class TestControls : public QObject
{
    Q_OBJECT
private slots:
    void geometryKeepsTwipsFinerThanPixels();
    void controlArrayCopiesTheTemplate();
    void labelRaisesItsChangeAndSizesItself();
    void imageBoxTakesThePicturesOwnSizeWithoutStretch();
    void dragDropsOnTheWidgetUnderThePointer_data();
    void dragDropsOnTheWidgetUnderThePointer();
    void rightButtonDragIsNoDrag();
    void aMinimizedWindowTakesNoDrop();
    void imageBoxIsAGraphicForAssistiveTechnology();
    void formSeesKeysBeforeItsControls();
};

void TestControls::geometryKeepsTwipsFinerThanPixels()
{
    QWidget parent;
    QWidget child(&parent);
    setTwipsGeometry(&child, {4670, 5130, 5400, 3600});
    QCOMPARE(twipsGeometry(&child), (TwipsRect{4670, 5130, 5400, 3600}));
    // At 15 twips a pixel, as these numbers show: 4670 / 15 is 311.33, which rounds down to 311,
    // and 5130 / 15 is 342; the exact twips still come back above, so the widget keeps the finer
    // value alongside its pixel geometry.
    QCOMPARE(child.geometry(), QRect(311, 342, 360, 240));
    // Moved in pixels by someone else: the pixels win.
    child.move(20, 30);
    // Once the pixel position no longer matches the stored twips, it is taken from the pixels: 20
    // × 15 = 300 and 30 × 15 = 450; the width was not touched in pixels, so its 5400 twips
    // survive.
    QCOMPARE(twipsGeometry(&child).left, 300.0);
    QCOMPARE(twipsGeometry(&child).top, 450.0);
    QCOMPARE(twipsGeometry(&child).width, 5400.0);
}

void TestControls::controlArrayCopiesTheTemplate()
{
    QWidget sheet;
    auto* first = new ImageBox(&sheet);
    first->setStretch(true);
    first->setBorderStyle(1);
    setTwipsGeometry(first, {15, 720, 75, 1095});
    ControlArray<ImageBox> array(QStringLiteral("Imagex"), first);

    // Loading copies the stretch, the border style and the twips geometry of the template at index
    // 0 into a new hidden control with the same parent, named with its index in parentheses.
    ImageBox* third = array.load(3);
    QVERIFY(third);
    QCOMPARE(third->objectName(), QStringLiteral("Imagex(3)"));
    QCOMPARE(third->parentWidget(), &sheet);
    QVERIFY(third->isHidden());
    QVERIFY(third->stretch());
    QCOMPARE(third->borderStyle(), 1);
    QCOMPARE(twipsGeometry(third), twipsGeometry(first));
    // Indexes never loaded read as null; loading an index already in use, or the template's index
    // 0, yields null instead of a second control.
    QCOMPARE(array.at(2), nullptr);
    QCOMPARE(array.load(3), nullptr);
    QCOMPARE(array.load(0), nullptr);

    QPointer<ImageBox> watch(third);
    // Unloading deletes the control, which the QPointer sees as null; unloading it again, or
    // unloading the template, reports false, and only index 0 remains.
    QVERIFY(array.unload(3));
    QVERIFY(watch.isNull());
    QCOMPARE(array.at(3), nullptr);
    QVERIFY(!array.unload(3));
    QVERIFY(!array.unload(0));
    QCOMPARE(array.indexes(), std::vector<int>{0});
}

void TestControls::labelRaisesItsChangeAndSizesItself()
{
    QWidget parent;
    Label label(&parent);
    setTwipsGeometry(&label, {120, 120, 630, 195});
    label.setAutoSize(true);
    // Black text on the button face, as on the classic desktop.
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QCOMPARE(label.palette().color(QPalette::Window), QColor(240, 240, 240));
    QSignalSpy changes(&label, &Label::captionChanged);
    // The same caption set twice raises the change twice: captionChanged is not held back when the
    // text is unchanged.
    label.setCaption(QStringLiteral("gazou1.jpg"));
    label.setCaption(QStringLiteral("gazou1.jpg"));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.last().first().toString(), QStringLiteral("gazou1.jpg"));
    const double narrow = twipsGeometry(&label).width;
    label.setCaption(QStringLiteral("a much longer caption than before"));
    QVERIFY(twipsGeometry(&label).width > narrow);
    // With auto size on, a longer caption widens the label while its left edge stays at 120 twips.
    QCOMPARE(twipsGeometry(&label).left, 120.0);

    QVERIFY(label.setFontSize(14));
    // Sizes of zero or below are refused and leave the 14 points set before.
    QVERIFY(!label.setFontSize(0));
    QVERIFY(!label.setFontSize(-3));
    QCOMPARE(label.font().pointSizeF(), 14.0);

    label.setBackStyle(0);
    QVERIFY(!label.autoFillBackground());
    label.setBackStyle(1);
    // The colour is read with red in its lowest byte, so 0x000000FF paints the label's background
    // pure red.
    label.setBackColour(0x000000FF);
    QVERIFY(label.autoFillBackground());
    QCOMPARE(label.palette().color(QPalette::Window), QColor(255, 0, 0));

    // The clone carries the back colour, the font size and auto size over from the label it
    // copies.
    Label* copy = label.cloneControl(&parent);
    QCOMPARE(copy->backColour(), 0x000000FFu);
    QCOMPARE(copy->font().pointSizeF(), 14.0);
    QVERIFY(copy->autoSize());
}

void TestControls::imageBoxTakesThePicturesOwnSizeWithoutStretch()
{
    QWidget parent;
    ImageBox box(&parent);
    setTwipsGeometry(&box, {960, 840, 7185, 5880});
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::green);
    box.setStretch(true);
    box.setPicture(picture);
    QCOMPARE(twipsGeometry(&box).width, 7185.0);
    box.setStretch(false);
    // Without stretch the box takes the picture's own size: 200 × 15 = 3000 and 100 × 15 = 1500
    // twips, its left edge unmoved; with stretch it kept its 7185 twips.
    QCOMPARE(twipsGeometry(&box).width, 3000.0);
    QCOMPARE(twipsGeometry(&box).height, 1500.0);
    QCOMPARE(twipsGeometry(&box).left, 960.0);
}

void TestControls::dragDropsOnTheWidgetUnderThePointer_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("onto the other box") << "other" << true;
    QTest::newRow("onto itself") << "source" << true;
    // A label has no drop handler, so nothing is delivered when it is the widget under the
    // pointer.
    QTest::newRow("onto a label without a handler") << "label" << false;
}

void TestControls::dragDropsOnTheWidgetUnderThePointer()
{
    QFETCH(QString, target);
    QFETCH(bool, delivered);
    FormWindow window(QStringLiteral("DragForm"), FormWindow::Border::None);
    window.setOuterTwips(9000, 6000);
    auto* source = new ImageBox(window.client());
    setTwipsGeometry(source, {300, 300, 1500, 1500});
    auto* other = new ImageBox(window.client());
    setTwipsGeometry(other, {3000, 300, 1500, 1500});
    auto* label = new Label(window.client());
    setTwipsGeometry(label, {6000, 300, 1500, 1500});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QWidget* receiver = target == QLatin1String("other")    ? static_cast<QWidget*>(other)
                        : target == QLatin1String("source") ? static_cast<QWidget*>(source)
                                                            : static_cast<QWidget*>(label);
    QWidget* dropped = nullptr;
    QPointF at;
    // Only the two image boxes get a handler; each records the box it was installed on and the
    // twips passed in.
    for (QWidget* w : {static_cast<QWidget*>(source), static_cast<QWidget*>(other)})
        onDrop(w, [&dropped, &at, w](QWidget* s, QPointF twips) {
            QVERIFY(s != nullptr);
            dropped = w;
            at = twips;
        });

    DragController drag;
    // The drag starts from the control's own move signal, and only while the left button alone is
    // held.
    QObject::connect(source, &ImageBox::mouseMoved, &drag,
                     [&drag, source](Qt::MouseButtons buttons, QPointF twips) {
                         if (buttons == Qt::LeftButton)
                             drag.begin(source,
                                        source->mapToGlobal(twipsToPixels(twips).toPoint()));
                     });
    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(source, QPoint(20, 20));
    // Moving to (20, 20) with the button down starts the drag at that point.
    QVERIFY(drag.isDragging());
    // The outline follows the pointer; the control stays put.
    QTest::mouseMove(source, QPoint(35, 25));
    // The outline moves by the pointer's travel since the drag began: (35, 25) minus (20, 20)
    // gives (15, 5) from the box's origin, while the box itself stays at its pixel position.
    QCOMPARE(drag.outlineGeometry().topLeft(), source->mapToGlobal(QPoint(15, 5)));
    QCOMPARE(source->pos(), QPoint(20, 20));
    // The release is given to the source, yet at the global spot that is (7, 9) inside the
    // receiver; the drop goes to whatever widget lies under that point.
    const QPoint releaseAt = source->mapFromGlobal(receiver->mapToGlobal(QPoint(7, 9)));
    QTest::mouseRelease(source, Qt::LeftButton, {}, releaseAt);
    QVERIFY(!drag.isDragging());
    if (delivered) {
        QCOMPARE(dropped, receiver);
        // The handler gets the point in the receiver's own twips: 7 × 15 = 105 and 9 × 15 = 135.
        QCOMPARE(at, QPointF(105, 135));
    } else {
        QCOMPARE(dropped, nullptr);
    }
}

void TestControls::rightButtonDragIsNoDrag()
{
    QWidget window;
    window.resize(300, 200);
    auto* source = new ImageBox(&window);
    source->setGeometry(10, 10, 100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DragController drag;
    QObject::connect(source, &ImageBox::mouseMoved, &drag,
                     [&drag, source](Qt::MouseButtons buttons, QPointF) {
                         // The button reported here is the right one, so no drag ever begins and
                         // the move leaves the controller idle.
                         if (buttons == Qt::LeftButton)
                             drag.begin(source, QCursor::pos());
                     });
    QTest::mousePress(source, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseMove(source, QPoint(30, 30));
    QVERIFY(!drag.isDragging());
    QTest::mouseRelease(source, Qt::RightButton, {}, QPoint(30, 30));
}

void TestControls::aMinimizedWindowTakesNoDrop()
{
    FormWindow window(QStringLiteral("Hidden"), FormWindow::Border::None);
    window.setOuterTwips(6000, 6000);
    auto* box = new ImageBox(window.client());
    box->setGeometry(0, 0, 400, 400);
    bool dropped = false;
    onDrop(box, [&dropped](QWidget*, QPointF) { dropped = true; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DragController drag;
    drag.begin(box, box->mapToGlobal(QPoint(5, 5)));
    // dropAt delivers directly, without any mouse events, so it shows that the handler is reached
    // while the window is shown normally.
    drag.dropAt(box->mapToGlobal(QPoint(50, 50)));
    QVERIFY(dropped);

    dropped = false;
    // The same drag and drop onto the window once minimized must reach no handler.
    window.setWindowStateClassic(stateMinimized);
    drag.begin(box, box->mapToGlobal(QPoint(5, 5)));
    drag.dropAt(box->mapToGlobal(QPoint(50, 50)));
    QVERIFY(!dropped);
}

void TestControls::imageBoxIsAGraphicForAssistiveTechnology()
{
    installAccessibility();
    QWidget window;
    window.resize(400, 300);
    auto* box = new ImageBox(&window);
    box->setGeometry(30, 40, 120, 90);
    box->setAccessibleName(QStringLiteral("3 gazou3.jpg"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(iface);
    // After installAccessibility, an image box is offered to assistive technology as a graphic,
    // carrying its accessible name and its rectangle in global coordinates.
    QCOMPARE(iface->role(), QAccessible::Graphic);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("3 gazou3.jpg"));
    QCOMPARE(iface->rect().size(), QSize(120, 90));
    QCOMPARE(iface->rect().topLeft(), box->mapToGlobal(QPoint(0, 0)));
}

void TestControls::formSeesKeysBeforeItsControls()
{
    FormWindow form(QStringLiteral("KeyForm"), FormWindow::Border::Fixed);
    auto* child = new QLineEdit(form.client());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    child->setFocus();
    QWindow* window = form.windowHandle();
    QSignalSpy keys(&form, &FormWindow::keyDown);
    // The clicks go to the window, not to the focused line edit, so the form's keyDown sees them
    // first.
    QTest::keyClick(window, Qt::Key_F1);
    QTest::keyClick(window, Qt::Key_F1);
    QTest::keyClick(window, Qt::Key_F2);
    QTest::keyClick(window, Qt::Key_A);
    // Held down, another key does not hide the next presses.
    QTest::keyPress(window, Qt::Key_Shift);
    QTest::keyClick(window, Qt::Key_F2, Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_Escape, Qt::ShiftModifier);
    QTest::keyRelease(window, Qt::Key_Shift);
    QTest::keyPress(window, Qt::Key_Control);
    QTest::keyClick(window, Qt::Key_F1, Qt::ControlModifier);
    QTest::keyRelease(window, Qt::Key_Control);
    // The A key and the bare Shift and Control presses are absent here; function keys and Escape
    // come through whether or not a modifier is held.
    const QList<int> expected{keyF1, keyF1, keyF2, keyF2, keyEscape, keyF1};
    QList<int> seen;
    for (const QList<QVariant>& key : keys)
        seen.append(key.first().toInt());
    QCOMPARE(seen, expected);
    // The control still gets the keys it uses.
    QCOMPARE(child->text(), QStringLiteral("a"));

    // Each classic window state read back is the one just set, minimized, maximized and normal
    // alike.
    form.setWindowStateClassic(stateMinimized);
    QCOMPARE(form.windowStateClassic(), stateMinimized);
    form.setWindowStateClassic(stateMaximized);
    QCOMPARE(form.windowStateClassic(), stateMaximized);
    form.setWindowStateClassic(stateNormal);
    QCOMPARE(form.windowStateClassic(), stateNormal);
}

// QTEST_MAIN supplies main, creating the application object these widget tests need before running
// the slots in order.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
