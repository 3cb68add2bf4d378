#include "viewer/fitting.h"

#include "toolkit/units.h"

#include <cmath>

namespace kumi {

std::optional<double> pictureRatio(QSize ownSize)
{
    if (ownSize.width() <= 0 || ownSize.height() <= 0)
        return std::nullopt;
    return static_cast<double>(ownSize.height()) / static_cast<double>(ownSize.width());
}

std::optional<QSizeF> fitPicture(double ratio, const FitBox& box)
{
    if (!std::isfinite(ratio) || ratio <= 0)
        return std::nullopt;
    QSizeF size;
    if (ratio >= static_cast<double>(box.oritu))
        size = QSizeF(box.pheight3 / ratio, box.pheight3);
    else
        size = QSizeF(box.pwidth3, ratio * box.pwidth3);
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return std::nullopt;
    return size;
}

std::optional<FitBox> boxFromSize(double width, double height)
{
    const auto w = toInt32(width);
    const auto h = toInt32(height);
    if (!w || !h || *w <= 0 || *h <= 0)
        return std::nullopt;
    return FitBox{*w, *h, static_cast<float>(static_cast<double>(*h) / *w)};
}

QPointF centredOnScreen(QSizeF picture, QSizeF screen)
{
    return {roundHalfEven((screen.width() - picture.width()) / 2),
            roundHalfEven((screen.height() - picture.height()) / 2)};
}

ModeGeometry modeGeometry(int mode, double screenWidth, double screenHeight)
{
    ModeGeometry g;
    g.windowState = mode == 0 ? 0 : 2;
    g.window = mode == 0 ? TwipsRect{0, -300, screenWidth, screenHeight}
                         : TwipsRect{0, 0, screenWidth, screenHeight};
    g.stretch = mode != 2;
    double left = 0;
    double top = 0;
    double margin = 0;
    if (mode == 3) {
        left = 1100;
        top = 850;
        margin = 2200;
    } else if (mode == 4) {
        left = 2500;
        top = 1500;
        margin = 5000;
    }
    const double width = screenWidth - margin;
    g.picture = {left, top, width, 0.75 * width};
    return g;
}

QSize decodeSize(QSize shown, QSize screen)
{
    QSize size = shown.expandedTo(QSize(1, 1));
    if (screen.isValid() && !screen.isEmpty() &&
        (size.width() > screen.width() || size.height() > screen.height()))
        size = size.scaled(screen, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return size;
}

} // namespace kumi
