// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form7.h"

#include "app/program.h"
#include "app/settingsfile.h"
#include "toolkit/controltable.h"
#include "toolkit/fonts.h"

#include <QComboBox>
#include <QPushButton>

namespace kumi {

namespace {

// Rows whose last field names Frame1 or Frame2 are placed inside that frame, their twips counted
// from its corner. That is why Label1 and Label4 both sit at 120,360.
std::vector<ControlSpec> controlTable()
{
    using K = ControlKind;
    return {
        {"Frame1", K::Frame, "組写真レイアウト仕様", {120, 120, 3015, 2055}},
        {"Label1", K::Label, "上余白", {120, 360, 855, 495}, {}, 0, false, {}, {}, false, "Frame1"},
        {"Combo1",
         K::ComboBox,
         "Combo1",
         {1200, 360, 975, 315},
         {},
         0,
         false,
         {},
         {},
         false,
         "Frame1"},
        {"Label6", K::Label, "720", {2280, 360, 495, 495}, {}, 0, false, {}, {}, false, "Frame1"},
        {"Label2", K::Label, "横間隔", {120, 960, 855, 375}, {}, 0, false, {}, {}, false, "Frame1"},
        {"Combo2",
         K::ComboBox,
         "Combo2",
         {1200, 840, 975, 315},
         {},
         0,
         false,
         {},
         {},
         false,
         "Frame1"},
        {"Label7", K::Label, "120", {2280, 960, 495, 375}, {}, 0, false, {}, {}, false, "Frame1"},
        {"Label3",
         K::Label,
         "縦間隔",
         {120, 1560, 855, 375},
         {},
         0,
         false,
         {},
         {},
         false,
         "Frame1"},
        {"Combo3",
         K::ComboBox,
         "Combo3",
         {1200, 1440, 975, 315},
         {},
         0,
         false,
         {},
         {},
         false,
         "Frame1"},
        {"Label8", K::Label, "350", {2280, 1560, 495, 375}, {}, 0, false, {}, {}, false, "Frame1"},
        {"Frame2", K::Frame, "見出レイアウト仕様", {120, 2280, 3015, 1335}},
        {"Label4", K::Label, "横位置", {120, 360, 855, 375}, {}, 0, false, {}, {}, false, "Frame2"},
        {"Combo4",
         K::ComboBox,
         "Combo4",
         {1200, 360, 975, 315},
         {},
         0,
         false,
         {},
         {},
         false,
         "Frame2"},
        {"Label9", K::Label, "0", {2400, 480, 450, 375}, {}, 0, false, {}, {}, false, "Frame2"},
        {"Label5", K::Label, "高位置", {120, 840, 735, 375}, {}, 0, false, {}, {}, false, "Frame2"},
        {"Combo5",
         K::ComboBox,
         "Combo5",
         {1200, 840, 975, 315},
         {},
         0,
         false,
         {},
         {},
         false,
         "Frame2"},
        {"Label10",
         K::Label,
         "  -280",
         {2280, 720, 450, 375},
         {},
         0,
         false,
         {},
         {},
         false,
         "Frame2"},
        {"Command2", K::Button, "初期値呼出", {120, 3720, 1215, 375}},
        {"Command3", K::Button, "値保存", {1335, 3720, 975, 375}},
        {"Command1", K::Button, "ＯＫ", {2310, 3720, 735, 375}},
    };
}

// One list per box, Combo1 to Combo5 in order. Going by the labels beside them: top margin,
// horizontal gap, vertical gap, then the caption's horizontal and height positions.
const QStringList comboLists[5] = {
    {"400", "500", "720", "900", "1200", "1500", "1800", "2100", "2500"},
    {"0", "30", "50", "80", "120", "160", "200", "250", "350", "500", "700"},
    {"200", "250", "300", "350", "450", "600", "800", "1200"},
    {"-100", "-50", "0", "50", "100", "150", "200", "300", "400"},
    {"-400", "-360", "-320", "-280", "-240", "-150", "0", "50", "80", "120"},
};

} // namespace

Form7::Form7(Program& program)
    : FormWindow(QStringLiteral("Form7"), Border::Fixed), m_program(program)
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowTitle(QStringLiteral("詳細設定"));
    setFont(windowsFont(QStringLiteral("ＭＳ ゴシック"), 9.75));
    // Taken as the controls' area: with the frame inside it, the buttons would be cut off.
    setClientAreaTwips(3240, 4215);
    createControls(client(), controlTable());
    // The box's design text is kept before the items are added and put back after, since adding to
    // an empty box makes its first item current.
    for (int k = 1; k <= 5; ++k) {
        QComboBox* box = combo(k);
        const QString designText = box->currentText();
        box->addItems(comboLists[k - 1]);
        box->setEditText(designText);
    }
    const auto button = [this](const char* name) {
        return client()->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    // Command2 only fills the boxes and Command1 applies them. Command3 calls writesettings and
    // reads no box here.
    connect(button("Command2"), &QPushButton::clicked, this, &Form7::putDefaults);
    connect(button("Command1"), &QPushButton::clicked, this, &Form7::applyBoxes);
    connect(button("Command3"), &QPushButton::clicked, this, [this] { m_program.writesettings(); });
}

// Numbers 1 to 5 only; any other number finds no child and gives null.
QComboBox* Form7::combo(int number) const
{
    return client()->findChild<QComboBox*>(QStringLiteral("Combo%1").arg(number));
}

// values[k - 1] feeds Combo k, the same order as comboLists and defaultSettingValues.
void Form7::showValuesInForce()
{
    const LayoutSettings settings = m_program.settingsInForce();
    for (int k = 1; k <= 5; ++k)
        combo(k)->setEditText(QString::number(settings.values[k - 1]));
}

// Only the boxes change; nothing is applied until ＯＫ.
void Form7::putDefaults()
{
    for (int k = 1; k <= 5; ++k)
        combo(k)->setEditText(QString::number(defaultSettingValues[k - 1]));
}

// The window hides first. A number parsed from a box replaces that value in force; any other text
// keeps it. For boxes 900, abc, 300, 0, -280, values 0, 2, 3 and 4 change, value 1 stays, and box
// 2 shows it again. All five values are then applied in one call.
void Form7::applyBoxes()
{
    hide();
    LayoutSettings settings = m_program.settingsInForce();
    for (int k = 1; k <= 5; ++k) {
        QComboBox* box = combo(k);
        if (const auto value = settingNumber(box->currentText()))
            settings.values[k - 1] = *value;
        else
            // A text that is no number keeps the value, and the box shows it again.
            box->setEditText(QString::number(settings.values[k - 1]));
    }
    m_program.applySettings(settings);
}

} // namespace kumi
