#include "QtStickRaster.h"

#include "QtStick.h"
#include "QvStick.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <type_traits>
#include <vector>

#include <cmath>

constexpr QRgb black = 0xff000000;

QtStickRaster::QtStickRaster(QtStick *scene)
    : QWidget(nullptr, scene->windowFlags())
    , m_scene(scene)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(scene->sizePolicy());
    setCursor(scene->cursor());
    setFocusPolicy(scene->focusPolicy());
    setMouseTracking(scene->hasMouseTracking());
    setColour(black);
}

QSize QtStickRaster::sizeHint() const
{
    return m_scene->sizeHint();
}

QSize QtStickRaster::minimumSizeHint() const
{
    return m_scene->minimumSizeHint();
}

void QtStickRaster::frame()
{
    m_scene->startFrame();
    const QRegion changed = placeSticks();
    for (const auto &stick : m_scene->sticks())
        stick->move();
    update(changed);
}

// A frame's area is made of cells of a coarse grid. The window system is handed each
// rectangle of a frame's area on its own, so it costs by the pieces the area is cut into;
// rectangles on a grid share their edges, and make fewer pieces.
constexpr int grid = 32;

void QtStickRaster::Cells::reset(const QSize &size)
{
    columns = (size.width() + grid - 1) / grid;
    rows = (size.height() + grid - 1) / grid;
    crossed.assign(size_t(qMax(0, columns * rows)), false);
}

// The cells around a smoothed line, row of cells by row: where a slanted stick crosses a row
// it covers a few of its box's cells, and the window system is handed, and copies, only those.
// The pixels the line lights lie within two of it.
void QtStickRaster::Cells::markAlong(const QLineF &line)
{
    const QRectF box = QRectF(line.p1(), line.p2()).normalized().adjusted(-2, -2, 2, 2);
    const auto xAt = [&line](qreal y) {
        return line.x1() + qBound<qreal>(0, (y - line.y1()) / line.dy(), 1) * line.dx();
    };
    const int lastRow = qMin(rows - 1, qFloor(box.bottom() / grid));
    for (int row = qMax(0, qFloor(box.top() / grid)); row <= lastRow; ++row) {
        qreal left = box.left();
        qreal right = box.right();
        if (line.dy() != 0) {
            const qreal one = xAt(row * grid - 2);
            const qreal other = xAt((row + 1) * grid + 2);
            left = qMin(one, other) - 2;
            right = qMax(one, other) + 2;
        }
        // From the cell that holds the left edge to the last that starts before the right.
        const int first = qMax(0, qFloor(left / grid));
        const int last = qMin(columns - 1, qCeil(right / grid) - 1);
        if (first <= last)
            std::fill_n(crossed.begin() + row * columns + first, last - first + 1, true);
    }
}

// The cells crossed here or there.
void QtStickRaster::Cells::add(const Cells &other)
{
    std::transform(crossed.begin(), crossed.end(), other.crossed.begin(), crossed.begin(),
                   [](char one, char another) { return char(one | another); });
}

// The crossed cells as the rectangles Qt's union of them would make: each row of cells cut
// into its runs of crossed cells, and a row like the one above joined to it.
QRegion QtStickRaster::areaOf(const Cells &cells)
{
    m_pieces.clear();
    // The pieces from here on are the runs of the row above.
    int firstAbove = 0;
    for (int row = 0; row < cells.rows; ++row) {
        const auto begin = cells.crossed.cbegin() + row * cells.columns;
        const auto end = begin + cells.columns;
        if (row > 0 && firstAbove < m_pieces.size() && std::equal(begin, end, begin - cells.columns)) {
            for (int i = firstAbove; i < m_pieces.size(); ++i)
                m_pieces[i].setBottom(qMin((row + 1) * grid, height()) - 1);
            continue;
        }
        firstAbove = m_pieces.size();
        for (auto start = std::find(begin, end, true); start != end;) {
            const auto stop = std::find(start, end, false);
            const int column = int(start - begin);
            m_pieces << (QRect(column * grid, row * grid, int(stop - start) * grid, grid) & rect());
            start = std::find(stop, end, true);
        }
    }
    QRegion area;
    area.setRects(m_pieces.constData(), m_pieces.size());
    return area;
}

// Scene coordinates have their origin at the centre and y upwards, and angles turn
// counter-clockwise; the widget's y runs downwards. The area that changes covers the cells
// of the grid around each stick where it was, kept from the last frame, and where it is now.
QRegion QtStickRaster::placeSticks()
{
    const QVector<QSharedPointer<QvStick>> &sticks = m_scene->sticks();
    const QPointF origin(width() * 0.5, height() * 0.5);
    m_crossing.reset(size());
    if (!m_crossed.sameSize(m_crossing))
        m_crossed.reset(size());
    m_placed.resize(sticks.size());
    for (int i = 0; i < sticks.size(); ++i) {
        const QvStick &stick = *sticks.at(i);
        Placed &placed = m_placed[i];
        const QPointF centre = origin + QPointF(stick.position().x(), -stick.position().y());
        const qreal radians = m_scene->time() * stick.spin() * M_PI / 180.0;
        const QPointF end(std::cos(radians) * stick.halfLength(), -std::sin(radians) * stick.halfLength());
        placed.ends = QLineF(centre - end, centre + end);
        // A smoothed line lights the pixels beside it as well.
        placed.bounds = QRectF(placed.ends.p1(), placed.ends.p2()).normalized().toAlignedRect().adjusted(-2, -2, 2, 2);
        m_crossing.markAlong(placed.ends);
    }
    if (!sticks.isEmpty() && sticks.first()->color().rgb() != m_colour)
        setColour(sticks.first()->color().rgb());
    m_crossed.add(m_crossing);
    const QRegion changed = areaOf(m_crossed);
    std::swap(m_crossed, m_crossing);
    return changed;
}

// Visits the pixels of the canvas (its rows perRow pixels apart) that a line one pixel wide
// between the ends covers in part, smoothed as two pixels across each step along it, with
// the share of the pixel covered and the line's brightness there (none at both ends, full at
// the centre), both in 256ths. Only the steps that can reach the clip are taken, and what
// lies outside it is left out. Each step is computed from the line and its column alone, in
// whole numbers with 16 bits of fraction: drawing and erasing a line, in whatever pieces,
// visit the same pixels with the same shares.
template<typename Visit>
static void visitStick(QRgb *pixels, qsizetype perRow, QRect clip, const QLineF &ends, Visit visit)
{
    QPointF a = ends.p1();
    QPointF b = ends.p2();
    const bool steep = qAbs(b.y() - a.y()) > qAbs(b.x() - a.x());
    if (steep) {
        a = a.transposed();
        b = b.transposed();
        // QRect::transposed() would swap the size only, leaving the corner where it was.
        clip = QRect(clip.topLeft().transposed(), clip.size().transposed());
    }
    if (a.x() > b.x())
        std::swap(a, b);
    const qreal run = b.x() - a.x();
    const qreal slope = run > 0 ? (b.y() - a.y()) / run : 0;
    int first = qMax(qCeil(a.x() - 0.5), clip.left());
    int last = qMin(qFloor(b.x() - 0.5), clip.right());
    if (slope != 0) {
        // The columns where the line crosses the clip's first and last rows, a column wider;
        // bounded before they become integers, as a line that is almost level crosses far off.
        const auto columnAt = [&](qreal row) { return a.x() - 0.5 + (row + 0.5 - a.y()) / slope; };
        const qreal top = columnAt(clip.top() - 1);
        const qreal bottom = columnAt(clip.bottom() + 1);
        first = int(qBound<qreal>(first, std::floor(qMin(top, bottom)) - 1, last + 1));
        last = int(qBound<qreal>(first - 1, std::ceil(qMax(top, bottom)) + 1, last));
    }
    constexpr int fraction = 16;
    constexpr qint64 one = qint64(1) << fraction;
    const int start = qCeil(a.x() - 0.5);
    const qreal startAlong = start + 0.5 - a.x();
    const qint64 startAcross = qRound64((a.y() + slope * startAlong - 0.5) * one);
    const qint64 acrossStep = qRound64(slope * one);
    // How far from the centre, in halves of the line: 0 at the centre, 1 at the ends.
    const qreal perHalf = run > 0 ? 2 / run : 0;
    const qint64 startOffCentre = qRound64((startAlong - run / 2) * perHalf * one);
    const qint64 offCentreStep = qRound64(perHalf * one);
    // The columns taken all lie within the clip; a row does when it is less than the clip's
    // height below its top.
    const auto rowInside = [top = clip.top(), rows = unsigned(clip.height())](int row) {
        return unsigned(row - top) < rows;
    };
    // Most steps lie wholly inside, and ask once.
    const auto pairInside = [top = clip.top(), rows = unsigned(qMax(1, clip.height()) - 1)](int row) {
        return unsigned(row - top) < rows;
    };
    // Whole numbers add up exactly: each step is still what the line and its column give. The
    // loop is made once for steep lines and once for the others, so that no step asks which
    // way the image's rows and columns lie.
    const auto takeSteps = [&](auto steepLine) {
        constexpr bool transposed = decltype(steepLine)::value;
        const qsizetype along = transposed ? perRow : 1;
        const qsizetype across = transposed ? 1 : perRow;
        qint64 acrossAt = startAcross + acrossStep * (first - start);
        qint64 offCentre = startOffCentre + offCentreStep * (first - start);
        qsizetype alongAt = first * along;
        for (int column = first; column <= last; ++column, acrossAt += acrossStep, offCentre += offCentreStep, alongAt += along) {
            const int row = int(acrossAt >> fraction);
            const int below = int((acrossAt & (one - 1)) >> (fraction - 8));
            const int brightness = 256 - int(qMin(qAbs(offCentre), one) >> (fraction - 8));
            const qsizetype at = alongAt + row * across;
            if (pairInside(row)) {
                visit(pixels[at], 256 - below, brightness);
                visit(pixels[at + across], below, brightness);
                continue;
            }
            if (rowInside(row))
                visit(pixels[at], 256 - below, brightness);
            if (rowInside(row + 1))
                visit(pixels[at + across], below, brightness);
        }
    };
    if (steep)
        takeSteps(std::true_type());
    else
        takeSteps(std::false_type());
}

// The colour weighted by the light a stick gives a pixel, and what was there by the dark.
// Red and blue are blended at once, each in 16 bits of a word: the two weights add up to at
// most 256, so neither channel spills into the other.
static QRgb blend(QRgb colour, QRgb there, QRgb light, QRgb dark)
{
    return black | ((((colour & 0xff00ff) * light + (there & 0xff00ff) * dark) >> 8) & 0xff00ff)
        | ((((colour & 0xff00) * light + (there & 0xff00) * dark) >> 8) & 0xff00);
}

void QtStickRaster::setColour(QRgb colour)
{
    m_colour = colour;
    for (QRgb light = 0; light < m_overBlack.size(); ++light)
        m_overBlack[light] = blend(colour, black, light, 0);
}

// Black at both ends and the colour at the centre, blended over what is there by the share
// of each pixel the stick covers. Most of its pixels were black, just erased: the colour over
// black is looked up for each light.
void QtStickRaster::drawStick(const Canvas &canvas, const QRect &clip, const QLineF &ends) const
{
    const QRgb colour = m_colour;
    const auto &overBlack = m_overBlack;
    visitStick(canvas.pixels, canvas.perRow, clip, ends, [&](QRgb &there, int share, int brightness) {
        const QRgb light = QRgb(share * brightness >> 8);
        there = there == black ? overBlack[light] : blend(colour, there, light, QRgb(256 - share));
    });
}

// Erases the sticks drawn last and draws this frame's, band after band of the image's rows.
// A stick's rows lie a page apart in a large image: erasing brings them into the processor's
// caches, and its table of pages, for the drawing that follows, where erasing every stick
// first would have pushed them out again.
void QtStickRaster::eraseAndDraw(const Canvas &canvas, const QRect &clip) const
{
    constexpr int band = 32;
    const auto meets = [](const QRect &bounds, const QRect &rows) {
        return bounds.top() <= rows.bottom() && bounds.bottom() >= rows.top();
    };
    for (int top = clip.top(); top <= clip.bottom(); top += band) {
        const QRect rows = QRect(clip.left(), top, clip.width(), band) & clip;
        for (const Placed &stick : m_drawn) {
            if (meets(stick.bounds, rows))
                visitStick(canvas.pixels, canvas.perRow, rows, stick.ends, [](QRgb &there, int, int) { there = black; });
        }
        for (const Placed &stick : m_drawing) {
            if (meets(stick.bounds, rows))
                drawStick(canvas, rows, stick.ends);
        }
    }
}

// The window's image, where a painter of this widget would draw into it and this view can
// write its pixels. A picture taken of the view (grab(), which copies it to the clipboard) is
// painted into an image of its own, which must neither be taken for the window's nor be
// written over.
static QImage *windowImage(QPaintDevice *device, QBackingStore *store)
{
    if (!device || !store || device != store->paintDevice() || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    const bool opaque32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
        || format == QImage::Format_ARGB32;
    return opaque32 ? image : nullptr;
}

void QtStickRaster::Canvas::fill(const QRect &area, QRgb colour) const
{
    for (int row = area.top(); row <= area.bottom(); ++row)
        std::fill_n(pixels + row * perRow + area.left(), area.width(), colour);
}

// A frame erases the sticks it drew last, pixel by pixel, where the window kept them, and
// draws the sticks anew: only the pixels of the sticks are touched, not the area around
// them. Where the picture kept is not known to be the last one drawn (the first frame, a
// new size, another buffer of a Wayland compositor), the area is filled black first; so it
// is in a window image with an alpha channel (Wayland's), which Qt clears to transparent
// where it is about to be painted, and which would let the compositor show what lies behind.
// The window's image is found as a painter finds it, from where Qt redirects this widget's
// painting, without the cost of opening a painter every frame.
void QtStickRaster::paintEvent(QPaintEvent *event)
{
    QPoint offset;
    QImage *canvas = windowImage(redirected(&offset), backingStore());
    if (!canvas) {
        paintPicture(event->rect());
        return;
    }
    const qreal ratio = canvas->devicePixelRatioF();
    const QTransform toCanvas = QTransform::fromTranslate(-offset.x(), -offset.y()) * QTransform::fromScale(ratio, ratio);
    const QRect clip = toCanvas.mapRect(QRectF(rect())).toAlignedRect() & canvas->rect();
    const Kept kept{ canvas->constBits(), canvas->size(), toCanvas };
    const Canvas window(*canvas);
    placeDrawing(toCanvas);
    if (kept != m_kept || canvas->hasAlphaChannel()) {
        for (const QRect &area : event->region())
            window.fill(toCanvas.mapRect(QRectF(area)).toAlignedRect() & clip, black);
        m_drawn.clear();
    }
    eraseAndDraw(window, clip);
    m_kept = kept;
    std::swap(m_drawn, m_drawing);
}

// A picture of the view somewhere else than in its window, drawn whole into an image of its
// own and painted from there.
void QtStickRaster::paintPicture(const QRect &area)
{
    const qreal ratio = devicePixelRatioF();
    QImage picture(area.size() * ratio, QImage::Format_RGB32);
    picture.fill(Qt::black);
    placeDrawing(QTransform::fromTranslate(-area.x(), -area.y()) * QTransform::fromScale(ratio, ratio));
    const Canvas canvas(picture);
    for (const Placed &stick : qAsConst(m_drawing))
        drawStick(canvas, picture.rect(), stick.ends);
    QPainter(this).drawImage(area, picture);
}

// This frame's sticks, in an image's pixels.
void QtStickRaster::placeDrawing(const QTransform &toCanvas)
{
    m_drawing.clear();
    for (const Placed &stick : qAsConst(m_placed))
        m_drawing.append({ toCanvas.map(stick.ends), toCanvas.mapRect(stick.bounds) });
}

// The sticks take their sizes from the scene's, and start again as they do in OpenGL. The
// scene is never shown, so it only takes the size, and hears nothing of it.
void QtStickRaster::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scene->resize(size());
    m_scene->restartSticks();
    m_placed.clear();
    m_crossed = Cells();
    m_kept = Kept();
}

// Another widget may have drawn where this one was hidden.
void QtStickRaster::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_kept = Kept();
}

void QtStickRaster::keyPressEvent(QKeyEvent *event)
{
    QCoreApplication::sendEvent(m_scene, event);
}

void QtStickRaster::mousePressEvent(QMouseEvent *event)
{
    QCoreApplication::sendEvent(m_scene, event);
}

void QtStickRaster::mouseMoveEvent(QMouseEvent *event)
{
    QCoreApplication::sendEvent(m_scene, event);
}
