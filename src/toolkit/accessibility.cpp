#include "toolkit/accessibility.h"

#include "toolkit/imagebox.h"

#include <QAccessibleWidget>

namespace kumi {

namespace {
class AccessibleImageBox : public QAccessibleWidget
{
public:
    explicit AccessibleImageBox(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic)
    {
    }
};

QAccessibleInterface* makeAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("kumi::ImageBox") && object && object->isWidgetType())
        return new AccessibleImageBox(static_cast<QWidget*>(object));
    return nullptr;
}
} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(makeAccessible);
        installed = true;
    }
}

} // namespace kumi
