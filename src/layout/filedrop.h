// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace kumi {

class Program;

// Lets files dropped from a file manager (text/uri-list) onto `window` be laid as the
// files selected in the file list are laid with "一覧表示決定": pictures as they come,
// a folder's pictures in name order, anything else named as skipped. The drop is taken by
// the window itself, wherever on it the files are let go; none is taken while a layout or
// an opening runs.
void acceptFileDrops(Program& program, QWidget& window);

} // namespace kumi
