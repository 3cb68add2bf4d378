// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

namespace kumi {

// Why a picture file was not laid or shown, told after its load failed.
enum class PictureRefusal {
    Missing,        // nothing of the name
    NotRegularFile, // a folder, a pipe, a device
    FileTooLarge,   // larger than any picture the budget takes (maxPictureFileBytes)
    NotAPicture,    // none of the kinds the program reads
    OverBudget,     // a picture, but decoding it would pass the memory budget
    SlotOverBudget, // a picture, but the slot asked of it alone passes the memory budget
    Damaged,        // a picture by its header, whose pixels cannot be decoded
};

// Looks at `path` again to say why loading it at `target` pixels (empty: its own size)
// failed. Reads the header only.
PictureRefusal pictureRefusal(const QString& path, QSize target);

// The reason as the messages put it.
QString pictureRefusalText(PictureRefusal refusal);

// "name（reason）", as a list of skipped files shows a file.
QString withRefusal(const QString& name, const QString& path, QSize target);

} // namespace kumi
