#include "QtStickRaster.h"

#include "QtStick.h"
#include "QvStick.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QtMath>

#include <cmath>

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

// A stick's rectangle grown to a coarse grid. The window system is handed each rectangle of
// a frame's area on its own, so it costs by the pieces the area is cut into; rectangles on a
// grid share their edges, and fifty sticks make a few dozen pieces instead of a hundred.
static QRect onGrid(const QRect &rect)
{
    constexpr int grid = 32;
    const auto down = [](int coordinate) { return coordinate - (coordinate % grid + grid) % grid; };
    return QRect(QPoint(down(rect.left()), down(rect.top())), QPoint(down(rect.right()) + grid - 1, down(rect.bottom()) + grid - 1));
}

// Scene coordinates have their origin at the centre and y upwards, and angles turn
// counter-clockwise; the widget's y runs downwards. The area that changes covers each
// stick where it was and where it is now in one rectangle: fewer rectangles are cheaper.
QRegion QtStickRaster::placeSticks()
{
    const QVector<QSharedPointer<QvStick>> &sticks = m_scene->sticks();
    const QPointF origin(width() * 0.5, height() * 0.5);
    QRegion changed;
    for (int i = sticks.size(); i < m_placed.size(); ++i)
        changed += m_placed.at(i).bounds;
    m_placed.resize(sticks.size());
    for (int i = 0; i < sticks.size(); ++i) {
        const QvStick &stick = *sticks.at(i);
        Placed &placed = m_placed[i];
        const QRect was = placed.bounds;
        const QPointF centre = origin + QPointF(stick.position().x(), -stick.position().y());
        const qreal radians = m_scene->time() * stick.spin() * M_PI / 180.0;
        const QPointF end(std::cos(radians) * stick.halfLength(), -std::sin(radians) * stick.halfLength());
        placed.ends = QLineF(centre - end, centre + end);
        // A smoothed line lights the pixels beside it as well.
        placed.bounds = onGrid(QRectF(placed.ends.p1(), placed.ends.p2()).normalized().toAlignedRect().adjusted(-2, -2, 2, 2));
        changed += placed.bounds.united(was);
    }
    if (!sticks.isEmpty())
        m_colour = sticks.first()->color().rgb();
    return changed;
}

// Visits the pixels that a line one pixel wide from a to b covers in part, smoothed as two
// pixels across each step along it, with the share of the pixel covered and how far along
// the line (0 to 1) it lies. Computed from the line alone, so that drawing and erasing a
// line visit the same pixels.
template<typename Visit>
static void visitSmoothLine(QPointF a, QPointF b, Visit visit)
{
    const bool steep = qAbs(b.y() - a.y()) > qAbs(b.x() - a.x());
    if (steep) {
        a = a.transposed();
        b = b.transposed();
    }
    if (a.x() > b.x())
        std::swap(a, b);
    const qreal run = b.x() - a.x();
    const qreal slope = run > 0 ? (b.y() - a.y()) / run : 0;
    for (int column = qCeil(a.x() - 0.5); column <= qFloor(b.x() - 0.5); ++column) {
        const qreal along = column + 0.5 - a.x();
        const qreal across = a.y() + slope * along - 0.5;
        const int row = qFloor(across);
        const qreal share = across - row;
        const qreal t = run > 0 ? along / run : 0.5;
        visit(steep ? QPoint(row, column) : QPoint(column, row), 1 - share, t);
        visit(steep ? QPoint(row + 1, column) : QPoint(column, row + 1), share, t);
    }
}

// Visits the pixels of the canvas that the stick covers in part, within the clip.
template<typename Visit>
static void visitStick(QImage &canvas, const QRect &clip, const QTransform &toCanvas, const QLineF &ends, Visit visit)
{
    const QLineF line = toCanvas.map(ends);
    uchar *const pixels = canvas.bits();
    const qsizetype stride = canvas.bytesPerLine();
    visitSmoothLine(line.p1(), line.p2(), [&](QPoint pixel, qreal share, qreal t) {
        if (clip.contains(pixel))
            visit(reinterpret_cast<QRgb *>(pixels + pixel.y() * stride)[pixel.x()], share, t);
    });
}

// Black at both ends and the colour at the centre, blended over what is there by the share
// of each pixel the stick covers.
void QtStickRaster::drawStick(QImage &canvas, const QRect &clip, const QTransform &toCanvas, const Placed &stick) const
{
    const QRgb colour = m_colour;
    visitStick(canvas, clip, toCanvas, stick.ends, [colour](QRgb &there, qreal share, qreal t) {
        const int light = int(256 * share * (1 - qAbs(2 * t - 1)));
        const int dark = int(256 * (1 - share));
        const auto mix = [&](int shift) {
            return ((((colour >> shift) & 0xff) * light + ((there >> shift) & 0xff) * dark) >> 8) << shift;
        };
        there = 0xff000000 | mix(16) | mix(8) | mix(0);
    });
}

void QtStickRaster::eraseStick(QImage &canvas, const QRect &clip, const QTransform &toCanvas, const Placed &stick) const
{
    visitStick(canvas, clip, toCanvas, stick.ends, [](QRgb &there, qreal, qreal) { there = 0xff000000; });
}

// The image the painter draws into, where it is one whose pixels this view can write: the
// window's backing store as a rule.
static QImage *canvasOf(QPainter &painter)
{
    QPaintDevice *device = painter.paintEngine()->paintDevice();
    if (device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    const bool opaque32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
        || format == QImage::Format_ARGB32;
    return opaque32 && painter.deviceTransform().type() <= QTransform::TxScale ? image : nullptr;
}

// A frame erases the sticks it drew last, pixel by pixel, where the window kept them, and
// draws the sticks anew: only the pixels of the sticks are touched, not the area around
// them. Where the picture kept is not known to be the last one drawn (the first frame, a
// new size, a picture taken of the view), the area is filled black first.
void QtStickRaster::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QImage scratch;
    QImage *canvas = canvasOf(painter);
    QTransform toCanvas = painter.deviceTransform();
    if (!canvas) {
        const qreal ratio = devicePixelRatioF();
        scratch = QImage(event->rect().size() * ratio, QImage::Format_RGB32);
        canvas = &scratch;
        toCanvas = QTransform::fromTranslate(-event->rect().x(), -event->rect().y()) * QTransform::fromScale(ratio, ratio);
    }
    const QRect clip = toCanvas.mapRect(QRectF(rect())).toAlignedRect() & canvas->rect();
    const Kept kept{ canvas->constBits(), canvas->size(), toCanvas };
    if (canvas == &scratch) {
        scratch.fill(Qt::black);
    } else if (kept == m_kept) {
        for (const Placed &stick : qAsConst(m_drawn))
            eraseStick(*canvas, clip, toCanvas, stick);
    } else {
        painter.fillRect(event->rect(), Qt::black);
    }
    for (const Placed &stick : qAsConst(m_placed))
        drawStick(*canvas, clip, toCanvas, stick);
    if (canvas == &scratch) {
        painter.drawImage(event->rect(), scratch);
        return;
    }
    m_kept = kept;
    m_drawn = m_placed;
}

// The sticks take their sizes from the scene's, and start again as they do in OpenGL. The
// scene is never shown, so it only takes the size, and hears nothing of it.
void QtStickRaster::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scene->resize(size());
    m_scene->restartSticks();
    m_placed.clear();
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
