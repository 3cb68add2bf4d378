// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/pictureframe.h"

#include "sheet/sheetmodel.h"
#include "toolkit/imagebox.h"

namespace kumi {

void followPictureFrame(const SheetModel& model, ImageBox& box)
{
    // Border style 1 when the slot template is framed, else 0. It is applied now and again on each
    // look change of slot 0.
    const auto apply = [&model, &box] { box.setBorderStyle(model.slotTemplateFramed() ? 1 : 0); };
    apply();
    QObject::connect(&model, &SheetModel::slotChanged, &box, [apply](int n, unsigned changes) {
        if (n == 0 && (changes & ChangeLook))
            apply();
    });
}

} // namespace kumi
