// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

#include <cstdint>

namespace kumi {

// A label control: caption with a change signal, auto-size, opaque or transparent
// background, optional single-line border, click and double click.
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return text(); }

    void setAutoSize(bool autoSize);
    bool autoSize() const { return m_autoSize; }

    // 0 transparent, 1 opaque.
    void setBackStyle(int style);
    int backStyle() const { return m_backStyle; }
    void setBackColour(std::uint32_t colour);
    std::uint32_t backColour() const { return m_backColour; }
    void setForeColour(std::uint32_t colour);
    std::uint32_t foreColour() const { return m_foreColour; }

    // 0 none, 1 single line.
    void setBorderStyle(int style);
    int borderStyle() const { return m_borderStyle; }

    // The label refuses a size that is not above zero and an empty name.
    bool setFontSize(double points);
    bool setFontName(const QString& family);

    // A hidden copy (place, size, border, font, colours, auto-size), for control arrays.
    Label* cloneControl(QWidget* parent) const;

    // Sizes the label to its caption, when auto-size is on.
    void fitToCaption();

signals:
    void captionChanged(const QString& caption);
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    bool m_autoSize = false;
    bool m_pressed = false;
    int m_backStyle = 1;
    int m_borderStyle = 0;
    std::uint32_t m_backColour = 0x8000000F;
    std::uint32_t m_foreColour = 0x80000012;
};

} // namespace kumi
