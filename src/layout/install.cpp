#include "layout/install.h"

#include "app/form1.h"
#include "app/program.h"
#include "layout/layoutmenus.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

namespace kumi {

void installLayout(Program& program)
{
    installLayoutMenus(program);
    // Every change of the selection's caption is copied into indexn2 at once.
    Label* selection = program.form1().label(QStringLiteral("Label2"));
    QObject::connect(
        selection, &Label::captionChanged, &program,
        [&program](const QString& caption) { program.state().indexn2 = Value(caption); });
}

} // namespace kumi
