// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QMenuBar;

namespace kumi {

// Window states of the classic toolkit.
constexpr int stateNormal = 0;
constexpr int stateMinimized = 1;
constexpr int stateMaximized = 2;

// Key codes the windows react to.
constexpr int keyEnter = 13;
constexpr int keyEscape = 27;
constexpr int keyF1 = 112;
constexpr int keyF2 = 113;

// Maps a Qt key to the classic key code (F1 112, F2 113, Esc 27, Enter 13); 0 for others.
int classicKeyCode(int qtKey);

// A top-level window whose outer size is given in twips, whose controls sit on a client
// area (below the menu bar, if it has one) in twips, and which sees every key pressed in
// it before its controls do.
class FormWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Border { Sizable, Fixed, None };

    FormWindow(const QString& name, Border border, QWidget* parent = nullptr);
    ~FormWindow() override;

    QWidget* client() const { return m_client; }
    QMenuBar* menuBar();
    // The menu bar's second line, under the first, for menus the first has no room for
    // (as a classic menu bar wraps); made on first use. The window keeps its client area
    // and grows by the line.
    QMenuBar* menuBarSecondLine();

    // Outer size and place in twips. A framed window's client area is 7 pixels narrower
    // and 30 pixels lower than its outer size, as on the classic desktop.
    void setOuterTwips(double width, double height);
    // Sizes the window so that its client area below the frame and the menu bar is
    // `width` x `height` twips: for dialogs whose controls reach to the size given for them.
    void setClientAreaTwips(double width, double height);
    double outerWidthTwips() const;
    double outerHeightTwips() const;
    void placeTwips(double left, double top);
    double leftTwips() const;
    double topTwips() const;

    // 0 normal, 1 minimized, 2 maximized.
    void setWindowStateClassic(int state);
    int windowStateClassic() const;

    // Brings the window to the front.
    void bringToFront();

    QSize frameAllowance() const;

    // A window of fixed size without a menu bar serves as a dialog (for assistive
    // technology); the others are the program's main windows.
    bool servesAsDialog() const { return m_border == Border::Fixed && !m_menuBar; }

    // Runs when the program unloads the window, before it goes.
    virtual void unloading() {}
    // Asked when the window is about to close by its close box: false keeps it open.
    void setMayClose(std::function<bool()> mayClose) { m_mayClose = std::move(mayClose); }

signals:
    // A key pressed anywhere in the window, before its controls see it (classic code).
    void keyDown(int keyCode);
    // The window is closing (its close box, or the program closes it).
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutClient();
    // Pixels the menu bar's lines take above the client area.
    int menuHeight() const;

    Border m_border;
    QWidget* m_client;
    QMenuBar* m_menuBar = nullptr;
    QMenuBar* m_menuBarSecondLine = nullptr;
    std::function<bool()> m_mayClose;
};

} // namespace kumi
