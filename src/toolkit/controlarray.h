// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

namespace kumi {

// A control array: element 0 is the template; loading element n makes a hidden copy of
// element 0 named "<name>(n)"; unloading destroys it; a missing element is simply absent.
template <typename Control> class ControlArray
{
public:
    ControlArray(QString name, Control* element0) : m_name(std::move(name))
    {
        element0->setObjectName(elementName(0));
        m_elements[0] = element0;
    }

    // The element, or nullptr when it is not loaded.
    Control* at(int index) const
    {
        const auto it = m_elements.find(index);
        return it == m_elements.end() ? nullptr : it->second.data();
    }
    Control* operator()(int index) const { return at(index); }

    // Loads element n as a hidden copy of element 0; nullptr when n is taken or below 1.
    Control* load(int index)
    {
        Control* first = at(0);
        if (index < 1 || at(index) || !first)
            return nullptr;
        Control* copy = first->cloneControl(first->parentWidget());
        copy->setObjectName(elementName(index));
        m_elements[index] = copy;
        return copy;
    }

    // Destroys element n (never the template); false when it was not loaded.
    bool unload(int index)
    {
        Control* element = at(index);
        if (index == 0 || !element)
            return false;
        m_elements.erase(index);
        delete element;
        return true;
    }

    // Indexes of the loaded elements, rising, the template included.
    std::vector<int> indexes() const
    {
        std::vector<int> result;
        for (const auto& [index, element] : m_elements)
            if (element)
                result.push_back(index);
        return result;
    }

    QString elementName(int index) const { return QStringLiteral("%1(%2)").arg(m_name).arg(index); }

private:
    QString m_name;
    std::map<int, QPointer<Control>> m_elements;
};

} // namespace kumi
