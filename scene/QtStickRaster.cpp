#include "QtStickRaster.h"

#include "QtStick.h"
#include "QvStick.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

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
    setPenColor(Qt::black);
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
// a frame's area on its own and the painter clips every fill and stroke to the area, so
// both cost by the pieces the area is cut into; rectangles on a grid share their edges, and
// fifty sticks make a few dozen pieces instead of a hundred. The pixels the grid adds cost
// less than the pieces it saves.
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
        placed.centre = origin + QPointF(stick.position().x(), -stick.position().y());
        placed.angle = m_scene->time() * stick.spin();
        placed.halfLength = stick.halfLength();
        const qreal radians = placed.angle * M_PI / 180.0;
        const QPointF end(std::cos(radians) * placed.halfLength, -std::sin(radians) * placed.halfLength);
        // A smoothed line lights the pixels beside it as well.
        placed.bounds = onGrid(QRectF(placed.centre - end, placed.centre + end).normalized().toAlignedRect().adjusted(-2, -2, 2, 2));
        changed += placed.bounds.united(was);
    }
    if (!sticks.isEmpty())
        setPenColor(sticks.first()->color());
    return changed;
}

// One pen serves every stick of the scene: it is drawn along the unit stick from (-1, 0) to
// (1, 0), which each stick's transformation turns, stretches and places. Cosmetic, it stays
// one device pixel wide however it is stretched, as an OpenGL line does. The stick's colour
// has no alpha on the screen.
void QtStickRaster::setPenColor(const QColor &color)
{
    const QColor opaque = QColor::fromRgb(color.rgb());
    if (opaque == m_penColor)
        return;
    m_penColor = opaque;
    QLinearGradient gradient(-1, 0, 1, 0);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(0.5, opaque);
    gradient.setColorAt(1, Qt::black);
    m_pen = QPen(QBrush(gradient), 1, Qt::SolidLine, Qt::FlatCap);
    m_pen.setCosmetic(true);
}

void QtStickRaster::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen);
    for (const Placed &stick : qAsConst(m_placed)) {
        if (!event->region().intersects(stick.bounds))
            continue;
        painter.setTransform(QTransform::fromTranslate(stick.centre.x(), stick.centre.y())
                                 .rotate(-stick.angle)
                                 .scale(stick.halfLength, 1));
        painter.drawLine(QLineF(-1, 0, 1, 0));
    }
}

// The sticks take their sizes from the scene's, and start again as they do in OpenGL. The
// scene is never shown, so it only takes the size, and hears nothing of it.
void QtStickRaster::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scene->resize(size());
    m_scene->restartSticks();
    m_placed.clear();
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
