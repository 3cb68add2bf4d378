// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <map>

namespace kumi::wmf {

// Turns the bytes of text records and face names into text by the font's
// character set (128 is CP932, 134 GBK, 136 Big5, 0 Windows-1252, ...).
class TextCodec
{
public:
    // `symbolFace` marks a face laid out like the Symbol font, whose letters are Greek and
    // mathematical signs.
    QString decode(QByteArrayView bytes, int charset, bool symbolFace = false);
    // The number of bytes the character starting at `bytes[0]` takes (1 or 2).
    static int characterLength(QByteArrayView bytes, int charset);

private:
    QStringDecoder& decoderFor(int charset);

    std::map<int, QStringDecoder> m_decoders;
};

} // namespace kumi::wmf
