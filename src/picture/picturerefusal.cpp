// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picturerefusal.h"

#include "picture/picture.h"

#include <QFile>
#include <QFileInfo>

namespace kumi {

namespace {

// Whether the file begins as one of the kinds the program reads: a cut or damaged picture,
// not something else.
bool beginsLikeAPicture(const QString& path)
{
    // Opened unbuffered, as only 16 bytes are read. A file that cannot be opened counts as no
    // picture, so pictureRefusal reports NotAPicture for it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // A shorter file gives a shorter head, and then every signature reaching past its end fails to
    // match rather than reading beyond it; the last test checks the size itself.
    const QByteArray head = file.read(16);
    const auto starts = [&head](const char* magic, qsizetype at = 0) {
        return head.mid(at).startsWith(QByteArray(magic));
    };
    return starts("\xFF\xD8") || starts("\x89PNG") || starts("GIF8") || starts("BM") ||
           starts("II*") || starts("MM\0*") || (starts("RIFF") && starts("WEBP", 8)) ||
           starts("ftyp", 4) || starts("\xD7\xCD\xC6\x9A") ||
           (head.size() >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0);
}

} // namespace

// Checks run cheapest first: file system facts, then the slot alone, then the header. A 300 MB
// file is thus FileTooLarge before any of it is read, and Damaged is what is left when no check
// explains the failure.
PictureRefusal pictureRefusal(const QString& path, QSize target)
{
    const QFileInfo file(path);
    if (!file.exists())
        return PictureRefusal::Missing;
    if (!file.isFile())
        return PictureRefusal::NotRegularFile;
    if (file.size() > maxPictureFileBytes)
        return PictureRefusal::FileTooLarge;
    // An invalid or empty target stands for the own size, so only a real slot is weighed here.
    if (target.isValid() && !target.isEmpty() && !fitsPictureBudget(target))
        return PictureRefusal::SlotOverBudget;
    const std::optional<PictureHeader> header = readPictureHeader(path);
    // Without a header, the first bytes tell a cut or damaged picture from a file of another kind.
    if (!header)
        return beginsLikeAPicture(path) ? PictureRefusal::Damaged : PictureRefusal::NotAPicture;
    // What its decoder holds beside the picture it makes, where that counts.
    const QSize made = target.isValid() && !target.isEmpty() ? target : header->pixels;
    // A floor of 100 MiB with a 4000×3000 target adds 48,000,000 bytes, 152,857,600 in all, under
    // the 167,772,160 of maxDecoderBytes. A zero floor leaves 0, so only the pixel budget can
    // refuse.
    const qint64 decoding =
        header->decoderFloorBytes > 0
            ? header->decoderFloorBytes + qint64(made.width()) * made.height() * 4
            : 0;
    if (!fitsPictureBudget(header->pixels) || decoding > maxDecoderBytes)
        return PictureRefusal::OverBudget;
    return PictureRefusal::Damaged;
}

// Damaged breaks out to the last return, which also answers any value outside the cases.
QString pictureRefusalText(PictureRefusal refusal)
{
    switch (refusal) {
    case PictureRefusal::Missing:
        return QStringLiteral("見つかりません");
    case PictureRefusal::NotRegularFile:
        return QStringLiteral("通常のファイルではありません");
    case PictureRefusal::FileTooLarge:
        return QStringLiteral("画像のファイルとしては大きすぎます");
    case PictureRefusal::NotAPicture:
        return QStringLiteral("画像ではありません");
    case PictureRefusal::OverBudget:
        return QStringLiteral("画像が大きすぎて、メモリーの上限を超えます");
    case PictureRefusal::SlotOverBudget:
        return QStringLiteral("枠の大きさだけで、メモリーの上限を超えます");
    case PictureRefusal::Damaged:
        break;
    }
    return QStringLiteral("壊れているか、読めない作りです");
}

QString withRefusal(const QString& name, const QString& path, QSize target)
{
    return name + QStringLiteral("（") + pictureRefusalText(pictureRefusal(path, target)) +
           QStringLiteral("）");
}

} // namespace kumi
