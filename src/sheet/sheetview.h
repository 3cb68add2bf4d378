// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

class QEvent;
class QLabel;
class QMenu;
class QTimer;
class QWidget;

namespace kumi {

class SheetCanvas;

// How the sheet window looks at the sheet: its zoom and where it is scrolled to. The
// document is not changed: places and sizes stay in twips, every save and print as they
// are. Ctrl + wheel and Ctrl + "+"/"-" zoom about the pointer between the whole sheet
// fitting the window and 400 %, Ctrl + 0 returns to 100 %, Ctrl + 9 and a double click of
// the middle button fit the whole sheet; the wheel scrolls up and down, Shift + wheel
// sideways, PageUp/PageDown by a window's height and Home/End to the ends, never past
// the sheet's edge and a margin. A right click on the bare sheet offers the same. The zoom
// shows in the window's corner for two seconds after it changes.
class SheetView : public QObject
{
    Q_OBJECT
public:
    // `client` is the window's area in which the canvas lies.
    SheetView(SheetCanvas& canvas, QWidget& client);

    static constexpr double largest = 4;

    // The smallest zoom: the whole sheet fits the window (never above 100 %).
    double fittingZoom() const;
    // Zooms to `zoom` (held between the smallest and 400 %) keeping the point `anchor` of
    // the window's area over the same place of the sheet.
    void zoomAbout(double zoom, QPoint anchor);
    void zoomIn(QPoint anchor);
    void zoomOut(QPoint anchor);
    void actualSize();
    void fitWhole();
    // Moves the sheet by `pixels` of the window (a positive y shows what lies further down),
    // held within the sheet's edges and the margin.
    void scrollBy(QPoint pixels);
    void scrollToTop();
    void scrollToBottom();

    // The window's events the view takes (wheel, middle double click, right click on the
    // bare sheet); true when taken.
    bool take(QObject* watched, QEvent* event);

    QLabel* zoomIndicator() const { return m_indicator; }
    QMenu* viewMenu() const { return m_menu; }

private:
    QPoint centre() const;
    void place(QPoint topLeft, bool bounded);
    void showZoom();

    SheetCanvas& m_canvas;
    QWidget& m_client;
    QLabel* m_indicator;
    QTimer* m_indicatorTimer;
    QMenu* m_menu;
    QPoint m_menuAnchor;
    bool m_rightPressedBare = false;
};

} // namespace kumi
