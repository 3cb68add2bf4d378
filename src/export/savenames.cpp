#include "export/savenames.h"

#include "toolkit/value.h"

#include <QDir>

namespace kumi {

QString nameBeforeFirstDot(const QString& fileName)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

bool isPlainSaveName(const QString& typed)
{
    if (typed == QLatin1String(".") || typed == QLatin1String(".."))
        return false;
    return !typed.contains(QLatin1Char('/')) && !typed.contains(QDir::separator());
}

QStringList matchingEntries(const QStringList& entries, const QString& typed,
                            const QStringList& extensions)
{
    QStringList result;
    for (const QString& entry : entries) {
        for (const QString& extension : extensions) {
            if (entry == typed + extension) {
                result.append(entry);
                break;
            }
        }
    }
    return result;
}

QString keptSaveFolder(const QString& folder)
{
    const bool driveRoot = folder.size() == 3 && folder[1] == QLatin1Char(':') &&
                           (folder[2] == QLatin1Char('\\') || folder[2] == QLatin1Char('/'));
    return driveRoot ? folder.left(2) : folder;
}

QString savePath(const QString& folder, const QString& fileName)
{
    const QChar separator = QDir::separator();
    if (folder.endsWith(separator) || folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + separator + fileName;
}

QString jpegPathFor(const QString& bmpPath)
{
    return bmpPath.left(std::max<qsizetype>(0, bmpPath.size() - 3)) + QStringLiteral("jpg");
}

std::optional<std::int16_t> compressionPercent(const QString& text)
{
    const std::optional<double> number = parseNumber(text);
    if (!number)
        return std::nullopt;
    return toInt16(*number);
}

std::optional<unsigned char> qualityByte(int percent)
{
    if (percent < 0 || percent > 255)
        return std::nullopt;
    return static_cast<unsigned char>(percent);
}

QSize clientCaptureSize(double outerWidth, double outerHeight, TwipsScale scale)
{
    const double width = outerWidth / scale.twipsPerPixelX - 7;
    const double height = outerHeight / scale.twipsPerPixelY - 30;
    return {static_cast<int>(roundHalfEven(std::max(0.0, width))),
            static_cast<int>(roundHalfEven(std::max(0.0, height)))};
}

bool capturesWholeSheet(double screenWidth, double outerWidth)
{
    return !(screenWidth > outerWidth);
}

} // namespace kumi
