// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/state.h"

namespace kumi {

// Out-of-range numbers, negative or past the end, give an empty QString rather than failing.
QString PicturePaths::operator()(int number) const
{
    if (number < 0 || static_cast<std::size_t>(number) >= m_paths.size())
        return {};
    return m_paths[static_cast<std::size_t>(number)];
}

void PicturePaths::set(int number, const QString& path)
{
    // A negative number is ignored and nothing is stored.
    if (number < 0)
        return;
    // Setting number 5 on a 3-entry list grows it to 6 entries; slots 3 and 4 then hold empty
    // strings.
    if (static_cast<std::size_t>(number) >= m_paths.size())
        m_paths.resize(static_cast<std::size_t>(number) + 1);
    m_paths[static_cast<std::size_t>(number)] = path;
}

} // namespace kumi
