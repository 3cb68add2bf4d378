// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/wmf/textcodec.h"

#include <array>

namespace kumi::wmf {

namespace {

// Values of a font's character set field. Only those named in the switches below change the
// result; AnsiCharset and any unlisted value fall to the default branches.
enum Charset {
    AnsiCharset = 0,
    SymbolCharset = 2,
    MacCharset = 77,
    ShiftJisCharset = 128,
    HangulCharset = 129,
    JohabCharset = 130,
    Gb2312Charset = 134,
    Big5Charset = 136,
    GreekCharset = 161,
    TurkishCharset = 162,
    VietnameseCharset = 163,
    HebrewCharset = 177,
    ArabicCharset = 178,
    BalticCharset = 186,
    RussianCharset = 204,
    ThaiCharset = 222,
    EastEuropeCharset = 238,
    OemCharset = 255,
};

// Gives the name QStringDecoder is asked for. Any value without a case, 0 included, becomes
// windows-1252, and Hangul and Johab share one name; decoderFor falls back to Latin-1 when the
// name is unknown.
const char* codecName(int charset)
{
    switch (charset) {
    case MacCharset:
        return "macintosh";
    case ShiftJisCharset:
        return "CP932";
    case HangulCharset:
    case JohabCharset:
        return "windows-949";
    case Gb2312Charset:
        return "GBK";
    case Big5Charset:
        return "windows-950";
    case GreekCharset:
        return "windows-1253";
    case TurkishCharset:
        return "windows-1254";
    case VietnameseCharset:
        return "windows-1258";
    case HebrewCharset:
        return "windows-1255";
    case ArabicCharset:
        return "windows-1256";
    case BalticCharset:
        return "windows-1257";
    case RussianCharset:
        return "windows-1251";
    case ThaiCharset:
        return "windows-874";
    case EastEuropeCharset:
        return "windows-1250";
    case OemCharset:
        return "IBM437";
    default:
        return "windows-1252";
    }
}

// The Symbol font's codes 0x20 to 0xFF in Unicode; zero where the font has no sign.
constexpr std::array<char16_t, 224> kSymbolToUnicode = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, // 0x20
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, // 0x40
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, // 0x50
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, // 0x60
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, // 0x70
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0, // 0x80
    0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      // 0x90
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, // 0xA0
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, // 0xB0
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, // 0xC0
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, // 0xD0
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, // 0xE0
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    0,      0x27E9, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, // 0xF0
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0,
};

// Whether `byte` opens a two-byte character. Shift JIS takes 0x81–0x9F and 0xE0–0xFC, the other
// four double-byte sets take 0x81–0xFE, and single-byte sets never do: 0xA0 is a lead byte under
// Big5 but not under Shift JIS.
bool isLeadByte(quint8 byte, int charset)
{
    switch (charset) {
    case ShiftJisCharset:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case HangulCharset:
    case JohabCharset:
    case Gb2312Charset:
    case Big5Charset:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

} // namespace

QString TextCodec::decode(QByteArrayView bytes, int charset, bool symbolFace)
{
    // Symbol text bypasses QStringDecoder entirely; each byte is handled on its own, so it is
    // never a multi-byte sequence.
    if (charset == SymbolCharset) {
        QString text;
        text.reserve(bytes.size());
        // With a Symbol face, byte b reads entry b − 0x20 of the table, so 0x41 reads entry 0x21;
        // bytes below 0x20 and zero entries add nothing.
        for (const char c : bytes) {
            const auto byte = static_cast<quint8>(c);
            // A face not laid out like Symbol keeps each byte as the code point of the same value,
            // so 0x41 becomes 'A'.
            if (!symbolFace) {
                text.append(QChar(byte));
                continue;
            }
            // Codes the Symbol font leaves empty draw nothing.
            if (const char16_t mapped = byte >= 0x20 ? kSymbolToUnicode[byte - 0x20] : 0)
                text.append(QChar(mapped));
        }
        // Can be shorter than `bytes` when Symbol codes were dropped.
        return text;
    }
    // The decoder is cached and shared across calls, so resetState clears whatever an earlier call
    // left and each call decodes its bytes on their own.
    QStringDecoder& decoder = decoderFor(charset);
    decoder.resetState();
    QString text = decoder.decode(bytes);
    return text;
}

// Static and free of any decoder state, so callers can step through a string one character at a
// time.
int TextCodec::characterLength(QByteArrayView bytes, int charset)
{
    // Gives 2 only when a second byte is really there. A lone lead byte at the end counts as 1, so
    // a caller stepping by this length never passes the end: {0x82, 0xA0} under charset 128 gives
    // 2, and {0x82} gives 1.
    if (bytes.size() >= 2 && isLeadByte(static_cast<quint8>(bytes[0]), charset))
        return 2;
    return 1;
}

QStringDecoder& TextCodec::decoderFor(int charset)
{
    // Keyed by the raw charset number, so Hangul and Johab get separate entries built from the
    // same name.
    auto found = m_decoders.find(charset);
    if (found == m_decoders.end()) {
        QStringDecoder decoder(codecName(charset), QStringConverter::Flag::Stateless);
        // Invalid when this Qt build does not know the name; Latin-1 then keeps every byte as one
        // character, so text still shows.
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
        found = m_decoders.emplace(charset, std::move(decoder)).first;
    }
    // The reference stays valid across later insertions because std::map nodes never move.
    return found->second;
}

} // namespace kumi::wmf
