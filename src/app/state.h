// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/value.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kumi {

// Full paths of the files laid in the picture slots, by picture number. Grows with the
// sheet; a number never laid gives the empty text.
class PicturePaths
{
public:
    QString operator()(int number) const;
    void set(int number, const QString& path);

private:
    std::vector<QString> m_paths;
};

// The program-wide state and the members of the operation window, by the names the whole
// program uses. Positions and sizes in twips.
struct SharedState
{
    // Layout settings (the settings file)
    std::int16_t topmargin = 0;
    std::int16_t xgap = 0;
    std::int16_t ygap = 0;
    std::int16_t capx = 0;
    std::int16_t capy = 0;
    // setlabel1 to setlabel5: the label parts of the settings fields, CP932 bytes
    std::array<QByteArray, 5> setlabel;

    PicturePaths picpath;
    QString showfolder;
    QString savefolder;
    std::int16_t browsemode = 0;
    std::int16_t saveabort = 0;
    std::int16_t jpgrate = 0;
    std::int16_t movetarget = 0;
    Value scrw;
    Value scrh;

    // Members of the operation window
    std::int16_t maxid = 0;
    Value indexn2;
    std::int16_t labelno = 0;
    std::int16_t kankaku = 0;
    double sw = 0;
    double maxtop = 0;
    std::int16_t midasicol = 0;
    std::int16_t showsindex = 0;
    // The viewer's fitting box; 32 bits so that today's wide screens fit.
    std::int32_t pwidth3 = 0;
    std::int32_t pheight3 = 0;
    float oritu = 0;
    std::int16_t scount = 0;
    std::int16_t stp = 0;
    QString fname;
};

} // namespace kumi
