// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/sheetprint.h"

#include "app/form1.h"
#include "app/program.h"
#include "export/pdfwriter.h"
#include "toolkit/dialogs.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace kumi {

// Sets up an A4 portrait high-resolution printer with 10 mm margins and opens Qt's preview dialog
// on it. The preview asks for pages through paintRequested whenever it needs them, for the preview
// and for the print, and the lambda draws the whole sheet again each time.
void printSheet(Program& program)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    printer.setCreator(programTitle());
    QPrintPreviewDialog preview(&printer, &program.form1());
    preview.setObjectName(QStringLiteral("printPreview"));
    preview.setWindowTitle(QStringLiteral("印刷プレビュー"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&program, &preview](QPrinter* target) {
                         // The range 0 to 0 shows a busy bar until the first report sets the real
                         // maximum. The dialog only appears if the work runs past 400 ms.
                         QProgressDialog progress(QStringLiteral("ページを作っています。"),
                                                  QStringLiteral("中止"), 0, 0, &preview);
                         progress.setObjectName(QStringLiteral("printProgress"));
                         progress.setWindowModality(Qt::WindowModal);
                         progress.setMinimumDuration(400);
                         // The painter begins on the printer the signal hands over and ends when
                         // the lambda returns.
                         QPainter painter(target);
                         paintSheetPages(program.sheet(), *target, painter,
                                         [&progress](int done, int pages) {
                                             progress.setMaximum(pages);
                                             progress.setValue(done);
                                             return !progress.wasCanceled();
                                         });
                     });
    // Blocks until the preview closes, so the printer and the preview on this stack outlive every
    // call of the lambda.
    preview.exec();
}

} // namespace kumi
