// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "sheet/sheetmodel.h"
#include "testutils.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>

using namespace kumi;

class TestPrint : public QObject
{
    Q_OBJECT
private slots:
    // The preview of a sheet of eight rows holds two pages; with KUMI_SCREENSHOTS set (a
    // folder) it is saved there as a picture to look at.
    void previewOfATwoPageSheet()
    {
        test::ProgramFixture p;
        SheetModel& sheet = p.program().sheet();
        const QString path = test::writePicture(p.dir.path(), QStringLiteral("a.jpg"), {400, 300});
        const QImage bitmap = QImage(path).scaled(320, 240);
        sheet.setSize({15360, 720.0 + 8 * 4000});
        // Framed pictures and captions, as the layout makes them by default.
        sheet.setSlotTemplateFramed(true);
        sheet.setTemplateFramed(true);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 3; ++c) {
                const int n = sheet.maxid() + 1;
                QVERIFY(sheet.addSlot(n, path, bitmap,
                                      {210.0 + c * 5000, 720.0 + r * 4000, 4800, 3600}));
                QVERIFY(sheet.addCaption(n, 5, QStringLiteral("  N0. %1").arg(n),
                                         {210.0 + c * 5000, 440.0 + r * 4000}));
            }
        int pages = -1;
        int ticks = 0;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            auto* view = preview ? preview->findChild<QPrintPreviewWidget*>() : nullptr;
            // A preview that never fills is closed rather than left waiting.
            if (preview && ++ticks > 400)
                preview->reject();
            if (!view || view->pageCount() == 0)
                return;
            poll.stop();
            pages = view->pageCount();
            const QString shots = qEnvironmentVariable("KUMI_SCREENSHOTS");
            if (!shots.isEmpty()) {
                preview->resize(1000, 740);
                view->fitInView();
                QCoreApplication::processEvents();
                preview->grab().save(QDir(shots).filePath(QStringLiteral("print-preview.png")));
            }
            preview->reject();
        });
        poll.start();
        QVERIFY(p.choose(QStringLiteral("print1")));
        QCOMPARE(pages, 2);
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
