// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/sheetdocument.h"

#include "app/form1.h"
#include "app/form7.h"
#include "app/program.h"
#include "app/settingsfile.h"
#include "export/outputtarget.h"
#include "export/savetarget.h"
#include "layout/layoutstep.h"
#include "layout/slotpreparer.h"
#include "picture/picture.h"
#include "picture/picturerefusal.h"
#include "sheet/form2.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/menus.h"
#include "toolkit/screen.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>

#include <map>
#include <memory>

namespace kumi {

namespace {

const QString messageTitle = QStringLiteral("メッセージ");
const QString sheetExtension = QStringLiteral(".kumi");

void message(Program& program, const QString& text)
{
    program.dialogs().messageBox(text, MessageButtons::Ok, messageTitle);
}

// The empty frame that stands for a picture that could not be read.
QImage emptyFrame(QSize size)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(frame.rect().adjusted(0, 0, -1, -1));
    return frame;
}

// Reads the slot bitmap of every kept picture, made at `deviceRatio` device pixels a pixel,
// or an empty frame for each that cannot be read (listed in `unreadable`). More than a
// handful show the progress long work shows; false when it was cancelled.
bool readPictures(Program& program, const KeptSheet& kept, double deviceRatio,
                  std::map<int, QImage>& bitmaps, QStringList& unreadable)
{
    constexpr qsizetype handful = 5;
    const auto total = int(kept.pictures.size());
    const auto text = [total](int done) {
        return QStringLiteral("組写真を開いています。（%1 / %2）").arg(done).arg(total);
    };
    // Modal: nothing else on the screen changes while the sheet is read.
    const std::unique_ptr<QProgressDialog> progress(
        kept.pictures.size() > handful
            ? newSheetProgress(program.form1(), QStringLiteral("sheetOpenProgress"), text(0), total,
                               Qt::ApplicationModal)
            : nullptr);
    const TwipsScale scale = screenScale();
    // Empty frames of one size share one bitmap: a sheet of thousands of missing pictures
    // costs a frame per size, not a bitmap per slot.
    std::map<std::pair<int, int>, QImage> frames;
    int done = 0;
    for (const KeptSlot& slot : kept.pictures) {
        const QSize pixels = slotPixels(slot.place.width(), slot.place.height(), scale);
        if (std::optional<QImage> picture = loadSlotBitmap(slot.path, pixels, deviceRatio)) {
            bitmaps[slot.number] = *picture;
        } else {
            unreadable.append(withRefusal(QDir::toNativeSeparators(slot.path), slot.path,
                                          devicePixels(pixels, deviceRatio)));
            QImage& frame = frames[{pixels.width(), pixels.height()}];
            // A frame beyond the picture budget stays empty, as no picture could fill it.
            if (frame.isNull() && fitsPictureBudget(pixels))
                frame = emptyFrame(pixels);
            bitmaps[slot.number] = frame;
        }
        if (progress) {
            progress->setLabelText(text(++done));
            progress->setValue(done);
            if (progress->wasCanceled())
                return false;
        }
    }
    return true;
}

bool layoutRunning(Program& program)
{
    const QPushButton* button = program.form1().layoutButton();
    return button && !button->isEnabled();
}

void applyLayout(Program& program, const SheetLayout& layout)
{
    Form1& f1 = program.form1();
    SharedState& state = program.state();
    f1.pictureSizeMenu().check(layout.sizeItem);
    f1.widthBox()->setText(layout.widthBox);
    f1.heightBox()->setText(layout.heightBox);
    f1.sheetWidthMenu().check(layout.widthRule);
    f1.spacingMenu().check(layout.spacing);
    state.kankaku = std::int16_t(layout.spacing);
    // The picture frame reaches the templates of every window showing pictures.
    if (QAction* frame = f1.pictureFrameMenu().item(layout.pictureFrame == 0 ? 0 : 1))
        frame->trigger();
    f1.captionKindMenu().check(layout.captionItem);
    state.labelno = std::int16_t(layout.captionKind);
    f1.albumTitleMenu().check(layout.titleItem);
    state.sw = layout.sw;
    state.maxtop = layout.maxtop;
    LayoutSettings settings = program.settingsInForce();
    settings.values = layout.settings;
    program.applySettings(settings);
    if (program.loadedForm(7))
        program.form7().showValuesInForce();
}

} // namespace

SheetLayout layoutInForce(Program& program)
{
    Form1& f1 = program.form1();
    const SharedState& state = program.state();
    SheetLayout layout;
    layout.widthBox = f1.widthBox()->text();
    layout.heightBox = f1.heightBox()->text();
    layout.sizeItem = f1.pictureSizeMenu().checkedIndex();
    layout.widthRule = f1.sheetWidthMenu().checkedIndex();
    layout.spacing = state.kankaku == 0 ? 0 : 1;
    layout.pictureFrame = f1.pictureFrameMenu().checkedIndex() == 0 ? 0 : 1;
    layout.captionKind = state.labelno;
    layout.captionItem = f1.captionKindMenu().checkedIndex();
    layout.titleItem = f1.albumTitleMenu().checkedIndex();
    layout.sw = state.sw;
    layout.maxtop = state.maxtop;
    layout.settings = program.settingsInForce().values;
    return layout;
}

void docsave(Program& program)
{
    const std::optional<QString> path =
        askSaveTarget(program, sheetExtension,
                      QStringLiteral("すでに同じ名前の組写真ファイルがあります。上書きしますか。"));
    if (!path)
        return;
    const OutputTarget target = outputTarget(*path, sheetPicturePaths(program.sheet()));
    if (!target.writable() ||
        !writeSheetFile(target.path, program.sheet(), layoutInForce(program))) {
        message(program, QStringLiteral("組写真ファイル %1 を保存できませんでした。")
                             .arg(QDir::toNativeSeparators(*path)));
        return;
    }
    message(program,
            QDir::toNativeSeparators(*path) + QStringLiteral("  に組写真を保存しました。"));
}

void docopen(Program& program)
{
    const QString path = program.dialogs().chooseOpenFile(QStringLiteral("組写真を開く"),
                                                          QStringLiteral("組写真 (*.kumi)"));
    if (!path.isEmpty())
        openSheet(program, path);
}

bool openSheet(Program& program, const QString& path)
{
    if (layoutRunning(program))
        return false;
    SheetFileError error = SheetFileError::None;
    const std::optional<KeptSheet> kept = readSheetFile(path, &error);
    const QString shown = QDir::toNativeSeparators(path);
    if (!kept) {
        message(program,
                error == SheetFileError::NewerVersion
                    ? QStringLiteral("%1 は新しい版のプログラムで作られた組写真ファイルです。"
                                     "開けませんでした。")
                          .arg(shown)
                : error == SheetFileError::Unreadable
                    ? QStringLiteral("%1 を読めませんでした。").arg(shown)
                : error == SheetFileError::TooLarge
                    ? QStringLiteral("%1 の組写真は大きすぎます（開けるのは幅 %2、高さ %3、"
                                     "合わせて %4 ピクセルまでです）。開けませんでした。")
                          .arg(shown)
                          .arg(qint64(maxSheetWidthPixels))
                          .arg(qint64(maxSheetHeightPixels))
                          .arg(qint64(maxSheetPixels))
                : error == SheetFileError::TextTooLong
                    ? QStringLiteral("%1 には %2 文字を超える見出しがあります。開けませんでした。")
                          .arg(shown)
                          .arg(maxCaptionChars)
                    : QStringLiteral("%1 は組写真ファイルではないか、壊れています。"
                                     "開けませんでした。")
                          .arg(shown));
        return false;
    }
    // Every picture is read before the sheet changes, so that a cancel leaves it as it was.
    std::map<int, QImage> bitmaps;
    QStringList unreadable;
    // The bitmaps are made at the sheet window's device pixels, as the layout makes them.
    if (!readPictures(program, *kept, program.form2().devicePixelRatioF(), bitmaps, unreadable))
        return false;
    Form2& f2 = program.form2();
    f2.show();
    applyLayout(program, kept->layout);
    restoreSheet(program.sheet(), *kept,
                 [&bitmaps](const KeptSlot& slot) { return bitmaps[slot.number]; });
    SharedState& state = program.state();
    state.maxid = std::int16_t(program.sheet().maxid());
    for (const KeptSlot& slot : kept->pictures)
        state.picpath.set(slot.number, slot.path);
    if (!unreadable.isEmpty())
        message(program,
                QStringLiteral("次の画像ファイルが見つからないか読めないため、空の枠にしました。") +
                    QLatin1Char('\n') + unreadable.join(QLatin1Char('\n')));
    return true;
}

} // namespace kumi
