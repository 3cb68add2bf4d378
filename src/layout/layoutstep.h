#pragma once

#include <QString>
#include <QStringList>

namespace kumi {

class Program;

// Lays the files `fileNames` of `folder`, in that order, on the sheet: one new picture
// slot each, at the size of the operation window's size boxes, right of the slot laid
// last and wrapping at the sheet width, captioned by the caption kind in force. With
// "表示確認" ticked each file is previewed and laid only when the user confirms it.
void runLayoutStep(Program& program, const QString& folder, const QStringList& fileNames);

} // namespace kumi
