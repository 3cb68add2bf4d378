// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "layout/composer.h"
#include "sheet/form2.h"
#include "sheet/sheetaccessible.h"
#include "sheet/sheetcanvas.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetview.h"
#include "testutils.h"
#include "toolkit/geometry.h"
#include "twopictures.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace kumi;

namespace {

// A started program with two captioned pictures on a shown, exposed sheet window.
std::unique_ptr<test::ProgramFixture> newSheet()
{
    // Waiting for the window to be exposed lets the synthetic mouse, wheel and key events and
    // their window-coordinate arithmetic act on a window the platform has mapped.
    auto sheet = test::twoPictureSheet();
    QTest::qWaitForWindowExposed(&sheet->form2());
    return sheet;
}

// A turn of the wheel by `notches` with the pointer at `inWindow`, sent to the top-level
// window as the window system sends it; the window hands it to the control under the
// pointer.
void turnWheel(Form2& form, QPoint inWindow, int notches, Qt::KeyboardModifiers modifiers = {})
{
    QWindow* window = form.windowHandle();
    QTest::mouseMove(window, inWindow);
    // The vertical angle delta is 120 eighths of a degree per notch, the usual size of one wheel
    // step: notches 1 gives (0, 120), which zooms in with Ctrl; -1 gives (0, -120), which scrolls
    // the view down. There is no pixel delta and no inversion.
    QWheelEvent wheel(inWindow, window->mapToGlobal(inWindow), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // Sent synchronously to the QWindow, so the zoom or scroll has already happened when this
    // returns and callers can check it at once.
    QCoreApplication::sendEvent(window, &wheel);
}

// Where on the sheet (in twips) the point `inWindow` of the window lies.
QPointF sheetPointAt(Form2& form, QPoint inWindow)
{
    SheetCanvas* canvas = form.picture1();
    // Maps from the form's coordinates into the canvas, then through the canvas's zoom into twips.
    // This is the inverse of windowPointOf, up to the rounding of one pixel.
    return canvas->toSheetTwips(canvas->mapFrom(&form, inWindow));
}

// The client area's point over the sheet's point `twips`.
QPoint windowPointOf(Form2& form, QPointF twips)
{
    SheetCanvas* canvas = form.picture1();
    // toPoint rounds to the nearest pixel, so a sheet point taken back through sheetPointAt can
    // differ by up to one pixel's worth of twips, which the callers allow for.
    return canvas->mapTo(&form, canvas->toWidgetPixels(twips).toPoint());
}

// What assistive technology was told, while a test listens: each event's kind and the
// sheet's item it was about (none for the canvas itself).
struct Heard
{
    QAccessible::Event event;
    // Empty when the event's interface is not a SheetItemAccessible, as for the canvas.
    std::optional<SheetItem> item;
    // Read as the event arrives, so a later state change does not alter what was recorded.
    bool selected = false;
};
// Shared by listen and the tests. It outlives each test function, so a test that listens clears it
// first.
std::vector<Heard> heard;

void listen(QAccessibleEvent* event)
{
    // dynamic_cast yields null for any other interface, such as the canvas's, which leaves item
    // empty and selected false.
    const auto* face = dynamic_cast<SheetItemAccessible*>(event->accessibleInterface());
    std::optional<SheetItem> item;
    bool selected = false;
    if (face) {
        item = face->item();
        selected = face->state().selected;
    }
    heard.push_back({event->type(), item, selected});
}

// True if any recorded event has this kind and item. Order and repeats are ignored, so it cannot
// tell one such event from several.
bool wasHeard(QAccessible::Event event, SheetItem item)
{
    return std::any_of(heard.begin(), heard.end(),
                       [&](const Heard& h) { return h.event == event && h.item == item; });
}

} // namespace

// Each slot builds its own sheet with newSheet, so the slots share no program state apart from the
// `heard` list.
class TestSheetView : public QObject
{
    Q_OBJECT
private slots:
    void ctrlWheelZoomsAboutThePointer();
    void keysZoom_data();
    void keysZoom();
    void middleDoubleClickFitsTheWholeSheet();
    void wheelAndKeysScroll_data();
    void wheelAndKeysScroll();
    void rightClickOnTheBareSheetOffersTheView_data();
    void rightClickOnTheBareSheetOffersTheView();
    void gesturesActOnTheDocumentWhileZoomed_data();
    void gesturesActOnTheDocumentWhileZoomed();
    void accessibleChildrenFollowTheZoom_data();
    void accessibleChildrenFollowTheZoom();
    void assistiveTechnologyHearsOfChanges();
};

void TestSheetView::ctrlWheelZoomsAboutThePointer()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    SheetCanvas* canvas = f2.picture1();
    // Kept so that, after some forty zoom steps, the check can show that only the view changed.
    const QRectF placeBefore = sheet->program().sheet().slot(1)->place;
    // A point 20, 30 pixels into picture 2's control, in window coordinates, so the pointer lies
    // over a picture rather than over bare sheet.
    const QPoint pointer = test::imagex(f2, 2).mapTo(&f2, QPoint(20, 30));
    const QPointF under = sheetPointAt(f2, pointer);
    turnWheel(f2, pointer, 1, Qt::ControlModifier);
    // One Ctrl notch is one zoom step of a quarter power of two from 100%. 2^0.25 is about 1.1892,
    // above 1.1, and the indicator rounds it to 119%.
    QVERIFY(canvas->zoom() > 1.1);
    // The same place of the sheet stays under the pointer, within a pixel of the zoom.
    QVERIFY((sheetPointAt(f2, pointer) - under).manhattanLength() < 2 * 15 * canvas->zoom());
    QLabel* indicator = f2.view().zoomIndicator();
    QVERIFY(indicator->isVisible());
    QCOMPARE(indicator->text(), QStringLiteral("119%"));
    // The window's caption keeps its text.
    QCOMPARE(f2.windowTitle(), QStringLiteral(" 組写真"));
    // Twelve more steps would reach 2^(13/4), about 9.5, far past the largest zoom. The zoom must
    // therefore stop and stay at SheetView::largest, which shows as 400%.
    for (int i = 0; i < 12; ++i)
        turnWheel(f2, pointer, 1, Qt::ControlModifier);
    QCOMPARE(canvas->zoom(), SheetView::largest);
    QCOMPARE(indicator->text(), QStringLiteral("400%"));
    // Thirty steps down overshoot every level in between, so this checks that zooming out stops at
    // the fitting zoom instead of going smaller.
    for (int i = 0; i < 30; ++i)
        turnWheel(f2, pointer, -1, Qt::ControlModifier);
    QCOMPARE(canvas->zoom(), f2.view().fittingZoom());
    // The document did not change.
    QCOMPARE(sheet->program().sheet().slot(1)->place, placeBefore);
    // The indicator hides on its own after a while. QTRY processes events for up to four seconds
    // until it does.
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 4000);
}

void TestSheetView::keysZoom_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected"); // 0: the whole sheet fits
    // Ctrl with + or - steps by 2^0.25 from 100%, the same step as one Ctrl+wheel notch.
    QTest::newRow("Ctrl + +") << int(Qt::Key_Plus) << std::pow(2.0, 0.25);
    QTest::newRow("Ctrl + -") << int(Qt::Key_Minus) << std::pow(2.0, -0.25);
    QTest::newRow("Ctrl + 9") << int(Qt::Key_9) << 0.0;
}

void TestSheetView::keysZoom()
{
    QFETCH(int, key);
    QFETCH(double, expected);
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    SheetCanvas* canvas = f2.picture1();
    test::pressKey(&f2, Qt::Key(key), Qt::ControlModifier);
    // For the fit row, the fitting zoom of this sheet must be below 1, and the whole canvas must
    // then lie inside the client area.
    if (expected == 0) {
        QCOMPARE(canvas->zoom(), f2.view().fittingZoom());
        QVERIFY(canvas->zoom() < 1);
        QVERIFY(f2.client()->rect().contains(canvas->geometry()));
    } else {
        QVERIFY(std::abs(canvas->zoom() - expected) < 1e-9);
    }
    // The indicator rounds to a whole percent: 2^-0.25, about 0.8409, shows as 84%.
    QCOMPARE(f2.view().zoomIndicator()->text(),
             QStringLiteral("%1%").arg(std::lround(canvas->zoom() * 100)));
    // Ctrl+0 resets the zoom to exactly 1.0, whichever zoom the row left behind.
    test::pressKey(&f2, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(canvas->zoom(), 1.0);
    QCOMPARE(f2.view().zoomIndicator()->text(), QStringLiteral("100%"));
}

void TestSheetView::middleDoubleClickFitsTheWholeSheet()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    const QPoint at = f2.picture1()->mapTo(&f2, QPoint(420, 300));
    QTest::mouseDClick(f2.windowHandle(), Qt::MiddleButton, {}, at);
    QCOMPARE(f2.picture1()->zoom(), f2.view().fittingZoom());
    // Fitting is checked by geometry too: the canvas's whole rectangle must lie within the client
    // area, not just carry the fittingZoom value.
    QVERIFY(f2.client()->rect().contains(f2.picture1()->geometry()));
}

void TestSheetView::wheelAndKeysScroll_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QPoint>("travel"); // in pixels, 0: checked by the gesture's own rule
    // One notch down moves the canvas 60 pixels up. At the top, a notch up cannot move it past the
    // top margin, so the travel is zero.
    QTest::newRow("wheel down") << "wheel down" << QPoint(0, -60);
    QTest::newRow("wheel up at the top") << "wheel up" << QPoint(0, 0);
    // With Shift, the same notch scrolls sideways by 60 pixels instead.
    QTest::newRow("Shift + wheel") << "shift wheel" << QPoint(-60, 0);
    // The key rows carry no travel because their expected positions depend on the client and
    // canvas heights, and they are checked inside the test.
    QTest::newRow("PageDown") << "PageDown" << QPoint();
    QTest::newRow("End, then Home") << "End" << QPoint();
}

void TestSheetView::wheelAndKeysScroll()
{
    QFETCH(QString, gesture);
    QFETCH(QPoint, travel);
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    SheetCanvas* canvas = f2.picture1();
    const QRectF placeBefore = sheet->program().sheet().slot(1)->place;
    // Scrolling moves the canvas within its parent, so its position is the scroll offset.
    const QPoint before = canvas->pos();
    const QPoint at = canvas->mapTo(&f2, QPoint(420, 300));
    // One page of PageDown or PageUp is the client area's height.
    const int room = f2.client()->height();
    // This is the lowest canvas y allowed: the canvas's bottom edge sits 8 pixels above the
    // client's bottom. For example, a room of 600 and a canvas height of 1000 give -408.
    const int bottom = room - canvas->height() - 8;
    if (gesture == QLatin1String("wheel down")) {
        turnWheel(f2, at, -1);
    } else if (gesture == QLatin1String("wheel up")) {
        turnWheel(f2, at, 1);
    } else if (gesture == QLatin1String("shift wheel")) {
        turnWheel(f2, at, -1, Qt::ShiftModifier);
    } else if (gesture == QLatin1String("PageDown")) {
        test::pressKey(&f2, Qt::Key_PageDown);
        // One PageDown moves the canvas up a page unless that would pass the bottom limit. From y
        // 8 with room 600 and bottom -408, it goes to max(-408, -592), which is -408.
        QCOMPARE(canvas->y(), std::max(bottom, before.y() - room));
        test::pressKey(&f2, Qt::Key_PageDown);
        test::pressKey(&f2, Qt::Key_PageDown);
        // Never further than the sheet's bottom edge and the margin.
        QCOMPARE(canvas->y(), bottom);
        test::pressKey(&f2, Qt::Key_PageUp);
        // PageUp from the bottom climbs one page but never above the top margin. With bottom -408
        // and room 600, min(8, 192) gives 8.
        QCOMPARE(canvas->y(), std::min(8, bottom + room));
        return;
    } else {
        test::pressKey(&f2, Qt::Key_End);
        QCOMPARE(canvas->y(), bottom);
        // End moves only vertically, so x keeps its value.
        QCOMPARE(canvas->x(), before.x());
        test::pressKey(&f2, Qt::Key_Home);
        // Home returns the canvas to the top margin of 8 pixels.
        QCOMPARE(canvas->y(), 8);
        return;
    }
    // The whole position is compared, so a vertical gesture must not move the canvas sideways, and
    // a sideways one must not move it vertically.
    QCOMPARE(canvas->pos(), before + travel);
    // Scrolling moves the view, not the document.
    QCOMPARE(sheet->program().sheet().slot(1)->place, placeBefore);
}

void TestSheetView::rightClickOnTheBareSheetOffersTheView_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("expected"); // 0: the whole sheet fits
    QTest::newRow("拡大") << "sheet"
                          << "拡大" << std::pow(2.0, 0.25);
    QTest::newRow("縮小") << "sheet"
                          << "縮小" << std::pow(2.0, -0.25);
    QTest::newRow("全体表示") << "sheet"
                              << "全体表示" << 0.0;
    QTest::newRow("100%表示") << "sheet"
                              << "100%表示" << 1.0;
    // On a picture, a right click must open no view menu and must leave the zoom at its starting
    // 1.0.
    QTest::newRow("on a picture: no menu") << "picture"
                                           << "" << 1.0;
}

void TestSheetView::rightClickOnTheBareSheetOffersTheView()
{
    QFETCH(QString, on);
    QFETCH(QString, item);
    QFETCH(double, expected);
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    SheetCanvas* canvas = f2.picture1();
    // Only the 100% row starts away from 100%, at 0.75, so that choosing its item has a visible
    // effect.
    if (item == QLatin1String("100%表示"))
        f2.view().zoomAbout(0.75, f2.client()->rect().center());
    // Before any zoom change the indicator's text is empty. After zoomAbout to 0.75 it reads 75%.
    QCOMPARE(f2.view().zoomIndicator()->text(),
             item == QLatin1String("100%表示") ? QStringLiteral("75%") : QString());
    QMenu* menu = f2.view().viewMenu();
    if (on == QLatin1String("picture")) {
        test::clickOn(test::imagex(f2, 1), QPoint(), Qt::RightButton);
        QVERIFY(!menu->isVisible());
        QCOMPARE(canvas->zoom(), expected);
        return;
    }
    // The point 420, 300 in canvas pixels must lie on bare sheet for the view menu to appear.
    test::clickOn(canvas, QPoint(420, 300), Qt::RightButton);
    QVERIFY(menu->isVisible());
    QStringList texts;
    QAction* chosen = nullptr;
    // Collects every item's text in menu order while picking the one this row names. The list
    // comparison below runs before chosen is used.
    for (QAction* action : menu->actions()) {
        texts << action->text();
        if (action->text() == item)
            chosen = action;
    }
    QCOMPARE(texts, (QStringList{"拡大", "縮小", "全体表示", "100%表示"}));
    // The popup must be exposed before events sent to its window can land on the action's
    // geometry.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Hovering first makes the action the menu's active one before the click, as a real pointer
    // would.
    QTest::mouseMove(menu->windowHandle(), menu->actionGeometry(chosen).center());
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                      menu->actionGeometry(chosen).center());
    // Triggering an item closes the menu.
    QVERIFY(!menu->isVisible());
    if (expected == 0)
        QCOMPARE(canvas->zoom(), f2.view().fittingZoom());
    else
        QVERIFY(std::abs(canvas->zoom() - expected) < 1e-9);
}

void TestSheetView::gesturesActOnTheDocumentWhileZoomed_data()
{
    QTest::addColumn<double>("zoom");
    // Half and double zoom exercise the conversion between twips and pixels in both directions.
    QTest::newRow("50 %") << 0.5;
    QTest::newRow("200 %") << 2.0;
}

void TestSheetView::gesturesActOnTheDocumentWhileZoomed()
{
    QFETCH(double, zoom);
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    SheetModel& model = sheet->program().sheet();
    // A sheet wide and tall enough to be seen whole below 50 %.
    model.setSize({40000, 30000});
    // Picture 1 must stay where it is through every gesture on picture 2 and through the sheet
    // drag.
    const QRectF firstPlace = model.slot(1)->place;
    // Zooms about the origin. The canvas is then placed by hand just below.
    f2.view().zoomAbout(zoom, {});
    SheetCanvas* canvas = f2.picture1();
    QCOMPARE(canvas->zoom(), zoom);
    // Bring the start of picture 2 and its caption into the window.
    canvas->move(-canvas->toWidgetPixels(model.caption(2)->place).toPoint() + QPoint(40, 40));

    // A double click on picture 2 selects it and raises it.
    const QPoint onPicture = windowPointOf(f2, model.slot(2)->place.topLeft() + QPointF(300, 300));
    QTest::mouseDClick(f2.windowHandle(), Qt::LeftButton, {}, onPicture);
    QCOMPARE(model.selection(), 2);
    // The caption ends up last in stacking, so after the raise it is drawn above its picture.
    QCOMPARE(model.stacking().back(), (SheetItem{SheetPart::Caption, 2}));

    // The step move is 50 twips of the document whatever the zoom.
    const QPointF placeBefore = model.slot(2)->place.topLeft();
    // Form1 is shown because its button is pressed with real mouse events.
    sheet->form1().show();
    test::clickOn(sheet->form1().moveRightButton());
    // 50 twips is about 3.3 pixels at 100%, but 1.7 at 50% and 6.7 at 200%. The move is in
    // document units, so it is the same at every zoom.
    QCOMPARE(model.slot(2)->place.topLeft(), placeBefore + QPointF(50, 0));

    // The caption's edit box opens under the caption as the view shows it.
    const SheetCaption& caption = *model.caption(2);
    QTest::mouseDClick(f2.windowHandle(), Qt::LeftButton, {},
                       windowPointOf(f2, caption.place + QPointF(30, 30)));
    QLineEdit* box = f2.text1();
    QVERIFY(box->isVisible());
    // The caption's top-left in canvas pixels, the coordinates in which the box's position is
    // compared.
    const QPoint captionAt = canvas->toWidgetPixels(caption.place).toPoint();
    QVERIFY(std::abs(box->x() - captionAt.x()) <= 1);
    // The box's top sits 350/15 pixels below the caption. That is integer division, giving 23
    // pixels, the same at every zoom. Both x and y are allowed one pixel of rounding.
    QVERIFY(std::abs(box->y() - (captionAt.y() + 350 / 15)) <= 1);
    box->setText(QStringLiteral("拡大した見出し"));
    box->setFocus();
    // Return sent to the window commits the box's text into the model's caption.
    QTest::keyClick(f2.windowHandle(), Qt::Key_Return);
    QCOMPARE(model.caption(2)->text, QStringLiteral("拡大した見出し"));

    // The sheet drag: the pressed point of the sheet ends under the drop point.
    const QPointF bare(model.caption(2)->place.x() + 100, model.slot(2)->place.bottom() + 200);
    // Round-tripping through window pixels snaps the point to one the pointer can actually hit, so
    // the check after the drag compares like with like.
    const QPointF sheetPoint = sheetPointAt(f2, windowPointOf(f2, bare));
    // The pressed point must hit no item, or the press would act on a picture or caption instead
    // of the sheet.
    QVERIFY(!canvas->itemAt(canvas->toWidgetPixels(sheetPoint)));
    const QPoint start = windowPointOf(f2, sheetPoint);
    const QPoint end = start + QPoint(-37, 21);
    QWindow* window = f2.windowHandle();
    QTest::mouseMove(window, start);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    // A small motion comes before the jump to the end point, and isDragging is checked while the
    // button is still down.
    QTest::mouseMove(window, start + QPoint(3, 2));
    QTest::mouseMove(window, end);
    QVERIFY(sheet->program().drag().isDragging());
    QTest::mouseRelease(window, Qt::LeftButton, {}, end);
    // Two pixels' worth of twips at this zoom: 30 / 0.5 + 1 = 61 twips at 50%, and 30 / 2.0 + 1 =
    // 16 twips at 200%. The integer is divided by a double, so nothing is truncated.
    QVERIFY((sheetPointAt(f2, end) - sheetPoint).manhattanLength() < 2 * 15 / zoom + 1);
    // The drag moved the view only; the document is unchanged.
    QCOMPARE(model.slot(1)->place, firstPlace);
}

void TestSheetView::accessibleChildrenFollowTheZoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("50 %") << 0.5;
}

void TestSheetView::accessibleChildrenFollowTheZoom()
{
    QFETCH(double, zoom);
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    SheetModel& model = sheet->program().sheet();
    model.setSize({40000, 30000});
    f2.view().zoomAbout(zoom, {});
    QCOMPARE(f2.picture1()->zoom(), zoom);
    SheetCanvas* canvas = f2.picture1();
    // The canvas's interface may have more children than there are stacked items, so only the
    // first stacking.size() children are checked.
    QAccessibleInterface* sheetFace = QAccessible::queryAccessibleInterface(canvas);
    QVERIFY(sheetFace);
    const std::vector<SheetItem>& stacking = model.stacking();
    QVERIFY(sheetFace->childCount() >= int(stacking.size()));
    // Child i is stacking[i]: the children follow the stacking order, and the back of that list is
    // drawn on top.
    for (int i = 0; i < int(stacking.size()); ++i) {
        QAccessibleInterface* child = sheetFace->child(i);
        QVERIFY(child && child->isValid());
        QCOMPARE(child->parent(), sheetFace);
        QCOMPARE(sheetFace->indexOfChild(child), i);
        const SheetItem item = stacking[std::size_t(i)];
        QRectF place;
        if (item.part == SheetPart::Slot) {
            place = model.slot(item.number)->place;
            QCOMPARE(child->role(), QAccessible::Graphic);
            // A slot's name is its number and its file name. In the fixture the first file is
            // a.jpg and the other b.jpg, so picture 2 reads "2 b.jpg".
            QCOMPARE(
                child->text(QAccessible::Name),
                QStringLiteral("%1 %2.jpg").arg(item.number).arg(item.number == 1 ? "a" : "b"));
        } else {
            const SheetCaption& caption =
                item.part == SheetPart::Title ? model.title() : *model.caption(item.number);
            // A caption's or title's extent is its place plus captionSize.
            place = {caption.place, model.captionSize(caption)};
            QCOMPARE(child->role(), QAccessible::StaticText);
            QCOMPARE(child->text(QAccessible::Name), caption.text);
        }
        // Its place on the screen: the document's twips at the view's zoom.
        const QRect onScreen = child->rect();
        // The expected position converts twips to canvas pixels at the zoom, then to the global
        // screen coordinates that rect reports.
        const QPointF expected = canvas->mapToGlobal(canvas->toWidgetPixels(place.topLeft()));
        QVERIFY2(std::abs(onScreen.x() - expected.x()) <= 1.5 &&
                     std::abs(onScreen.y() - expected.y()) <= 1.5,
                 qPrintable(QStringLiteral("child %1").arg(i)));
        // Sizes scale the same way. For example, 3000 twips is 200 pixels at 100% and 100 pixels
        // at 50%, with 1.5 allowed for rounding.
        QVERIFY(std::abs(onScreen.width() - place.width() / 15 * zoom) <= 1.5);
        QVERIFY(std::abs(onScreen.height() - place.height() / 15 * zoom) <= 1.5);
        // And what lies there is found back from the point.
        if (item.part == SheetPart::Slot) {
            // A caption drawn above a slot may cover its centre, so the child found may be this
            // one or any later, higher one; hence the check is only >= i.
            const QPoint inside = onScreen.center();
            QAccessibleInterface* found = sheetFace->childAt(inside.x(), inside.y());
            QVERIFY(found);
            QCOMPARE(sheetFace->indexOfChild(found) >= i, true);
        }
    }
}

void TestSheetView::assistiveTechnologyHearsOfChanges()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    SheetModel& model = sheet->program().sheet();
    SheetCanvas* canvas = f2.picture1();
    heard.clear();
    // installUpdateHandler returns the previous handler, which the guard below puts back.
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(listen);
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    // The guard runs however the test ends, including an early return from a failed check. Later
    // code thus finds accessibility inactive and the previous handler back in place.
    const auto restore = qScopeGuard([before, platform] {
        platform->setActive(false);
        QAccessible::installUpdateHandler(before);
    });
    // While no client looks, a change makes nothing for assistive technology.
    model.setSelection(1);
    model.setSelection(0);
    QVERIFY(heard.empty());

    // A client turns up and meets the children.
    platform->setActive(true);
    // Activating the platform's accessibility turns QAccessible::isActive on.
    QVERIFY(QAccessible::isActive());
    QAccessibleInterface* sheetFace = QAccessible::queryAccessibleInterface(canvas);
    for (int i = 0; i < sheetFace->childCount(); ++i)
        QVERIFY(sheetFace->child(i));
    const SheetItem picture2{SheetPart::Slot, 2};
    const SheetItem caption2{SheetPart::Caption, 2};
    // Picture 2 starts unselected, so the selected state heard below comes from the double click.
    QVERIFY(!canvas->accessibleItem(picture2)->state().selected);

    // A double click selects picture 2 and raises it and its caption: the client hears the
    // selection, the new state and, once, the new order.
    const QPoint onPicture = windowPointOf(f2, model.slot(2)->place.topLeft() + QPointF(300, 300));
    QTest::mouseDClick(f2.windowHandle(), Qt::LeftButton, {}, onPicture);
    QCOMPARE(model.selection(), 2);
    QVERIFY(wasHeard(QAccessible::Selection, picture2));
    QVERIFY(std::any_of(heard.begin(), heard.end(), [&](const Heard& h) {
        return h.event == QAccessible::StateChanged && h.item == picture2 && h.selected;
    }));
    QVERIFY(canvas->accessibleItem(picture2)->state().selected);
    // Counts reorder events about the canvas itself, which carry no item, not events about a
    // single child.
    const auto reorders = [] {
        return std::count_if(heard.begin(), heard.end(), [](const Heard& h) {
            return h.event == QAccessible::ObjectReorder && !h.item;
        });
    };
    // QTRY processes events until the count reaches 1, so the reorder may arrive after the click.
    // Raising two items must still yield exactly one reorder.
    QTRY_COMPARE(reorders(), 1);

    // The caption written anew is named anew; a step move moves the picture.
    heard.clear();
    QTest::mouseDClick(f2.windowHandle(), Qt::LeftButton, {},
                       windowPointOf(f2, model.caption(2)->place + QPointF(30, 30)));
    QLineEdit* box = f2.text1();
    QVERIFY(box->isVisible());
    box->setText(QStringLiteral("新しい見出し"));
    box->setFocus();
    QTest::keyClick(f2.windowHandle(), Qt::Key_Return);
    QCOMPARE(model.caption(2)->text, QStringLiteral("新しい見出し"));
    QVERIFY(wasHeard(QAccessible::NameChanged, caption2));
    QCOMPARE(canvas->accessibleItem(caption2)->text(QAccessible::Name),
             QStringLiteral("新しい見出し"));
    sheet->form1().show();
    test::clickOn(sheet->form1().moveRightButton());
    // The step move of the selected picture 2 is announced as a location change of that item.
    QVERIFY(wasHeard(QAccessible::LocationChanged, picture2));

    // The erase button takes picture 1 away, with its caption; undo brings them back.
    const SheetItem picture1{SheetPart::Slot, 1};
    // Selects picture 1 so that the erase button acts on it.
    QTest::mouseDClick(f2.windowHandle(), Qt::LeftButton, {},
                       windowPointOf(f2, model.slot(1)->place.topLeft() + QPointF(300, 300)));
    QCOMPARE(model.selection(), 1);
    heard.clear();
    test::clickOn(sheet->form1().eraseButton());
    // slot(1) is null once picture 1 is erased.
    QVERIFY(!model.slot(1));
    QVERIFY(wasHeard(QAccessible::ObjectDestroyed, picture1));
    QVERIFY(wasHeard(QAccessible::ObjectDestroyed, {SheetPart::Caption, 1}));
    // The erase must not also announce picture 1 as created.
    QVERIFY(!wasHeard(QAccessible::ObjectCreated, picture1));
    heard.clear();
    // Undo through the composer, not by key, brings back picture 1 and its caption.
    sheet->program().composer().undo();
    QVERIFY(model.slot(1));
    QVERIFY(wasHeard(QAccessible::ObjectCreated, picture1));
}

QTEST_MAIN(TestSheetView)
#include "tst_sheetview.moc"
