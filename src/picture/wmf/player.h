// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainterPath>

#include "picture/wmf/canvas.h"
#include "picture/wmf/dcstate.h"
#include "picture/wmf/mapping.h"
#include "picture/wmf/objecttable.h"
#include "picture/wmf/textcodec.h"

#include <vector>

namespace kumi::wmf {

class AllocationBudget;
class Metafile;
class RecordReader;
struct Record;

// Plays a metafile's records onto a picture: keeps the device context and the
// object table, decodes each record's parameters and hands shapes, text and
// bitmaps in output pixels to the canvas. A record whose parameters do not fit
// it, or that names a missing object, is passed over.
class Player
{
public:
    // `frame` (in units of which `frameUnitsPerInch` make an inch) fills `target`.
    Player(const Metafile& file, QRectF frame, double frameUnitsPerInch, QImage& target,
           AllocationBudget& budget);

    void play();
    // True when the file would have done more work than kWorkBudget: playing stopped
    // before the drawing that passed it.
    bool overBudget() const { return m_overBudget; }

private:
    void playRecord(const Record& record);
    void setState(quint16 function, RecordReader& in);
    void createObject(quint16 function, RecordReader& in);
    void selectObject(int index);
    void deleteObject(int index);
    void saveDc();
    void restoreDc(int which);
    void clipRect(RecordReader& in, bool exclude);
    void selectClipRegion(int index);
    void drawShape(quint16 function, RecordReader& in);
    void drawPoly(quint16 function, RecordReader& in);
    void drawRegion(quint16 function, RecordReader& in);
    void drawText(quint16 function, RecordReader& in);
    void drawBitmap(quint16 function, RecordReader& in);
    void patBlt(RecordReader& in);
    void setPixel(RecordReader& in);

    QPointF readPoint(RecordReader& in) const; // a point stored x first
    // The pixel rectangle of the four words bottom, right, top, left.
    QRectF readBox(RecordReader& in) const;
    double penWidth() const;
    // nullopt when joining its rectangles passes the work budget.
    std::optional<QRegion> deviceRegion(const Region& region);
    void setClip(QRegion region);
    std::optional<Brush> patternBrush(RecordReader& in, int style);

    // Takes `units` of work; false, and playing stops, when they are not left.
    bool charge(double units);
    // The picture and the room around it where lines drawn with the current pen still show.
    QRectF reachOfPen() const;
    // The part of `box` (output pixels) a drawing can change: within the picture and the clip.
    QRectF touched(const QRectF& box) const;
    // Charges filling and, with the current pen, outlining `path`.
    bool chargePath(const QPainterPath& path, bool fill, bool outline);

    const Metafile& m_file;
    Mapping m_mapping;
    Canvas m_canvas;
    AllocationBudget& m_budget;
    ObjectTable m_objects;
    TextCodec m_codec;
    DcState m_state;
    std::vector<DcState> m_saved;
    qint64 m_decodedPixels = 0; // of every bitmap drawn so far
    int m_unsavedDepth = 0;     // SaveDC records past the cap, which restores pop first
    qint64 m_workLeft;
    bool m_overBudget = false;
};

} // namespace kumi::wmf
