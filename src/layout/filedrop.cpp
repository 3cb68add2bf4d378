// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/filedrop.h"

#include "app/program.h"
#include "layout/composer.h"
#include "layout/droppedfiles.h"
#include "layout/layoutstep.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace kumi {

namespace {

// Watches drag and drop events sent to the window it is parented to, and is deleted with that
// window.
class FileDrops : public QObject
{
public:
    FileDrops(Program& program, QWidget& window) : QObject(&window), m_program(program) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        // Enter and move are both accepted, since a drop is only offered where the last of them
        // was accepted.
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Declined data goes to the base filter, so the window handles the event as it would
            // without this filter.
            if (!takes(drag->mimeData()))
                return QObject::eventFilter(watched, event);
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!takes(drop->mimeData()))
                return QObject::eventFilter(watched, event);
            drop->acceptProposedAction();
            // The urls are sorted now, while the drop's data still exists, and the result is
            // copied into the queued call.
            const DroppedFiles dropped = droppedFiles(drop->mimeData()->urls());
            // Laid once the drop has ended: the file manager is not kept waiting for a
            // layout's messages.
            QMetaObject::invokeMethod(
                &m_program,
                [&program = m_program, dropped] {
                    // If a layout has started by the time this runs, runLayoutOfPaths returns
                    // without laying.
                    runLayoutOfPaths(program, dropped.pictures, dropped.skipped);
                },
                Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    bool takes(const QMimeData* data) const
    {
        // Nothing is taken without a url list or while the composer is laying.
        return data && data->hasUrls() && !m_program.composer().isLaying();
    }

    Program& m_program;
};

} // namespace

void acceptFileDrops(Program& program, QWidget& window)
{
    // Without this the window receives no drag events for the filter to see.
    window.setAcceptDrops(true);
    // Each call adds another filter, so one window should get only one call.
    window.installEventFilter(new FileDrops(program, window));
}

} // namespace kumi
