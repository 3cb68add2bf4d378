#include "sheetfixture.h"

#include "app/form1.h"
#include "sheet/form2.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAction>

namespace kumi::test {

SheetFixture::SheetFixture()
{
    writeDefaultSettings(m_dir.path());
    m_started = startProgram(m_dir.path());
}

ImageBox* SheetFixture::lay(int n, bool withCaption)
{
    Form2& sheet = program().form2();
    ImageBox* slot = sheet.imagexArray().load(n);
    if (!slot)
        return nullptr;
    const double left = 210 + (n - 1) * 1200;
    setTwipsGeometry(slot, {left, 720, 1080, 810});
    slot->show();
    if (withCaption) {
        Label* caption = sheet.labelxArray().load(n);
        moveTwips(caption, left, 440);
        caption->setCaption(QStringLiteral("  N0. %1").arg(n));
        caption->show();
        caption->raise();
    }
    program().state().picpath.set(n, QStringLiteral("/pictures/%1.jpg").arg(n));
    program().state().maxid = std::max<std::int16_t>(program().state().maxid, std::int16_t(n));
    return slot;
}

void SheetFixture::layPictures(int count)
{
    for (int n = 1; n <= count; ++n)
        lay(n);
}

void SheetFixture::select(int n)
{
    const QString number = QString::number(n);
    program().state().movetarget = 0;
    program().form1().label(QStringLiteral("Label2"))->setCaption(number);
}

void SheetFixture::choose(const QString& item)
{
    QAction* action = program().form1().menuItem(item);
    Q_ASSERT(action);
    action->trigger();
}

} // namespace kumi::test
