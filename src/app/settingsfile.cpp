// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settingsfile.h"

#include "picture/regularfile.h"
#include "toolkit/units.h"
#include "toolkit/value.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace kumi {

namespace {

// Settings files are tiny; anything larger is not one.
constexpr qint64 maxSettingsBytes = 64 * 1024;

QList<QByteArray> splitFields(const QByteArray& bytes)
{
    // Commas, quotes, CR and LF never occur as the second byte of a CP932 character, so
    // the separators can be found byte by byte.
    QList<QByteArray> fields;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n && fields.size() < 5) {
        while (i < n && (bytes[i] == ' ' || bytes[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        QByteArray field;
        if (bytes[i] == '"') {
            const qsizetype close = bytes.indexOf('"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            field = bytes.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            while (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n')
                ++i;
        } else {
            qsizetype end = i;
            while (end < n && bytes[end] != ',' && bytes[end] != '\r' && bytes[end] != '\n')
                ++end;
            field = bytes.mid(i, end - i).trimmed();
            i = end;
        }
        fields.append(field);
        // One separator: a comma, or a line end (CR LF counts once).
        if (i < n && bytes[i] == ',') {
            ++i;
        } else if (i < n && bytes[i] == '\r') {
            ++i;
            if (i < n && bytes[i] == '\n')
                ++i;
        } else if (i < n && bytes[i] == '\n') {
            ++i;
        }
        // Blank lines between fields separate nothing.
        while (i < n && (bytes[i] == '\r' || bytes[i] == '\n'))
            ++i;
    }
    return fields;
}

// The byte length of the label part: up to and including the first full-width semicolon
// (0x81 0x47), walking whole CP932 characters; 0 when there is none.
qsizetype labelLength(const QByteArray& field)
{
    qsizetype i = 0;
    while (i < field.size()) {
        const auto byte = static_cast<unsigned char>(field[i]);
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        if (lead && i + 1 < field.size()) {
            if (byte == 0x81 && static_cast<unsigned char>(field[i + 1]) == 0x47)
                return i + 2;
            i += 2;
        } else {
            ++i;
        }
    }
    return 0;
}

} // namespace

std::optional<std::int16_t> settingNumber(const QString& text)
{
    const auto number = parseNumber(text);
    if (!number)
        return std::nullopt;
    return toInt16(*number);
}

std::optional<LayoutSettings> parseSettings(const QByteArray& bytes)
{
    const QList<QByteArray> fields = splitFields(bytes);
    if (fields.size() < 5)
        return std::nullopt;
    LayoutSettings settings;
    for (int k = 0; k < 5; ++k) {
        const QByteArray& field = fields[k];
        const qsizetype p = labelLength(field);
        const auto value = settingNumber(QString::fromLatin1(field.mid(p)));
        if (!value)
            return std::nullopt;
        settings.values[k] = *value;
        settings.labels[k] = field.left(p);
    }
    return settings;
}

QByteArray formatSettings(const LayoutSettings& settings)
{
    QByteArray line;
    for (int k = 0; k < 5; ++k) {
        if (k > 0)
            line += ',';
        const QByteArray field = settings.labels[k] + QByteArray::number(settings.values[k]);
        // A quoted field ends at the next quote, so a label holding one goes bare (it was
        // read from a bare field, which holds no comma or line end and does not start with
        // a quote).
        line += settings.labels[k].contains('"') ? field : '"' + field + '"';
    }
    line += "\r\n";
    return line;
}

std::optional<LayoutSettings> readSettingsFile(const QString& path)
{
    const auto bytes = readRegularFile(path, maxSettingsBytes);
    if (!bytes)
        return std::nullopt;
    return parseSettings(*bytes);
}

QString settingsFileProblem(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return QStringLiteral("ファイルがありません");
    if (!file.exists())
        return QStringLiteral("リンク先がありません");
    if (file.isDir())
        return QStringLiteral("フォルダーです");
    if (!file.isFile())
        return QStringLiteral("通常のファイルではありません");
    if (file.size() > maxSettingsBytes)
        return QStringLiteral("設定ファイルにしては大きすぎます");
    if (!readRegularFile(path, maxSettingsBytes))
        return QStringLiteral("読み出せません");
    return QStringLiteral("設定ファイルの形式ではないか、壊れています");
}

bool writeSettingsFile(const QString& path, const LayoutSettings& settings)
{
    // The file must never hold what its reader refuses: the next start would end on it.
    const QByteArray bytes = formatSettings(settings);
    if (parseSettings(bytes) != settings)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() does not see a failure of the last buffered bytes (a full volume) and would
    // put a cut file in place: flush first, and without commit the earlier file stays.
    return file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

} // namespace kumi
