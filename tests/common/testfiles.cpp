// SPDX-License-Identifier: GPL-3.0-or-later
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStringEncoder>

#include <algorithm>

namespace kumi::test {

QString testData(const QString& relativePath)
{
    // The folder comes from the KUMI_TEST_DATA_DIR macro; whether the file exists is not checked.
    return QDir(QStringLiteral(KUMI_TEST_DATA_DIR)).filePath(relativePath);
}

QString sharedImagesDir()
{
    const QDir dir(QStringLiteral(KUMI_SHARED_IMAGES_DIR));
    // The corpus counts only when its CATALOGUE.tsv is present, not the folder alone.
    return dir.exists(QStringLiteral("CATALOGUE.tsv")) ? dir.absolutePath() : QString();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open and a short write both give false. In Qt 6, WriteOnly truncates an existing
    // file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList folderEntries(const QString& folder)
{
    // "." and ".." are left out; names are sorted.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QByteArray cp932(const QString& text)
{
    QStringEncoder encoder("CP932");
    const QByteArray bytes = encoder.encode(text);
    // Checked only in debug builds.
    Q_ASSERT(!encoder.hasError());
    return bytes;
}

QString writePicture(const QString& folder, const QString& name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, colour.darker(250));
    painter.fillRect(image.rect(), gradient);
    // The white mark covers an eighth of each side, at least one pixel: 640 x 480 gives an 80 x 60
    // mark.
    painter.fillRect(QRect(0, 0, std::max(1, size.width() / 8), std::max(1, size.height() / 8)),
                     Qt::white);
    painter.end();
    const QString path = QDir(folder).filePath(name);
    // The format follows the extension of `name`, at quality 95.
    image.save(path, nullptr, 95);
    return path;
}

QByteArray thinGif(int width)
{
    QByteArray gif("GIF89a");
    // Little-endian 16-bit values: 300 appends 0x2C, then 0x01.
    const auto put16 = [&](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char(value >> 8 & 0xFF));
    };
    put16(width);
    put16(1);
    gif.append("\x80\x00\x00", 3); // a global table of two colours
    gif.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    gif.append(','); // the image, as large as the screen
    put16(0);
    put16(0);
    put16(width);
    put16(1);
    gif.append('\0');
    // Codes of three bits: clear, colour 0, end.
    gif.append("\x02\x02\x44\x01\x00", 5);
    gif.append(';');
    return gif;
}

} // namespace kumi::test
