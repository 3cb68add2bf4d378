#include "layout/layoutstep.h"

#include "app/form1.h"
#include "app/program.h"
#include "browse/folderpath.h"
#include "layout/captiontext.h"
#include "layout/nextslot.h"
#include "layout/previewfit.h"
#include "sheet/form2.h"
#include "toolkit/events.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "toolkit/screen.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <limits>
#include <optional>

namespace kumi {

namespace {

std::optional<double> positiveNumber(const QLineEdit* box)
{
    const auto number = box ? parseNumber(box->text()) : std::nullopt;
    if (!number || !(*number > 0))
        return std::nullopt;
    return number;
}

QSize pixelSize(double width, double height)
{
    const TwipsScale scale = screenScale();
    return {std::max(1, scale.toPixelsX(width)), std::max(1, scale.toPixelsY(height))};
}

// The size boxes must both hold a positive number before anything is laid.
struct SetSize
{
    double width = 0;  // single precision, as the slot's width
    double height = 0; // single precision, as the slot's height
    double heightNumber = 0;
};

std::optional<SetSize> readSizeBoxes(Program& program)
{
    Form1& f1 = program.form1();
    const auto width = positiveNumber(f1.textBox(QStringLiteral("Text1")));
    const auto height = positiveNumber(f1.textBox(QStringLiteral("Text2")));
    if (width && height)
        return SetSize{static_cast<float>(*width), static_cast<float>(*height), *height};
    const QString box = !width ? QStringLiteral("横（Text1）") : QStringLiteral("縦（Text2）");
    program.dialogs().messageBox(
        QStringLiteral("サイズの%1に正の数を入れてください。画像は表示しませんでした。").arg(box),
        MessageButtons::Ok, QStringLiteral("メッセージ"));
    return std::nullopt;
}

// Shows the file in the preview box, fitted into 2664 x 1993, and asks whether to lay it.
// nullopt when the file cannot be read; otherwise the user's answer.
std::optional<bool> previewConfirms(Program& program, const QString& path, double ratio)
{
    Form1& f1 = program.form1();
    f1.show();
    ImageBox* preview = f1.imagex(0);
    const QSizeF size = previewFit(ratio);
    const auto picture = loadPicture(path, pixelSize(size.width(), size.height()));
    if (!picture)
        return std::nullopt;
    resizeTwips(preview, size.width(), size.height());
    preview->setPicture(*picture);
    return program.dialogs().messageBox(QStringLiteral("この画像を一覧表示しますか。"),
                                        MessageButtons::OkCancel,
                                        QStringLiteral("PREVIEW")) == answerOk;
}

void showLastLaid(Form1& f1, const QString& fileName, const QString& path, int number)
{
    Label* folder = f1.label(QStringLiteral("Label4"));
    Label* name = f1.label(QStringLiteral("Label5"));
    name->setCaption(QDir::separator() + fileName);
    const TwipsRect folderPlace = twipsGeometry(folder);
    TwipsRect namePlace = twipsGeometry(name);
    namePlace.left = folderPlace.left + folderPlace.width;
    namePlace.height = folderPlace.height;
    setTwipsGeometry(name, namePlace);
    f1.label(QStringLiteral("Label6"))->setCaption(path);
    f1.label(QStringLiteral("Label7"))->setCaption(QString::number(number));
}

void addCaption(Program& program, int m, const QString& fileName, const QString& path)
{
    SharedState& state = program.state();
    Form2& f2 = program.form2();
    const QFileInfo info(path);
    const CaptionSource source{fileName, path, info.lastModified(), info.size(), m};
    Label* caption = f2.loadLabelx(m);
    if (!caption)
        return;
    const TwipsRect slot = twipsGeometry(f2.imagex(m));
    moveTwips(caption, slot.left + state.capx, slot.top + state.capy);
    caption->setCaption(captionText(state.labelno, source));
    caption->raise();
    caption->show();
    f2.setWindowStateClassic(stateNormal);
    // The title comes up after a captioned picture while "無し" is checked; the menu
    // keeps its marks.
    if (program.form1().menuGroup(QStringLiteral("al11")).item(0)->isChecked())
        f2.label1()->show();
}

// Lays one readable file as slot maxid + 1 with its slot bitmap, `width` twips wide.
void laySlot(Program& program, const QString& fileName, const QString& path, const QImage& bitmap,
             double width, const SetSize& setSize)
{
    SharedState& state = program.state();
    Form1& f1 = program.form1();
    Form2& f2 = program.form2();
    f2.show();
    const int m = ++state.maxid;
    ImageBox* slot = f2.loadImagex(m);
    ImageBox* pattern = f2.imagex(0);
    const TwipsRect patternPlace = twipsGeometry(pattern);
    moveTwips(pattern, patternPlace.left, state.topmargin);
    state.picpath.set(m, path);
    resizeTwips(slot, width, setSize.height);
    slot->setPicture(bitmap);
    slot->setAccessibleName(QStringLiteral("%1 %2").arg(m).arg(fileName));

    const ImageBox* previous = f2.imagex(m - 1) ? f2.imagex(m - 1) : pattern;
    const SlotPlace place =
        nextSlotPlace({twipsGeometry(previous), twipsGeometry(pattern), width, state.sw,
                       state.maxtop, double(state.xgap), double(state.ygap)});
    state.maxtop = place.maxtop;
    moveTwips(slot, place.left, place.top);
    const TwipsRect sheet = twipsGeometry(f2.picture1());
    resizeTwips(f2.picture1(), sheet.width,
                sheetHeightFor(place.top, setSize.heightNumber, screenTwips().height));
    slot->show();
    if (state.labelno != 0)
        addCaption(program, m, fileName, path);
    showLastLaid(f1, fileName, path, m);
}

} // namespace

void runLayoutStep(Program& program, const QString& folder, const QStringList& fileNames)
{
    if (fileNames.isEmpty())
        return;
    const auto setSize = readSizeBoxes(program);
    if (!setSize)
        return;
    SharedState& state = program.state();
    const QCheckBox* confirm = program.form1().checkBox(QStringLiteral("Check2"));
    QStringList skipped;
    for (const QString& fileName : fileNames) {
        state.fname = fnameFromFolder(folder);
        const QString path = joinFolderAndName(state.fname, fileName);
        const auto header = readPictureHeader(path);
        if (!header || header->himetric.isEmpty()) {
            skipped << fileName;
            continue;
        }
        const double ratio = double(header->himetric.height()) / header->himetric.width();
        if (confirm && confirm->isChecked()) {
            const auto answer = previewConfirms(program, path, ratio);
            if (!answer) {
                skipped << fileName;
                continue;
            }
            if (!*answer)
                continue;
        }
        const double width = slotWidth(state.kankaku, setSize->width, setSize->height, ratio);
        // The slot keeps only a bitmap of its own size, decoded straight to it.
        const auto bitmap = loadPicture(path, pixelSize(width, setSize->height));
        letPendingEventsRun(2);
        if (!bitmap) {
            skipped << fileName;
            continue;
        }
        if (state.maxid == std::numeric_limits<std::int16_t>::max()) {
            skipped << fileName;
            continue;
        }
        laySlot(program, fileName, path, *bitmap, width, *setSize);
    }
    Form2& f2 = program.form2();
    f2.setWindowStateClassic(stateNormal);
    if (f2.isVisible())
        f2.bringToFront();
    if (!skipped.isEmpty()) {
        program.dialogs().messageBox(
            QStringLiteral("次のファイルは画像として読めなかったため、表示しませんでした。\n") +
                skipped.join(QLatin1Char('\n')),
            MessageButtons::Ok, QStringLiteral("メッセージ"));
    }
}

} // namespace kumi
