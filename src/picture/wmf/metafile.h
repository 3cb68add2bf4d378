// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QRect>

#include <optional>
#include <vector>

namespace kumi::wmf {

struct Record
{
    quint16 function = 0;
    QByteArrayView params; // the bytes after the six-byte record header
};

// The headers and the record list of a metafile, checked for structure only:
// every record lies wholly inside the bytes. Drawing is the player's business.
class Metafile
{
public:
    static std::optional<Metafile> parse(QByteArrayView bytes);

    // The placeable header's box in logical units, when there is one whose
    // checksum, units per inch and extent can be trusted.
    std::optional<QRect> box() const { return m_box; }
    int unitsPerInch() const { return m_unitsPerInch; }
    int objectCount() const { return m_objectCount; }
    const std::vector<Record>& records() const { return m_records; }
    // True when the records stop before an end record: cut short or missing one.
    bool truncated() const { return m_truncated; }

private:
    std::optional<QRect> m_box;
    int m_unitsPerInch = 0;
    int m_objectCount = 0;
    std::vector<Record> m_records;
    bool m_truncated = false;
};

} // namespace kumi::wmf
