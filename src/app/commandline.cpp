// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "app/installtree.h"
#include "app/settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace kumi {

// Matches the suffix without regard to case, so "Sheet.JPEG" gives Jpeg. A name with no suffix or
// an unknown one gives nullopt. The same test picks the batch output's format and decides whether
// a lone argument is a sheet file to open.
std::optional<OutputFormat> outputFormatFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return OutputFormat::Bmp;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
        suffix == QLatin1String("jpe") || suffix == QLatin1String("jfif"))
        return OutputFormat::Jpeg;
    if (suffix == QLatin1String("png"))
        return OutputFormat::Png;
    if (suffix == QLatin1String("pdf"))
        return OutputFormat::Pdf;
    if (suffix == QLatin1String("kumi"))
        return OutputFormat::SheetFile;
    return std::nullopt;
}

namespace {

// Gives the position of an exact, case-sensitive match, and the caller stores that position. The
// order of `choices` is therefore part of the meaning: "1.5" in the --width list gives 2.
std::optional<int> choice(const QString& value, const QStringList& choices)
{
    const qsizetype at = choices.indexOf(value);
    return at < 0 ? std::nullopt : std::optional<int>(int(at));
}

} // namespace

SlotSize parseSlotSize(const QString& text)
{
    // Takes digits with an optional decimal part, x or X, then px or mm or nothing, in any case.
    // Signs, exponents and spaces around the x do not match; spaces at the ends are trimmed first.
    static const QRegularExpression form(
        QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)[xX]([0-9]+(?:\\.[0-9]+)?)(px|mm)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text.trimmed());
    SlotSize size;
    // These are read before the match is checked. Without a match the captures are empty and give
    // 0, which the test below refuses anyway.
    const double width = match.captured(1).toDouble();
    const double height = match.captured(2).toDouble();
    if (!match.hasMatch() || !(width > 0) || !(height > 0) || width > 1e6 || height > 1e6) {
        size.error = QStringLiteral("--size は 幅x高さ で指定してください（数だけなら twip、"
                                    "px を付けるとピクセル、mm を付けるとミリ。例 4800x3600、"
                                    "320x240px、85x64mm）: %1")
                         .arg(text);
        return size;
    }
    const QString unit = match.captured(3).toLower();
    constexpr double twipsPerPixel = 15; // 1440 twips an inch at 96 dpi
    constexpr double twipsPerMillimetre = 1440 / 25.4;
    // Bare numbers keep the text as typed, decimals included. Pixels and millimetres become whole
    // twips: 320x240px gives 4800x3600, and 85x64mm gives 4819 (85 × 56.69 rounded) by 3628.
    if (unit.isEmpty()) {
        // Bare numbers go to the size boxes as they are.
        size.width = match.captured(1);
        size.height = match.captured(2);
    } else {
        const double factor = unit == QLatin1String("px") ? twipsPerPixel : twipsPerMillimetre;
        size.width = QString::number(std::round(width * factor), 'f', 0);
        size.height = QString::number(std::round(height * factor), 'f', 0);
    }
    // Every form is judged in pixels at 15 twips each. A bare 320x240 is 21.33 × 16 pixels, where
    // 320x240px would be 320 × 240.
    const double pixelsWide = size.width.toDouble() / twipsPerPixel;
    const double pixelsHigh = size.height.toDouble() / twipsPerPixel;
    // Too small is an error, and it takes precedence over the note. The note is given only for
    // bare numbers, since they were likely meant as pixels. The note does not fail:
    // parseCommandLine keeps it, and runBatchSheet prints it before working.
    if (pixelsWide < minSlotPixels || pixelsHigh < minSlotPixels) {
        size.error =
            QStringLiteral("--size %1 は幅 %2 × 高さ %3 ピクセルの枠になります（数だけの"
                           "ときは twip、15 twip = 1 ピクセル）。%4 ピクセルより小さい枠は"
                           "作りません。ピクセルなら 320x240px、ミリなら 85x64mm の"
                           "ように指定してください。")
                .arg(text)
                .arg(QString::number(pixelsWide, 'g', 4), QString::number(pixelsHigh, 'g', 4))
                .arg(minSlotPixels);
    } else if (unit.isEmpty() && (pixelsWide < smallSlotPixels || pixelsHigh < smallSlotPixels)) {
        size.note =
            QStringLiteral("--size %1 は twip です（15 twip = 1 ピクセル）。枠は幅 %2 × "
                           "高さ %3 ピクセルになります。ピクセルなら %1px と指定して"
                           "ください。")
                .arg(text)
                .arg(QString::number(pixelsWide, 'g', 4), QString::number(pixelsHigh, 'g', 4));
    }
    return size;
}

QString batchSettingsPath(const QString& given, const QString& programFolder)
{
    // A named settings file is made absolute against the current folder. The path is returned even
    // when no file is there, and the reader and settingsFileRefusal report that later.
    if (!given.isEmpty())
        return QFileInfo(given).absoluteFilePath();
    const QString name = QString::fromLatin1(settingsFileName);
    if (runsInstalled(programFolder)) {
        // A failed seed shows as the missing file, named in the message.
        seedUserSettings(programFolder, userConfigFolder());
        return QDir(userConfigFolder()).filePath(name);
    }
    return QDir::current().filePath(name);
}

QString settingsFileRefusal(const QString& path)
{
    return QStringLiteral("設定ファイル %1 を読めません（%2）。")
        .arg(QDir::toNativeSeparators(path), settingsFileProblem(path));
}

// Any one of the three variables, set and non-empty, counts as a display. Only the window start
// asks for this, because the batch run makes its own offscreen screen.
QString noDisplayNote()
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name))
            return {};
    return QStringLiteral("画面（ディスプレイ）がないので組写真のウィンドウを開けません。試すには "
                          "xvfb-run -a kumishashin か、画面の要らない kumishashin --sheet "
                          "フォルダー --output sheet.png を使ってください。\n"
                          "No display here, so the windows cannot open. To try the program, "
                          "run xvfb-run -a kumishashin, or the command line, which needs no "
                          "display: kumishashin --sheet FOLDER --output sheet.png\n");
}

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    // Marks the line as an error and returns a copy of it, so each refusal ends parsing at once
    // with the first problem found.
    const auto fail = [&line](const QString& error) {
        line.action = CommandLine::Action::Error;
        line.error = error;
        return line;
    };
    // With no arguments, the line is returned as constructed, with no batch options.
    if (arguments.isEmpty())
        return line;
    // A lone argument that is not an option must be a .kumi file: "trip.kumi" is opened in the
    // windows, while a folder name fails. A lone option such as "--justify" goes to the loop and
    // then fails for want of --sheet and --output.
    if (arguments.size() == 1 && !arguments[0].startsWith(QLatin1Char('-'))) {
        if (outputFormatFor(arguments[0]) != OutputFormat::SheetFile)
            return fail(
                QStringLiteral("組写真ファイル（.kumi）ではありません: %1").arg(arguments[0]));
        line.sheetToOpen = arguments[0];
        return line;
    }
    BatchOptions& o = line.batch;
    // Arguments are read left to right, and a repeated option overwrites the earlier value. --help
    // or --version wins only if it is reached before an error, so "--bogus --help" fails.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (name == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (name == QLatin1String("--justify")) {
            o.justify = true;
            continue;
        }
        if (name == QLatin1String("--caption-fit")) {
            o.captionFit = true;
            continue;
        }
        static const QStringList withValue{
            QStringLiteral("--sheet"),    QStringLiteral("--output"),
            QStringLiteral("--size"),     QStringLiteral("--captions"),
            QStringLiteral("--title"),    QStringLiteral("--width"),
            QStringLiteral("--spacing"),  QStringLiteral("--quality"),
            QStringLiteral("--settings"), QStringLiteral("--caption-format"),
            QStringLiteral("--order")};
        // Only the two flags above and the names in this list are known. Every other argument,
        // including a stray bare word, is refused.
        if (!withValue.contains(name))
            return fail(QStringLiteral("知らないオプションです: %1").arg(name));
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 に値がありません。").arg(name));
        // The next argument is taken as the value even when it starts with "-": "--title
        // --justify" makes the title "--justify".
        const QString value = arguments[++i];
        if (name == QLatin1String("--sheet")) {
            o.sheet = value;
        } else if (name == QLatin1String("--output")) {
            o.output = value;
        } else if (name == QLatin1String("--size")) {
            const SlotSize size = parseSlotSize(value);
            if (!size.error.isEmpty())
                return fail(size.error);
            o.width = size.width;
            o.height = size.height;
            o.sizeNote = size.note;
        } else if (name == QLatin1String("--captions")) {
            // In the caption menu's order: item 6 hides the captions, and has no name here.
            o.captions = choice(value, {QStringLiteral("none"), QStringLiteral("name"),
                                        QStringLiteral("path"), QStringLiteral("date"),
                                        QStringLiteral("size"), QStringLiteral("number"),
                                        QStringLiteral("-"), QStringLiteral("taken"),
                                        QStringLiteral("camera"), QStringLiteral("exposure")});
            // The "-" entry holds position 6 so that the later names keep their menu positions.
            // Choosing it, or any name not in the list, fails.
            if (!o.captions || *o.captions == 6)
                return fail(QStringLiteral("--captions は none, name, path, date, size, number, "
                                           "taken, camera, exposure のどれかです: %1")
                                .arg(value));
        } else if (name == QLatin1String("--caption-format")) {
            o.captionFormat = value;
        } else if (name == QLatin1String("--order")) {
            // "name" leaves orderTaken as it is, and any other word fails.
            if (value == QLatin1String("taken"))
                o.orderTaken = true;
            else if (value != QLatin1String("name"))
                return fail(QStringLiteral("--order は name か taken です: %1").arg(value));
        } else if (name == QLatin1String("--title")) {
            o.title = value;
        } else if (name == QLatin1String("--width")) {
            // This stores the position, 0 to 4, and not the multiplier. applyOptions passes it to
            // chooseSheetWidth as the choice.
            o.widthRule =
                choice(value, {QStringLiteral("1"), QStringLiteral("1.2"), QStringLiteral("1.5"),
                               QStringLiteral("2"), QStringLiteral("3")});
            if (!o.widthRule)
                return fail(
                    QStringLiteral("--width は 1, 1.2, 1.5, 2, 3 のどれかです: %1").arg(value));
        } else if (name == QLatin1String("--spacing")) {
            o.spacing = choice(value, {QStringLiteral("proportional"), QStringLiteral("equal")});
            if (!o.spacing)
                return fail(
                    QStringLiteral("--spacing は proportional か equal です: %1").arg(value));
        } else if (name == QLatin1String("--quality")) {
            bool ok = false;
            o.quality = value.toInt(&ok);
            // A number outside 1 to 100 is refused here, which stays within the 0 to 255 that
            // writeSheetJpeg accepts.
            if (!ok || o.quality < 1 || o.quality > 100)
                return fail(QStringLiteral("--quality は 1 から 100 です: %1").arg(value));
        } else {
            // Only --settings reaches this branch, since withValue filtered the names and each
            // other valued option has its own branch.
            o.settings = value;
        }
    }
    // The output's suffix alone decides the format. An output ending in .kumi therefore writes a
    // sheet file, whatever --sheet names.
    if (o.sheet.isEmpty() || o.output.isEmpty())
        return fail(QStringLiteral("--sheet と --output の両方が要ります。"));
    const std::optional<OutputFormat> format = outputFormatFor(o.output);
    if (!format)
        return fail(QStringLiteral("出力の形式が分かりません（.bmp .jpg .png .pdf .kumi）: %1")
                        .arg(o.output));
    o.format = *format;
    line.action = CommandLine::Action::Batch;
    return line;
}

QString commandLineHelp()
{
    // The exit statuses listed match the code: 1 is runProgram's usage status, and 2, 3 and 4 are
    // runBatchSheet's.
    return QStringLiteral(
        "使い方:\n"
        "  kumishashin                          組写真を画面で作ります\n"
        "  kumishashin FILE.kumi                保存した組写真を開いて始めます\n"
        "  kumishashin --sheet FOLDER|FILE.kumi --output FILE [オプション]\n"
        "                                       画面なしで組写真を作ります\n"
        "\n"
        "出力の形式は名前の拡張子で決まります: .bmp .jpg .png .pdf .kumi\n"
        "\n"
        "オプション:\n"
        "  --size WIDTHxHEIGHT[px|mm]\n"
        "                            画像のサイズ（数だけなら twip、15 twip = 1 ピクセル。\n"
        "                            例 4800x3600、320x240px、85x64mm）\n"
        "  --captions none|name|path|date|size|number|taken|camera|exposure\n"
        "                            見出し（taken 撮影日時、camera カメラ、exposure\n"
        "                            撮影情報）\n"
        "  --caption-format TEMPLATE 書式指定の見出し（{name} {folder} {taken} {date}\n"
        "                            {size} {number} {camera} {lens} {exposure}\n"
        "                            {width}x{height}）\n"
        "  --caption-fit             見出しを画像の幅に収める\n"
        "  --order name|taken        並べる順（既定 name ファイル名順、taken 撮影日時順）\n"
        "  --title TEXT              アルバム見出し\n"
        "  --width 1|1.2|1.5|2|3     台紙幅（画面幅の倍数）\n"
        "  --spacing proportional|equal\n"
        "                            横幅間隔\n"
        "  --justify                 両端揃えで並べる（各列を台紙の幅いっぱいに）\n"
        "  --quality N               JPG の品質（1-100、既定 80）\n"
        "  --settings FILE           使う設定ファイル（既定は画面で起動したときと同じ\n"
        "                            bsize01.INI）\n"
        "  --help                    この説明\n"
        "  --version                 版\n"
        "\n"
        "終了状態: 0 成功、1 使い方の誤り、2 読めない入力、3 出力の失敗、\n"
        "          4 書き込んだが画像が欠けている（組写真ファイルの画像が見つからないか\n"
        "          読めず、空の枠にした。その画像を標準エラーに書く）\n");
}

} // namespace kumi
