// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// JPEG files that cost libjpeg far more than their size suggests, made from small pictures
// (shared by the picture tests and the picture loader's benchmark).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

namespace kumi::test {

inline QByteArray encode(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

inline QImage gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, QColor(200, 60, 40));
    fill.setColorAt(1, QColor(40, 60, 200));
    painter.fillRect(image.rect(), fill);
    return image;
}

// The JPEG with its frame header saying `size`, whatever its scans hold.
inline QByteArray withFrameSize(QByteArray jpeg, QSize size)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = quint8(jpeg[i + 1]);
        if (quint8(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            jpeg[i + 5] = char(size.height() >> 8);
            jpeg[i + 6] = char(size.height() & 0xFF);
            jpeg[i + 7] = char(size.width() >> 8);
            jpeg[i + 8] = char(size.width() & 0xFF);
            break;
        }
    }
    return jpeg;
}

// The JPEG with its last scan repeated until it has `times` more.
inline QByteArray withRepeatedLastScan(const QByteArray& jpeg, int times)
{
    const qsizetype lastScan = jpeg.lastIndexOf("\xFF\xDA");
    const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    return jpeg.left(end) + scan.repeated(times) + jpeg.mid(end);
}

} // namespace kumi::test
