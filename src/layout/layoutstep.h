// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layout/slotpreparer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <Qt>

#include <memory>

class QProgressDialog;

namespace kumi {

class Composer;
class Program;

// The progress of the composer's long work on the sheet (a layout, an opening), as a
// layout shows it: the program's title, a "中止" button, the steps done of `total` in
// `textFormat` ("%1" done, "%2" the total), shown once the work takes a moment, beside the
// operation window and clear of the middle of the screen. It follows the composer's
// progress; a cancel from anywhere (its button, its close box, a script) cancels the
// composer's work. Its window goes with it.
class SheetProgress : public QObject
{
public:
    // Nothing for a handful of steps or fewer, which end before a progress would show.
    static std::unique_ptr<SheetProgress> forWork(Program& program, const QString& objectName,
                                                  const QString& textFormat, int total,
                                                  Qt::WindowModality modality);
    SheetProgress(Program& program, const QString& objectName, const QString& textFormat, int total,
                  Qt::WindowModality modality);
    ~SheetProgress() override;

    SheetProgress(const SheetProgress&) = delete;
    SheetProgress& operator=(const SheetProgress&) = delete;

    // Cancels the composer's work when the progress was cancelled.
    void checkCancelled();

private:
    void advance(int done);

    Composer& m_composer;
    QPointer<QProgressDialog> m_dialog;
    const QString m_format;
    const int m_total;
    bool m_watchingWindow = false;
};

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
// The same for the files `paths` (full paths, from anywhere: files dropped on a window),
// naming `skipped` (what was given but is no picture file) with the files the layout skips;
// with no path to lay, `skipped` is named at once.
void runLayoutOfPaths(Program& program, const QStringList& paths, const QStringList& skipped,
                      int workers = layoutWorkers());

} // namespace kumi
