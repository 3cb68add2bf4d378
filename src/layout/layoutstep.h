// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layout/slotpreparer.h"

#include <QString>
#include <QStringList>
#include <Qt>

class QProgressDialog;

namespace kumi {

class Form1;
class Program;

// The progress of long work on the sheet, as a layout shows it: the program's title, a
// "中止" button, `total` steps, shown once the work takes a moment, beside the operation
// window and clear of the middle of the screen. The caller owns it.
QProgressDialog* newSheetProgress(Form1& f1, const QString& objectName, const QString& text,
                                  int total, Qt::WindowModality modality);

// Starts laying the files `fileNames` of `folder`, in that order, on the sheet: one new
// picture slot each, at the size of the operation window's size boxes, right of the slot
// laid last and wrapping at the sheet width, captioned by the caption kind in force. With
// "表示確認" ticked each file is previewed and laid only when the user confirms it.
// Returns at once: the files are decoded ahead on `workers` threads (none: one by one as
// they are laid) and laid from the event loop; the operation window's button stays
// disabled, and a call made meanwhile is refused, until the layout ends (the composer's
// layingFinished). More than a handful of files show their progress, and a cancel keeps
// what was laid and lays no more. At the end the sheet window comes forward and the files
// that could not be laid are named in one message.
void runLayoutStep(Program& program, const QString& folder, const QStringList& fileNames,
                   int workers = layoutWorkers());

} // namespace kumi
