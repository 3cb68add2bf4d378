#include "app/commandline.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kumi {

std::optional<OutputFormat> outputFormatFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return OutputFormat::Bmp;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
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

std::optional<int> choice(const QString& value, const QStringList& choices)
{
    const qsizetype at = choices.indexOf(value);
    return at < 0 ? std::nullopt : std::optional<int>(int(at));
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    const auto fail = [&line](const QString& error) {
        line.action = CommandLine::Action::Error;
        line.error = error;
        return line;
    };
    if (arguments.isEmpty())
        return line;
    if (arguments.size() == 1 && !arguments[0].startsWith(QLatin1Char('-'))) {
        if (outputFormatFor(arguments[0]) != OutputFormat::SheetFile)
            return fail(
                QStringLiteral("組写真ファイル（.kumi）ではありません: %1").arg(arguments[0]));
        line.sheetToOpen = arguments[0];
        return line;
    }
    BatchOptions& o = line.batch;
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
        static const QStringList withValue{
            QStringLiteral("--sheet"),   QStringLiteral("--output"),
            QStringLiteral("--size"),    QStringLiteral("--captions"),
            QStringLiteral("--title"),   QStringLiteral("--width"),
            QStringLiteral("--spacing"), QStringLiteral("--quality"),
            QStringLiteral("--settings")};
        if (!withValue.contains(name))
            return fail(QStringLiteral("知らないオプションです: %1").arg(name));
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 に値がありません。").arg(name));
        const QString value = arguments[++i];
        if (name == QLatin1String("--sheet")) {
            o.sheet = value;
        } else if (name == QLatin1String("--output")) {
            o.output = value;
        } else if (name == QLatin1String("--size")) {
            static const QRegularExpression size(
                QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)[xX]([0-9]+(?:\\.[0-9]+)?)$"));
            const QRegularExpressionMatch match = size.match(value);
            if (!match.hasMatch() || !(match.captured(1).toDouble() > 0) ||
                !(match.captured(2).toDouble() > 0) || match.captured(1).toDouble() > 1e6 ||
                match.captured(2).toDouble() > 1e6)
                return fail(
                    QStringLiteral("--size は 幅x高さ（twip）で指定してください: %1").arg(value));
            o.width = match.captured(1);
            o.height = match.captured(2);
        } else if (name == QLatin1String("--captions")) {
            o.captions = choice(value, {QStringLiteral("none"), QStringLiteral("name"),
                                        QStringLiteral("path"), QStringLiteral("date"),
                                        QStringLiteral("size"), QStringLiteral("number")});
            if (!o.captions)
                return fail(QStringLiteral("--captions は none, name, path, date, size, number "
                                           "のどれかです: %1")
                                .arg(value));
        } else if (name == QLatin1String("--title")) {
            o.title = value;
        } else if (name == QLatin1String("--width")) {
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
            if (!ok || o.quality < 1 || o.quality > 100)
                return fail(QStringLiteral("--quality は 1 から 100 です: %1").arg(value));
        } else {
            o.settings = value;
        }
    }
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
    return QStringLiteral("使い方:\n"
                          "  kumishashin                          組写真を画面で作ります\n"
                          "  kumishashin FILE.kumi                保存した組写真を開いて始めます\n"
                          "  kumishashin --sheet FOLDER|FILE.kumi --output FILE [オプション]\n"
                          "                                       画面なしで組写真を作ります\n"
                          "\n"
                          "出力の形式は名前の拡張子で決まります: .bmp .jpg .png .pdf .kumi\n"
                          "\n"
                          "オプション:\n"
                          "  --size WIDTHxHEIGHT       画像のサイズ（twip、例 4800x3600）\n"
                          "  --captions none|name|path|date|size|number\n"
                          "                            見出し\n"
                          "  --title TEXT              アルバム見出し\n"
                          "  --width 1|1.2|1.5|2|3     台紙幅（画面幅の倍数）\n"
                          "  --spacing proportional|equal\n"
                          "                            横幅間隔\n"
                          "  --quality N               JPG の品質（1-100、既定 80）\n"
                          "  --settings FILE           使う設定ファイル（既定は bsize01.INI）\n"
                          "  --help                    この説明\n"
                          "  --version                 版\n"
                          "\n"
                          "終了状態: 0 成功、1 使い方の誤り、2 読めない入力、3 出力の失敗\n");
}

} // namespace kumi
