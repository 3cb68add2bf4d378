// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;
class RecoveryKeeper;

// Start-up after a run that did not end normally: offers the sheet it left in `keeper`'s
// recovery file. "復元" opens it as it was, changed and not kept; "いいえ" removes it. Then
// the keeper follows every change of the sheet.
void offerRecovery(Program& program, RecoveryKeeper& keeper);

} // namespace kumi
