// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/accessibility.h"

#include "toolkit/formwindow.h"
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

// A window is announced as a frame or a dialog named by its caption, not as an unnamed
// pane, which is what a plain top-level widget is to the accessibility bus.
class AccessibleFormWindow : public QAccessibleWidget
{
public:
    explicit AccessibleFormWindow(FormWindow* window)
        : QAccessibleWidget(window,
                            window->servesAsDialog() ? QAccessible::Dialog : QAccessible::Window)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* makeAccessible(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("kumi::ImageBox"))
        return new AccessibleImageBox(static_cast<QWidget*>(object));
    if (className == QLatin1String("kumi::FormWindow"))
        return new AccessibleFormWindow(static_cast<FormWindow*>(object));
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
