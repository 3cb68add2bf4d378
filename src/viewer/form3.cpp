// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/form3.h"

#include "app/form1.h"
#include "app/program.h"
#include "picture/picture.h"
#include "picture/quarterturn.h"
#include "sheet/pictureframe.h"
#include "sheet/sheetmodel.h"
#include "toolkit/controltable.h"
#include "toolkit/fonts.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"
#include "viewer/fitting.h"
#include "viewer/rubberoverlay.h"
#include "viewer/stepping.h"
#include "viewer/viewermouse.h"

#include <QScreen>

namespace kumi {

namespace {

// Builds the borderless enlarged-picture window from a control table and lays it out by display
// mode, through modeGeometry on the current screen. Pictures arrive by loadNumber or loadFile,
// decoded at the pixels they are drawn at. m_shownPath, m_shownTurns and m_decodedWhole record
// which file is shown and whether it was decoded whole. takeOwnSize, fullPicture and showPicture
// use that record to decode the same file again at a larger size. The fitting box lives in the
// program's shared state (pwidth3, pheight3, oritu), set by the take-box methods and read by
// fitpicture.
std::vector<ControlSpec> controlTable()
{
    using K = ControlKind;
    std::vector<ControlSpec> t = {
        {"Image1", K::Image, "", {960, 840, 7185, 5880}},
        {"Label3", K::Label, "画像NO", {1080, 600, 600, 195}},
        {"Label1", K::Label, "x0", {120, 120, 210, 195}},
        {"Label2", K::Label, "y0", {120, 360, 210, 195}},
        {"Label5", K::Label, "x", {1440, 120, 330, 195}},
        {"Label6", K::Label, "y", {1440, 360, 210, 195}},
        {"Label9", K::Label, "動作", {2880, 120, 390, 195}},
    };
    // Only labels size themselves to their captions; the picture keeps its given rectangle.
    for (ControlSpec& row : t)
        row.autoSize = row.kind == K::Label;
    return t;
}

QSize screenPixels()
{
    const ScreenTwips screen = screenTwips();
    return {screen.scale.toPixelsX(screen.width), screen.scale.toPixelsY(screen.height)};
}

ModeGeometry modeOnScreen(int mode, const ScreenTwips& screen)
{
    return modeGeometry(mode, screen.width, screen.height, screen.availableTop,
                        screen.availableHeight);
}

} // namespace

Form3::Form3(Program& program)
    : FormWindow(QStringLiteral("Form3"), Border::None), m_program(program)
{
    // No taskbar button: a tool window.
    setWindowFlag(Qt::Tool, true);
    setWindowTitle(QStringLiteral("１画像拡大表示"));
    setFont(windowsFont(QStringLiteral("ＭＳ ゴシック"), 9.75));
    // The outer size is set in twips before the minimum and maximum are opened up, so the modes
    // can resize it afterwards.
    setOuterTwips(7365, 4905);
    // The window is sized by its display modes, so it must not stay at its first size.
    setMinimumSize(1, 1);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    createControls(client(), controlTable());
    m_image1 = client()->findChild<ImageBox*>(QStringLiteral("Image1"));
    m_image1->setStretch(true);
    followPictureFrame(program.sheet(), *m_image1);
    // The overlay covers the whole client area and is raised above the controls; resizeEvent keeps
    // it covering after every resize.
    m_overlay = new RubberOverlay(client());
    m_overlay->setGeometry(client()->rect());
    m_overlay->raise();
    m_mouse = std::make_unique<ViewerMouse>(program, *this);
    setWindowStateClassic(stateMaximized);
    // Escape minimizes this window and brings Form1 back to the normal state; every other key is
    // ignored here.
    connect(this, &FormWindow::keyDown, this, [this](int code) {
        if (code != keyEscape)
            return;
        setWindowStateClassic(stateMinimized);
        m_program.form1().setWindowStateClassic(stateNormal);
    });
}

Form3::~Form3() = default;

Label* Form3::label(const QString& name) const
{
    return client()->findChild<Label*>(name);
}

std::optional<int> Form3::shownNumber() const
{
    return numberFromLabel(numberLabel()->caption());
}

void Form3::setNumberCaption(const QString& caption)
{
    numberLabel()->setCaption(caption);
}

void Form3::placeLabel3()
{
    const TwipsRect picture = twipsGeometry(m_image1);
    moveTwips(numberLabel(), picture.left, picture.top - 200);
}

void Form3::applyNotes(int item)
{
    for (Label* readout : readoutLabels())
        readout->setVisible(item == 1);
    // Item 0 hides all six labels, item 1 shows them all, item 2 only the number.
    numberLabel()->setVisible(item == 1 || item == 2);
}

void Form3::applyWindowRow(int mode)
{
    const ScreenTwips screen = screenTwips();
    const ModeGeometry row = modeOnScreen(mode, screen);
    const QRect place(
        screen.scale.toPixelsX(row.window.left), screen.scale.toPixelsY(row.window.top),
        screen.scale.toPixelsX(row.window.width), screen.scale.toPixelsY(row.window.height));
    // A window already in the row's state and place is left alone: taking it out of the
    // maximized state and back on every picture makes it flicker and repaint. A window
    // manager maximizes it to the screen's free area; without one it keeps the place given.
    const QScreen* shownOn = QWidget::screen();
    // When the window manager has maximized the window, its geometry is the screen's available
    // area rather than the computed place, so that also counts as already placed.
    const bool maximizedByManager =
        row.windowState == stateMaximized && shownOn && geometry() == shownOn->availableGeometry();
    if (windowStateClassic() == row.windowState && (geometry() == place || maximizedByManager))
        return;
    // The window covers the screen in both states, also where no window manager
    // maximizes it.
    setWindowStateClassic(stateNormal);
    move(place.topLeft());
    resize(place.size());
    setWindowStateClassic(row.windowState);
}

void Form3::applyPictureRow(int mode)
{
    const ModeGeometry row = modeOnScreen(mode, screenTwips());
    m_image1->setStretch(row.stretch);
    // Mode 2's rectangle is never applied: an unstretched picture keeps its own size.
    if (row.stretch)
        setTwipsGeometry(m_image1, row.picture);
}

void Form3::takeOwnSize()
{
    // A file picture decoded at a reduced size is decoded again whole before stretch goes off, so
    // its own size shows the file's full pixels. If that decode fails the current picture stays,
    // and stretch still goes off.
    if (!m_decodedWhole && !m_shownPath.isEmpty()) {
        if (const auto whole = loadShownFile({})) {
            m_image1->setPicture(*whole);
            m_decodedWhole = true;
        }
    }
    m_image1->setStretch(false);
}

void Form3::centreOnScreen()
{
    const ScreenTwips screen = screenTwips();
    const TwipsRect picture = twipsGeometry(m_image1);
    const QPointF place =
        centredOnScreen(QSizeF(picture.width, picture.height), QSizeF(screen.width, screen.height));
    moveTwips(m_image1, place.x(), place.y());
}

std::optional<QSizeF> Form3::fittedTwips(int number) const
{
    const SheetSlot* slot = m_program.sheet().slot(number);
    if (!slot)
        return std::nullopt;
    // A slot without a recorded own size falls back to its bitmap's pixels converted to hundredths
    // of a millimetre.
    const QSize own =
        slot->ownSize.isEmpty() ? himetricFromPixels(slot->bitmap.size()) : shownOwnSize(*slot);
    const auto ratio = pictureRatio(own);
    if (!ratio)
        return std::nullopt;
    const SharedState& s = m_program.state();
    return fitPicture(*ratio, {s.pwidth3, s.pheight3, s.oritu});
}

bool Form3::fitpicture(int number)
{
    const auto size = fittedTwips(number);
    if (!size)
        return false;
    resizeTwips(m_image1, size->width(), size->height());
    return true;
}

QSize Form3::decodePixels(QSize box) const
{
    // In the screen's device pixels, so that the picture stays sharp where a pixel has more
    // than one.
    const double ratio = devicePixelRatioF();
    // A border takes one pixel on each side, so two per axis come off before the size is turned
    // into device pixels and capped at the screen's.
    const QSize inner = box - QSize(2, 2) * (m_image1->borderStyle() ? 1 : 0);
    return decodeSize(devicePixels(inner, ratio), devicePixels(screenPixels(), ratio));
}

QSize Form3::shownPixels() const
{
    return decodePixels(m_image1->size());
}

std::optional<QSize> Form3::decodeSizeFor(int number) const
{
    // Mode 2 decodes at the own size, reported as an empty size.
    if (m_program.state().showsindex == 2)
        return QSize();
    // The fit is checked before stretch, so a slot that cannot be fitted reports nullopt as
    // loadNumber would fail, even when not stretched.
    const auto size = fittedTwips(number);
    if (!size)
        return std::nullopt;
    if (!m_image1->stretch())
        return QSize();
    const TwipsScale scale = screenScale();
    // Negative pixel sizes are held at 0; the size is then turned back by the slot's quarter turns
    // so that it applies to the upright file.
    return turnedSize(decodePixels(QSize(std::max(0, scale.toPixelsX(size->width())),
                                         std::max(0, scale.toPixelsY(size->height())))),
                      pictureTurns(number));
}

int Form3::pictureTurns(int number) const
{
    const SheetSlot* slot = m_program.sheet().slot(number);
    return slot ? slot->turns : 0;
}

std::optional<QImage> Form3::loadShownFile(QSize target) const
{
    return decodeTurned([this](QSize upright) { return loadPicture(m_shownPath, upright); }, target,
                        m_shownTurns);
}

bool Form3::loadFile(const QString& path, const PictureDecoder& decode, int turns)
{
    // The shown path, turns and whole flag are assigned only after a successful decode, so a
    // failed load leaves the record and picture as they were.
    const bool whole = !m_image1->stretch();
    const QSize target = whole ? QSize() : shownPixels();
    auto picture = decodeTurned(
        [&](QSize upright) { return decode ? decode(path, upright) : loadPicture(path, upright); },
        target, turns);
    if (!picture)
        return false;
    // Only a decode at shown pixels carries the window's device pixel ratio, since those sizes
    // were device pixels.
    if (!whole)
        picture->setDevicePixelRatio(devicePixelRatioF());
    m_image1->setPicture(*picture);
    m_shownPath = path;
    m_shownTurns = turns;
    m_decodedWhole = whole;
    return true;
}

bool Form3::showOwnSize(const QString& path, const PictureDecoder& decode, int turns)
{
    // The window and the 10-twip box are set before loading and stay so when the load fails.
    // Centring comes after loading, so it uses the size the picture has then.
    applyWindowRow(2);
    m_image1->setStretch(false);
    resizeTwips(m_image1, 10, 10);
    if (!loadFile(path, decode, turns))
        return false;
    centreOnScreen();
    return true;
}

bool Form3::loadNumber(int number, const PictureDecoder& decode)
{
    const SharedState& s = m_program.state();
    const int turns = pictureTurns(number);
    if (s.showsindex == 2)
        return showOwnSize(s.picpath(number), decode, turns);
    // Fitting runs first so that shownPixels in loadFile reads the fitted size; a failed fit loads
    // nothing.
    return fitpicture(number) && loadFile(s.picpath(number), decode, turns);
}

void Form3::emptyPicture()
{
    m_image1->clearPicture();
    m_shownPath.clear();
    m_shownTurns = 0;
    // Marked whole with no path, so takeOwnSize, fullPicture and showPicture never try to decode
    // again.
    m_decodedWhole = true;
}

void Form3::setForeignPicture(const QImage& picture)
{
    m_image1->setPicture(picture);
    m_shownPath.clear();
    m_shownTurns = 0;
    m_decodedWhole = true;
}

bool Form3::takeBoxFromPicture()
{
    const TwipsRect picture = twipsGeometry(m_image1);
    return storeBox(boxFromSize(picture.width, picture.height));
}

bool Form3::takeBoxForEnlarging(int mode)
{
    // Mode 0 always fits into its full-width box.
    if (m_freeSizeGiven && mode != 0)
        return takeBoxFromFreeFrame();
    const ModeGeometry row = modeOnScreen(mode, screenTwips());
    return storeBox(boxFromSize(row.picture.width, row.picture.height));
}

QImage Form3::fullPicture() const
{
    if (!m_decodedWhole && !m_shownPath.isEmpty()) {
        // When the whole decode fails, the picture as shown is returned instead.
        if (const auto whole = loadShownFile({}))
            return *whole;
    }
    return m_image1->picture();
}

bool Form3::takeBoxFromFreeFrame()
{
    const SharedState& s = m_program.state();
    const auto width = s.scrw.toNumber();
    const auto height = s.scrh.toNumber();
    // An empty frame value reads as 0, which boxFromSize rejects; a non-numeric text fails here.
    if (!width || !height)
        return false;
    return storeBox(boxFromSize(*width, *height));
}

bool Form3::storeBox(const std::optional<FitBox>& box)
{
    // An unusable box leaves the shared state as it was.
    if (!box)
        return false;
    SharedState& s = m_program.state();
    s.pwidth3 = box->pwidth3;
    s.pheight3 = box->pheight3;
    s.oritu = box->oritu;
    return true;
}

void Form3::hidePicture()
{
    m_image1->hide();
}

void Form3::showPicture()
{
    // A picture drawn larger than it was decoded is decoded again, so it stays sharp.
    if (m_image1->stretch() && !m_shownPath.isEmpty()) {
        const QSize wanted = shownPixels();
        const QSize decoded = m_image1->picture().size();
        // Wider or taller on either side triggers a new decode; when it fails the current picture
        // is kept and still shown.
        if (wanted.width() > decoded.width() || wanted.height() > decoded.height()) {
            if (auto sharper = loadShownFile(wanted)) {
                sharper->setDevicePixelRatio(devicePixelRatioF());
                m_image1->setPicture(*sharper);
            }
        }
    }
    m_image1->show();
}

void Form3::clearDrawing()
{
    m_overlay->clear();
}

void Form3::resizeEvent(QResizeEvent* event)
{
    FormWindow::resizeEvent(event);
    m_overlay->setGeometry(client()->rect());
}

} // namespace kumi
