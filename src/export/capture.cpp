#include "export/capture.h"

#include "app/form1.h"
#include "app/program.h"
#include "export/form5.h"
#include "export/savenames.h"
#include "sheet/form2.h"
#include "toolkit/colors.h"
#include "toolkit/events.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"
#include "viewer/form3.h"

#include <QPainter>

namespace kumi {

QSize sheetPixelsSize(const Form2& form2, const ScreenTwips& screen)
{
    if (!capturesWholeSheet(screen.width, form2.outerWidthTwips()))
        return clientCaptureSize(form2.outerWidthTwips(), form2.outerHeightTwips(), screen.scale);
    return form2.picture1()->size();
}

QImage sheetPixels(Form2& form2, const ScreenTwips& screen)
{
    const QSize size = sheetPixelsSize(form2, screen);
    if (!capturesWholeSheet(screen.width, form2.outerWidthTwips())) {
        QImage image(size, QImage::Format_RGB32);
        if (image.isNull())
            return {};
        // Beyond the window's own pixels the capture box keeps its background.
        image.fill(toQColor(systemMenuColour));
        form2.render(&image);
        return image;
    }
    // The whole sheet, however wide and tall, at its own size.
    QWidget* sheet = form2.picture1();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(form2.palette().color(QPalette::Window));
    sheet->render(&image, QPoint(sheet->x(), 0));
    return image;
}

bool capturesheet(Program& program)
{
    ImageBox* box = program.form5().picture1();
    box->clearPicture();
    for (int round = 0; round < 2; ++round) {
        program.form1().setWindowStateClassic(stateMinimized);
        program.form3().setWindowStateClassic(stateMinimized);
        letPendingEventsRun(2);
    }
    Form2& form2 = program.form2();
    const ScreenTwips screen = screenTwips();
    const bool wholeSheet = capturesWholeSheet(screen.width, form2.outerWidthTwips());
    const QImage image = sheetPixels(form2, screen);
    if (wholeSheet)
        moveTwips(form2.picture1(), 0, 0);
    letPendingEventsRun(2);
    if (image.isNull())
        return false;
    box->setPicture(image);
    return true;
}

} // namespace kumi
