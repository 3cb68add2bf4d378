// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QUndoCommand>
#include <QUndoStack>

#include <memory>
#include <vector>

namespace kumi {

class SheetModel;

// One step of the sheet's history. A step is pushed after its change was made: its first
// redo finds the change in force and does nothing.
class SheetStep : public QUndoCommand
{
public:
    using QUndoCommand::QUndoCommand;
    // The same step, in force as this one is, never merged with another.
    virtual std::unique_ptr<SheetStep> copy() const = 0;
    // The bitmaps the step holds, to bound what the history keeps alive.
    virtual void collectBitmaps(std::vector<QImage>& bitmaps) const { Q_UNUSED(bitmaps); }
    // Bytes of the step's own record besides the bitmaps (its copies of the sheet's lists),
    // to bound what the history keeps alive.
    virtual qint64 recordBytes() const { return 0; }
};

// The undo history of one sheet: a QUndoStack of SheetStep commands, bounded to
// `stepLimit` steps, to `bitmapLimit` bytes of bitmaps that only the history holds
// (pictures erased or laid and undone) and to `recordLimit` bytes of the steps' records
// (a sheet of thousands of pictures makes each record large), whichever comes first; the
// oldest steps go.
class SheetHistory : public QObject
{
    Q_OBJECT
public:
    static constexpr int stepLimit = 200;
    static constexpr qint64 bitmapLimit = qint64(256) << 20;
    static constexpr qint64 recordLimit = qint64(64) << 20;

    explicit SheetHistory(const SheetModel& sheet, QObject* parent = nullptr);

    QUndoStack& stack() { return m_stack; }
    const QUndoStack& stack() const { return m_stack; }
    // Pushes a step whose change is already made, then drops the oldest steps beyond the
    // bounds.
    void push(std::unique_ptr<SheetStep> step);
    // Forgets every step.
    void clear() { m_stack.clear(); }
    // Bytes of the bitmaps that the history holds and the sheet does not.
    qint64 heldBytes() const;
    // Another bound on those bytes (a test).
    void setBitmapLimit(qint64 bytes) { m_bitmapLimit = bytes; }
    // Bytes of the records of every step.
    qint64 recordBytes() const;
    // Another bound on those bytes (a test).
    void setRecordLimit(qint64 bytes) { m_recordLimit = bytes; }

private:
    // The bytes each step holds that no newer step and not the sheet holds, by index.
    std::vector<qint64> heldByStep() const;
    // The index of the oldest step to keep.
    int oldestKept() const;

    const SheetModel& m_sheet;
    QUndoStack m_stack;
    qint64 m_bitmapLimit = bitmapLimit;
    qint64 m_recordLimit = recordLimit;
};

} // namespace kumi
