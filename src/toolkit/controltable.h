// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/geometry.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QFont;
class QWidget;

namespace kumi {

// The kinds of control a window is made of.
enum class ControlKind {
    Button,
    CheckBox,
    Label,
    TextBox,
    ComboBox,
    Image,
    PictureBox,
    Frame,
};

// One row of a window's control table: name, kind, caption, place and size in twips,
// font and colours. A window is built from its table, so the code reads like the table.
struct ControlSpec
{
    QString name;
    ControlKind kind = ControlKind::Label;
    QString caption;
    TwipsRect rect;
    QString fontName;    // empty: the window's font
    double fontSize = 0; // points; 0: the window's
    bool bold = false;
    std::optional<std::uint32_t> backColour; // &H00BBGGRR or a system colour
    std::optional<std::uint32_t> foreColour;
    bool autoSize = false;
    QString parentName; // a frame or picture box of the same table, or empty
};

// Creates the control described by `row` on `parent` (or on the named container among
// the controls made before), names it and places it. Returns the new widget.
QWidget* createControl(QWidget* parent, const ControlSpec& row);
// Creates every control of a table in order.
void createControls(QWidget* parent, const std::vector<ControlSpec>& table);

// The caption or text a control shows, whatever its kind.
QString controlCaption(const QWidget* control);

} // namespace kumi
