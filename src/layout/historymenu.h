// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kumi {

class MenuGroup;
class Program;

// "元に戻す" and "やり直し" take back and make again the sheet's steps,
// each item naming its step ("元に戻す：表示消去") and enabled when there is one, and not
// while a layout or an opening runs.
void installHistoryMenu(Program& program);

// The name of the step that item `index` of `group` makes: the item's caption.
QString menuStepName(const MenuGroup& group, int index);

} // namespace kumi
