#include "viewerfixture.h"

#include "app/form1.h"
#include "sheet/form2.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "viewer/form3.h"

#include <QColor>

namespace kumi::test {

Form3& ViewerSheet::viewer()
{
    return program().form3();
}

QString ViewerSheet::path(int number) const
{
    return dir.filePath(QStringLiteral("picture%1.jpg").arg(number));
}

std::unique_ptr<ViewerSheet> makeSheet(int count, QSize filePixels)
{
    auto sheet = std::make_unique<ViewerSheet>();
    writeDefaultSettings(sheet->dir.path());
    sheet->started = startProgram(sheet->dir.path());
    Program& program = sheet->program();
    for (int n = 1; n <= count; ++n) {
        const QString path = writePicture(sheet->dir.path(), QStringLiteral("picture%1.jpg").arg(n),
                                          filePixels, QColor::fromHsv((n * 37) % 360, 200, 220));
        ImageBox* slot = program.form2().imagexArray().load(n);
        setTwipsGeometry(slot,
                         {210.0 + (n - 1) % 2 * 5520, 720.0 + (n - 1) / 2 * 3950, 5400, 3600});
        slot->setPicture(*loadPicture(path, fixtureSlotPixels));
        slot->show();
        program.state().picpath.set(n, path);
        program.state().maxid = static_cast<std::int16_t>(n);
    }
    return sheet;
}

void selectPicture(Program& program, int number)
{
    program.form1().label(QStringLiteral("Label2"))->setCaption(QString::number(number));
    program.state().indexn2 = Value(QString::number(number));
}

void clearSelection(Program& program)
{
    program.form1().label(QStringLiteral("Label2"))->setCaption(QString());
    program.state().indexn2 = Value(QString());
}

} // namespace kumi::test
