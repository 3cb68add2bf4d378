// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/sheetfile.h"

#include "layout/captiontext.h"
#include "picture/picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace kumi {

namespace {

// Every file carries this marker under "format"; parseSheetFile refuses a document whose marker
// differs before it looks at anything else.
const QString formatName = QStringLiteral("kumishashin-sheet");
// Places and sizes beyond this many twips (about 1.1 km) are no sheet of ours.
constexpr double twipsLimit = 1e9;
// The picture numbers, as the program counts them.
constexpr int maxSlots = std::numeric_limits<std::int16_t>::max();

// Gives the name a stacking entry is kept under, and readKept compares against these same names,
// so writing and reading always agree. Title and any value other than Slot or Caption leave the
// switch and yield "title".
QString partName(SheetPart part)
{
    switch (part) {
    case SheetPart::Slot:
        return QStringLiteral("slot");
    case SheetPart::Caption:
        return QStringLiteral("caption");
    case SheetPart::Title:
        break;
    }
    return QStringLiteral("title");
}

// JSON has no unsigned integers, so the two colours are kept as doubles; Reader::colour reads them
// back only when they are whole and within 0 to 4294967295. The point size is read back only when
// it lies above 0 and at most 2048.
QJsonObject lookObject(const CaptionLook& look)
{
    return {{QStringLiteral("font"), look.font.family()},
            {QStringLiteral("points"), look.font.pointSizeF()},
            {QStringLiteral("bold"), look.font.bold()},
            {QStringLiteral("italic"), look.font.italic()},
            {QStringLiteral("underline"), look.font.underline()},
            {QStringLiteral("strikeout"), look.font.strikeOut()},
            {QStringLiteral("opaque"), look.opaque},
            {QStringLiteral("backColour"), double(look.backColour)},
            {QStringLiteral("foreColour"), double(look.foreColour)},
            {QStringLiteral("framed"), look.framed}};
}

// "edited" is always written, though the reader takes a caption without it, leaving the
// SheetCaption default.
QJsonObject captionObject(const SheetCaption& caption)
{
    return {{QStringLiteral("kind"), caption.kind},
            {QStringLiteral("text"), caption.text},
            {QStringLiteral("left"), caption.place.x()},
            {QStringLiteral("top"), caption.place.y()},
            {QStringLiteral("look"), lookObject(caption.look)},
            {QStringLiteral("shown"), caption.shown},
            {QStringLiteral("edited"), caption.edited}};
}

// Keeps a picture in the sheet's folder or below it by its relative path, and any other picture by
// its cleaned full path. Example: folder /a/b, picture /a/b/c/p.jpg gives "c/p.jpg"; picture
// /a/x.jpg gives "../x.jpg", which starts with "../", so "/a/x.jpg" is kept. An empty path, a slot
// with no file, stays empty.
QString keptPath(const QString& path, const QDir& folder)
{
    if (path.isEmpty())
        return path;
    const QString relative = folder.relativeFilePath(path);
    if (QDir::isRelativePath(relative) && relative != QStringLiteral("..") &&
        !relative.startsWith(QStringLiteral("../")))
        return relative;
    return QDir::cleanPath(path);
}

// Reading: every value is checked for its type and range; the first fault makes the whole
// file refused.
class Reader
{
public:
    // Sticky: every accessor can only set it, never clear it. Accessors still return a default
    // value on a fault, so reading can go on and the caller checks this flag once, in the slot
    // loop and at the end of readKept.
    bool failed = false;

    QJsonObject object(const QJsonObject& in, const char* key)
    {
        const QJsonValue value = in.value(QLatin1String(key));
        failed |= !value.isObject();
        return value.toObject();
    }
    QJsonArray array(const QJsonObject& in, const char* key)
    {
        const QJsonValue value = in.value(QLatin1String(key));
        failed |= !value.isArray();
        return value.toArray();
    }
    QString text(const QJsonObject& in, const char* key)
    {
        const QJsonValue value = in.value(QLatin1String(key));
        failed |= !value.isString();
        return value.toString();
    }
    bool flag(const QJsonObject& in, const char* key)
    {
        const QJsonValue value = in.value(QLatin1String(key));
        failed |= !value.isBool();
        return value.toBool();
    }
    double number(const QJsonObject& in, const char* key, double low, double high)
    {
        const QJsonValue value = in.value(QLatin1String(key));
        const double x = value.toDouble(std::nan(""));
        if (!value.isDouble() || !std::isfinite(x) || x < low || x > high) {
            failed = true;
            return 0;
        }
        return x;
    }
    // Adds a whole-number test to number: 2.5 sets the flag, 3.0 passes. A value number already
    // refused comes back as 0, which is whole, so the flag that number set is what stops the read.
    int whole(const QJsonObject& in, const char* key, int low, int high)
    {
        const double x = number(in, key, low, high);
        if (x != std::floor(x))
            failed = true;
        return int(x);
    }
    double twips(const QJsonObject& in, const char* key)
    {
        return number(in, key, -twipsLimit, twipsLimit);
    }
    // The range covers every 32-bit value, so 4294967295 is accepted and cast without loss, while
    // 4294967296 or -1 is refused.
    std::uint32_t colour(const QJsonObject& in, const char* key)
    {
        const double x = number(in, key, 0, 4294967295.0);
        if (x != std::floor(x))
            failed = true;
        return std::uint32_t(x);
    }

    // Points of 0 pass number's range but fail the check below it. The font still gets 9 points in
    // that case so that no zero size is set, though the whole read is refused through the flag.
    CaptionLook look(const QJsonObject& in)
    {
        CaptionLook look;
        const QString family = text(in, "font");
        const double points = number(in, "points", 0, 2048);
        failed |= !(points > 0);
        look.font = QFont(family);
        look.font.setPointSizeF(points > 0 ? points : 9);
        look.font.setBold(flag(in, "bold"));
        look.font.setItalic(flag(in, "italic"));
        look.font.setUnderline(flag(in, "underline"));
        look.font.setStrikeOut(flag(in, "strikeout"));
        look.opaque = flag(in, "opaque");
        look.backColour = colour(in, "backColour");
        look.foreColour = colour(in, "foreColour");
        look.framed = flag(in, "framed");
        return look;
    }

    // The kind must be a whole number from 0 to lastCaptionKind; the text, place, look and shown
    // flag are all required.
    SheetCaption caption(const QJsonObject& in)
    {
        SheetCaption caption;
        caption.kind = whole(in, "kind", 0, lastCaptionKind);
        caption.text = text(in, "text");
        caption.place = {twips(in, "left"), twips(in, "top")};
        caption.look = look(object(in, "look"));
        caption.shown = flag(in, "shown");
        // Whether the user wrote the text came with a later version of the file.
        if (in.contains(QLatin1String("edited")))
            caption.edited = flag(in, "edited");
        return caption;
    }
};

// Reads the root into a KeptSheet, returning nullopt at the first fault found by a direct test or
// by the Reader's flag, so a partly valid file never yields a sheet. The folder turns kept
// relative picture paths into full ones.
std::optional<KeptSheet> readKept(const QJsonObject& root, const QDir& folder)
{
    Reader r;
    KeptSheet kept;
    const QJsonObject sheet = r.object(root, "sheet");
    // Sheet width and height must lie from 0 to twipsLimit; a negative size is refused.
    kept.size = {r.number(sheet, "width", 0, twipsLimit), r.number(sheet, "height", 0, twipsLimit)};
    kept.background = r.colour(sheet, "background");
    kept.slotTemplateFramed = r.flag(sheet, "slotTemplateFramed");
    kept.captionTemplate = r.look(r.object(sheet, "captionTemplate"));
    if (sheet.contains(QLatin1String("captionsFitted")))
        kept.captionsFitted = r.flag(sheet, "captionsFitted");
    kept.title = r.caption(r.object(root, "title"));

    const QJsonArray pictures = r.array(root, "slots");
    // A file with more slot entries than there are picture numbers is refused before any of them
    // is read.
    if (pictures.size() > maxSlots)
        return std::nullopt;
    for (const QJsonValue& value : pictures) {
        // Testing the flag at the top of each pass stops work on later slots as soon as an earlier
        // read has failed.
        if (!value.isObject() || r.failed)
            return std::nullopt;
        const QJsonObject in = value.toObject();
        KeptSlot slot;
        // Numbers must run 1, 2, 3… in file order: the third entry must be 3. A number that failed
        // to read comes back as 0 and never matches.
        slot.number = r.whole(in, "number", 1, maxSlots);
        if (slot.number != int(kept.pictures.size()) + 1)
            return std::nullopt; // every number once, in order
        const QString path = r.text(in, "path");
        // A relative kept path is taken from the folder, and an absolute one stays as it is; both
        // are cleaned. An empty path stays empty.
        slot.path = path.isEmpty() ? path : QDir::cleanPath(folder.absoluteFilePath(path));
        // Both ways of finding the picture came with a later version of the file.
        if (in.contains(QLatin1String("absolutePath"))) {
            const QString absolute = r.text(in, "absolutePath");
            if (!absolute.isEmpty())
                slot.absolutePath = QDir::cleanPath(folder.absoluteFilePath(absolute));
        }
        if (in.contains(QLatin1String("relativePath"))) {
            const QString relative = r.text(in, "relativePath");
            if (!relative.isEmpty())
                slot.relativePath = QDir::cleanPath(folder.absoluteFilePath(relative));
        }
        slot.place = {r.twips(in, "left"), r.twips(in, "top"), r.number(in, "width", 0, twipsLimit),
                      r.number(in, "height", 0, twipsLimit)};
        // The own size came with a later version of the file; an older file has none.
        if (in.contains(QLatin1String("ownWidth")) || in.contains(QLatin1String("ownHeight")))
            slot.ownSize = {r.whole(in, "ownWidth", 0, std::numeric_limits<int>::max()),
                            r.whole(in, "ownHeight", 0, std::numeric_limits<int>::max())};
        slot.framed = r.flag(in, "framed");
        slot.erased = r.flag(in, "erased");
        // The user's turn came with a later version of the file; it is kept only where a
        // picture is turned, so a sheet without one is written as before.
        if (in.contains(QLatin1String("turns")))
            slot.turns = r.whole(in, "turns", 0, 3);
        if (in.contains(QLatin1String("caption"))) {
            // The writer never keeps a caption for an erased slot, so a file that has one is
            // refused.
            if (slot.erased)
                return std::nullopt;
            slot.caption = r.caption(r.object(in, "caption"));
        }
        kept.pictures.push_back(std::move(slot));
    }

    // What lies on what: each slot and caption on the sheet once, the title once. Each item
    // expected is counted by its key, so that checking tens of thousands takes linear time.
    const auto key = [](SheetItem item) {
        // Parts differ by multiples of maxSlots + 1 (32768) while numbers run from 0 to 32767, so
        // no two items share a key.
        return qint64(item.part) * (maxSlots + 1) + item.number;
    };
    // The title is expected once; unplaced counts every expected item not yet met in the stacking
    // list.
    std::unordered_map<qint64, int> expected{{key({SheetPart::Title, 0}), 1}};
    qsizetype unplaced = 1;
    for (const KeptSlot& slot : kept.pictures) {
        if (slot.erased)
            continue;
        // Erased slots are skipped, so neither they nor captions on them may appear in the
        // stacking list.
        ++expected[key({SheetPart::Slot, slot.number})];
        ++unplaced;
        if (slot.caption) {
            ++expected[key({SheetPart::Caption, slot.number})];
            ++unplaced;
        }
    }
    // A missing stacking array reads as empty and sets the flag; the unplaced count then refuses
    // the file anyway.
    for (const QJsonValue& value : r.array(root, "stacking")) {
        const QJsonObject in = value.toObject();
        const QString part = r.text(in, "part");
        const int number = r.whole(in, "number", 0, maxSlots);
        // The item starts as the title, and the part's text switches it to a slot or caption; an
        // unknown part is refused.
        SheetItem item{SheetPart::Title, number};
        if (part == partName(SheetPart::Slot))
            item.part = SheetPart::Slot;
        else if (part == partName(SheetPart::Caption))
            item.part = SheetPart::Caption;
        else if (part != partName(SheetPart::Title))
            return std::nullopt;
        // Each item expected exactly once, and placed once.
        const auto found = expected.find(key(item));
        // An entry that is not an object reads as empty and fails here. A count of 0 means the
        // item was already placed, so a repeated entry is refused, as is any item not expected.
        if (!value.isObject() || found == expected.end() || found->second != 1)
            return std::nullopt;
        // Marking the item placed is what lets the next test catch a duplicate.
        found->second = 0;
        --unplaced;
        kept.stacking.push_back(item);
    }
    // Nonzero means some expected item never appeared. Example: two live slots, one captioned,
    // give 1 + 2 + 1 = 4, and the stacking list must name exactly those four.
    if (unplaced != 0)
        return std::nullopt;

    // The sheet's order came with a later version of the file: each picture on the sheet once.
    if (root.contains(QLatin1String("order"))) {
        // Holds each live slot's number with 1 while it has not yet been met in the order array.
        std::unordered_map<int, int> unordered;
        for (const KeptSlot& slot : kept.pictures)
            if (!slot.erased)
                unordered[slot.number] = 1;
        for (const QJsonValue& value : r.array(root, "order")) {
            // Example: live slots 1 and 3 (slot 2 erased) accept [3, 1] but refuse [1, 2], since 2
            // is not in the map, and [1, 1], since the second 1 finds a 0.
            const double number = value.toDouble(0);
            const auto found = unordered.find(int(number));
            if (!value.isDouble() || number != std::floor(number) || found == unordered.end() ||
                found->second != 1)
                return std::nullopt;
            found->second = 0;
            kept.order.push_back(int(number));
        }
        // Fewer entries than live slots means some picture is missing from the order.
        if (kept.order.size() != unordered.size())
            return std::nullopt;
    }

    const QJsonObject layout = r.object(root, "layout");
    SheetLayout& l = kept.layout;
    l.widthBox = r.text(layout, "widthBox");
    l.heightBox = r.text(layout, "heightBox");
    // Each menu item must be a whole number in its range; a value outside it refuses the whole
    // file.
    l.sizeItem = r.whole(layout, "sizeItem", -1, 7);
    l.widthRule = r.whole(layout, "widthRule", -1, 4);
    l.spacing = r.whole(layout, "spacing", 0, 1);
    if (layout.contains(QLatin1String("justified")))
        l.justified = r.flag(layout, "justified");
    l.pictureFrame = r.whole(layout, "pictureFrame", 0, 1);
    l.captionKind = r.whole(layout, "captionKind", 0, lastCaptionKind);
    l.captionItem = r.whole(layout, "captionItem", -1, lastCaptionKind);
    if (layout.contains(QLatin1String("captionFormat")))
        l.captionFormat = r.text(layout, "captionFormat");
    l.titleItem = r.whole(layout, "titleItem", -1, 2);
    l.sw = r.number(layout, "sw", 0, twipsLimit);
    l.maxtop = r.twips(layout, "maxtop");
    const QJsonArray settings = r.array(layout, "settings");
    // The settings array must hold exactly as many entries as SheetLayout keeps, five.
    if (settings.size() != qsizetype(l.settings.size()))
        return std::nullopt;
    for (qsizetype i = 0; i < settings.size(); ++i) {
        // Each entry must be a whole number that fits in 16 signed bits, or the file is refused.
        const double x = settings[i].toDouble(std::nan(""));
        if (!settings[i].isDouble() || x != std::floor(x) ||
            x < std::numeric_limits<std::int16_t>::min() ||
            x > std::numeric_limits<std::int16_t>::max())
            return std::nullopt;
        l.settings[size_t(i)] = std::int16_t(x);
    }
    // Covers faults in fields read after the slot loop, which tests the flag only before each
    // slot.
    if (r.failed)
        return std::nullopt;
    return kept;
}

// A twip is a fifteenth of a pixel at 96 dots per inch.
constexpr double twipsPerPixel = 15;

// Converts twips to pixels, rounding up, and checks width, height and their product. Example:
// 983025 twips wide is 65535 pixels and passes; 983040 is 65536 pixels and is refused.
bool withinSheetLimits(QSizeF twips)
{
    const double width = std::ceil(twips.width() / twipsPerPixel);
    const double height = std::ceil(twips.height() / twipsPerPixel);
    return width <= maxSheetWidthPixels && height <= maxSheetHeightPixels &&
           width * height <= maxSheetPixels;
}

// Lengths are QString sizes, that is UTF-16 units. The title, the caption format and every slot's
// caption are checked against the same limit.
bool textsWithinLimit(const KeptSheet& kept)
{
    if (kept.title.text.size() > maxCaptionChars ||
        kept.layout.captionFormat.size() > maxCaptionChars)
        return false;
    return std::all_of(kept.pictures.begin(), kept.pictures.end(), [](const KeptSlot& slot) {
        return !slot.caption || slot.caption->text.size() <= maxCaptionChars;
    });
}

} // namespace

QString sheetFileErrorMessage(SheetFileError error, const QString& shownPath)
{
    // Each message names the file; the size message also gives the three pixel limits. None and
    // NotSheetFile fall through to the message for a file that is not a sheet file or is damaged.
    switch (error) {
    case SheetFileError::NewerVersion:
        return QStringLiteral("%1 は新しい版のプログラムで作られた組写真ファイルです。"
                              "開けませんでした。")
            .arg(shownPath);
    case SheetFileError::Unreadable:
        return QStringLiteral("%1 を読めませんでした。").arg(shownPath);
    case SheetFileError::TooLarge:
        return QStringLiteral("%1 の組写真は大きすぎます（開けるのは幅 %2、高さ %3、"
                              "合わせて %4 ピクセルまでです）。開けませんでした。")
            .arg(shownPath)
            .arg(qint64(maxSheetWidthPixels))
            .arg(qint64(maxSheetHeightPixels))
            .arg(qint64(maxSheetPixels));
    case SheetFileError::TextTooLong:
        return QStringLiteral("%1 には %2 文字を超える見出しがあります。開けませんでした。")
            .arg(shownPath)
            .arg(maxCaptionChars);
    case SheetFileError::None:
    case SheetFileError::NotSheetFile:
        break;
    }
    return QStringLiteral("%1 は組写真ファイルではないか、壊れています。開けませんでした。")
        .arg(shownPath);
}

QString unreadablePicturesMessage(const QStringList& shownPaths)
{
    // The explanation comes first, then each path on a line of its own.
    return QStringLiteral("次の画像ファイルが見つからないか読めないため、空の枠にしました。") +
           QLatin1Char('\n') + shownPaths.join(QLatin1Char('\n'));
}

// Writes only the slots from laidSlots. Each keeps three path forms: the one keptPath picks for
// earlier versions, the cleaned full path, and the path relative to the sheet's folder, which
// readKept turns back into full paths.
QByteArray sheetFileText(const SheetModel& sheet, const SheetLayout& layout,
                         const QString& sheetFolder)
{
    const QDir folder(sheetFolder);
    QJsonArray pictures;
    for (const SheetSlot& slot : sheet.laidSlots()) {
        QJsonObject out{{QStringLiteral("number"), slot.number},
                        {QStringLiteral("path"), keptPath(slot.path, folder)},
                        {QStringLiteral("absolutePath"),
                         slot.path.isEmpty() ? slot.path : QDir::cleanPath(slot.path)},
                        {QStringLiteral("relativePath"),
                         slot.path.isEmpty() ? slot.path : folder.relativeFilePath(slot.path)},
                        {QStringLiteral("left"), slot.place.left()},
                        {QStringLiteral("top"), slot.place.top()},
                        {QStringLiteral("width"), slot.place.width()},
                        {QStringLiteral("height"), slot.place.height()},
                        {QStringLiteral("framed"), slot.framed},
                        {QStringLiteral("erased"), slot.erased}};
        // The own size is written only when known, matching the reader, which takes it as optional
        // but needs both keys once either is there.
        if (!slot.ownSize.isEmpty()) {
            out.insert(QStringLiteral("ownWidth"), slot.ownSize.width());
            out.insert(QStringLiteral("ownHeight"), slot.ownSize.height());
        }
        // A caption is never written for an erased slot, since readKept refuses such a file.
        if (slot.caption && !slot.erased)
            out.insert(QStringLiteral("caption"), captionObject(*slot.caption));
        if (slot.turns != 0 && !slot.erased)
            out.insert(QStringLiteral("turns"), slot.turns);
        pictures.append(out);
    }
    QJsonArray stacking;
    for (const SheetItem& item : sheet.stacking())
        stacking.append(QJsonObject{{QStringLiteral("part"), partName(item.part)},
                                    {QStringLiteral("number"), item.number}});
    QJsonArray order;
    for (int number : sheet.order())
        order.append(number);
    QJsonArray settings;
    for (std::int16_t value : layout.settings)
        settings.append(value);
    // The version written is sheetFileVersion, and parseSheetFile refuses a file whose version is
    // larger.
    const QJsonObject root{
        {QStringLiteral("format"), formatName},
        {QStringLiteral("version"), sheetFileVersion},
        {QStringLiteral("sheet"),
         QJsonObject{{QStringLiteral("width"), sheet.size().width()},
                     {QStringLiteral("height"), sheet.size().height()},
                     {QStringLiteral("background"), double(sheet.background())},
                     {QStringLiteral("slotTemplateFramed"), sheet.slotTemplateFramed()},
                     {QStringLiteral("captionTemplate"), lookObject(sheet.captionTemplate())},
                     {QStringLiteral("captionsFitted"), sheet.captionsFitted()}}},
        {QStringLiteral("title"), captionObject(sheet.title())},
        {QStringLiteral("slots"), pictures},
        {QStringLiteral("stacking"), stacking},
        {QStringLiteral("order"), order},
        {QStringLiteral("layout"),
         QJsonObject{{QStringLiteral("widthBox"), layout.widthBox},
                     {QStringLiteral("heightBox"), layout.heightBox},
                     {QStringLiteral("sizeItem"), layout.sizeItem},
                     {QStringLiteral("widthRule"), layout.widthRule},
                     {QStringLiteral("spacing"), layout.spacing},
                     {QStringLiteral("justified"), layout.justified},
                     {QStringLiteral("pictureFrame"), layout.pictureFrame},
                     {QStringLiteral("captionKind"), layout.captionKind},
                     {QStringLiteral("captionItem"), layout.captionItem},
                     {QStringLiteral("captionFormat"), layout.captionFormat},
                     {QStringLiteral("titleItem"), layout.titleItem},
                     {QStringLiteral("sw"), layout.sw},
                     {QStringLiteral("maxtop"), layout.maxtop},
                     {QStringLiteral("settings"), settings}}}};
    // Indented JSON keeps the file readable as text; the reader accepts any layout.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<KeptSheet> parseSheetFile(const QByteArray& text, const QString& sheetFolder,
                                        SheetFileError* error)
{
    // Sets the error only when the caller passed somewhere to put it.
    const auto fail = [error](SheetFileError why) -> std::optional<KeptSheet> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return fail(SheetFileError::NotSheetFile);
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(QLatin1String("version"));
    // The version must be a whole number of at least 1: 0 or 1.5 gives NotSheetFile, while a whole
    // number above sheetFileVersion gives NewerVersion.
    if (root.value(QLatin1String("format")).toString() != formatName || !version.isDouble() ||
        version.toDouble() < 1 || version.toDouble() != std::floor(version.toDouble()))
        return fail(SheetFileError::NotSheetFile);
    if (version.toDouble() > sheetFileVersion)
        return fail(SheetFileError::NewerVersion);
    // Relative picture paths in the file are resolved against sheetFolder inside readKept.
    std::optional<KeptSheet> kept = readKept(root, QDir(sheetFolder));
    if (!kept)
        return fail(SheetFileError::NotSheetFile);
    // On success the error is reported as None.
    if (error)
        *error = SheetFileError::None;
    return kept;
}

bool writeSheetFile(const QString& path, const SheetModel& sheet, const SheetLayout& layout)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit; when it is
    // dropped without commit, the temporary is discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Relative paths are made from the target file's own folder, the same folder readSheetFile
    // resolves them from.
    const QByteArray text = sheetFileText(sheet, layout, QFileInfo(path).absolutePath());
    // A short write skips commit, so the earlier file stays as it was.
    return file.write(text) == text.size() && file.commit();
}

std::optional<KeptSheet> readSheetFile(const QString& path, SheetFileError* error)
{
    QFile file(path);
    // The size test refuses a large file before it is read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > sheetFileMaxBytes) {
        if (error)
            *error = SheetFileError::Unreadable;
        return std::nullopt;
    }
    // Reading one byte past the limit reveals a file that grew beyond it after the size test.
    const QByteArray text = file.read(sheetFileMaxBytes + 1);
    if (text.size() > sheetFileMaxBytes || file.error() != QFileDevice::NoError) {
        if (error)
            *error = SheetFileError::Unreadable;
        return std::nullopt;
    }
    // Relative picture paths were kept from the folder the file lies in, which for a name
    // that is a link is the folder of the file it points to.
    const QFileInfo info(path);
    // canonicalPath is empty when it cannot be resolved; the absolute path of the name is used
    // instead.
    const QString folder = info.canonicalPath();
    std::optional<KeptSheet> kept =
        parseSheetFile(text, folder.isEmpty() ? info.absolutePath() : folder, error);
    const auto fail = [error](SheetFileError why) -> std::optional<KeptSheet> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The limits are checked only after a successful parse, replacing the None that parseSheetFile
    // set.
    if (kept && !withinSheetLimits(kept->size))
        return fail(SheetFileError::TooLarge);
    if (kept && !textsWithinLimit(*kept))
        return fail(SheetFileError::TextTooLong);
    // Only a sheet that passed every check has its moved pictures looked for.
    if (kept)
        locateMovedPictures(*kept);
    return kept;
}

// Rebuilds the model from nothing. For each slot, the slot template framing is set to the slot's
// own before it is added, and the caption template to its caption's look before the caption is
// added; the kept templates are put back after the loop. bitmapFor is called only for slots that
// are not erased.
void restoreSheet(SheetModel& sheet, const KeptSheet& kept,
                  const std::function<QImage(const KeptSlot&)>& bitmapFor)
{
    sheet.eraseAll();
    sheet.setSize(kept.size);
    sheet.setBackground(kept.background);
    for (const KeptSlot& slot : kept.pictures) {
        sheet.setSlotTemplateFramed(slot.framed);
        // An erased slot keeps its path for the numbering of the one-picture view.
        sheet.addSlot(slot.number, slot.path, slot.erased ? QImage() : bitmapFor(slot), slot.place,
                      slot.ownSize, slot.turns);
        if (slot.erased) {
            sheet.eraseSlot(slot.number);
            continue;
        }
        if (slot.caption) {
            sheet.setCaptionTemplate(slot.caption->look);
            sheet.addCaption(slot.number, slot.caption->kind, slot.caption->text,
                             slot.caption->place);
            // Only text the user wrote is set again; other captions keep the text given by
            // addCaption.
            if (slot.caption->edited)
                sheet.setCaptionText(slot.number, slot.caption->text);
            sheet.setCaptionShown(slot.number, slot.caption->shown);
        }
    }
    sheet.setSlotTemplateFramed(kept.slotTemplateFramed);
    sheet.setCaptionTemplate(kept.captionTemplate);
    sheet.setTitle(kept.title);
    sheet.setCaptionsFitted(kept.captionsFitted);
    // The whole order at once: raising item by item takes time of the square of the count.
    sheet.restack(kept.stacking);
    // An empty order comes from an earlier file version and leaves the model's order as it stands.
    if (!kept.order.empty())
        sheet.setOrder(kept.order);
}

// For each live picture, takes the first existing file among its full, relative and earlier path,
// then its file name in the folder where the last picture was found. Example: pictures moved
// together from /old to /new: once a.jpg is found as /new/a.jpg by its relative path, b.jpg is
// found as /new/b.jpg beside it.
void locateMovedPictures(KeptSheet& kept)
{
    QString lastFolder;
    for (KeptSlot& slot : kept.pictures) {
        if (slot.erased || slot.path.isEmpty())
            continue;
        QString found;
        for (const QString& candidate : {slot.absolutePath, slot.relativePath, slot.path}) {
            if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
                found = candidate;
                break;
            }
        }
        if (found.isEmpty() && !lastFolder.isEmpty()) {
            const QString beside = QDir(lastFolder).filePath(QFileInfo(slot.path).fileName());
            if (QFileInfo(beside).isFile())
                found = beside;
        }
        if (found.isEmpty())
            continue;
        slot.path = found;
        // The folder follows only pictures found, so an unfound picture never changes where the
        // next is looked for.
        lastFolder = QFileInfo(found).absolutePath();
    }
}

// Matches by file name alone, skipping erased slots, slots without a path and pictures still at
// their path; the count returned is of paths changed.
int findPicturesIn(KeptSheet& kept, const QString& folder)
{
    int found = 0;
    const QDir dir(folder);
    for (KeptSlot& slot : kept.pictures) {
        if (slot.erased || slot.path.isEmpty() || QFileInfo(slot.path).isFile())
            continue;
        const QString candidate =
            QDir::cleanPath(dir.absoluteFilePath(QFileInfo(slot.path).fileName()));
        if (!QFileInfo(candidate).isFile())
            continue;
        // A picture of the same name but another size is another picture.
        if (!slot.ownSize.isEmpty()) {
            const std::optional<PictureHeader> header = readPictureHeader(candidate);
            // A header that cannot be read, or whose size in hundredths of a millimetre differs
            // from the kept one, rejects the candidate.
            if (!header || header->himetric != slot.ownSize)
                continue;
        }
        slot.path = candidate;
        ++found;
    }
    return found;
}

// Paths are shown in the platform's separators, in slot order, that is by number.
QStringList missingPictures(const KeptSheet& kept)
{
    QStringList missing;
    for (const KeptSlot& slot : kept.pictures)
        if (!slot.erased && !QFileInfo(slot.path).isFile())
            missing.append(QDir::toNativeSeparators(slot.path));
    return missing;
}

} // namespace kumi
