/*
 * Glides one stick between random points of the scene and draws it as a three-vertex line strip
 * from OpenGL buffers. initialize() fills the buffers if it can and ends in restart(), which reads
 * the scene's size and clock and begins the first leg. From then on paint() draws and calls
 * move(), which works out the position from the leg's origin, direction and elapsed time, and
 * takes a new target once that leg has run out.
 */
#include "QvStick.h"

#include "QtStick.h"

#include <QOpenGLBuffer>
#include <QRandomGenerator>
#include <cmath>

QvStick::QvStick(double offset, const QColor &color, QtStick *scene)
    : QObject(scene)
    , m_scene(scene)
    , m_offset(offset)
    , m_color(color)
    , m_colorBuffer(std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer))
    , m_indexBuffer(std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::IndexBuffer))
    , m_vertexBuffer(std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer))
{
}

QvStick::~QvStick()
{
    m_scene->makeCurrent();
    m_colorBuffer->destroy();
    m_indexBuffer->destroy();
    m_vertexBuffer->destroy();
}

static void upload(QOpenGLBuffer &buffer, const void *data, int bytes)
{
    // allocate() copies the data, so the callers' local arrays need not outlive the call.
    buffer.bind();
    buffer.allocate(data, bytes);
    buffer.release();
}

void QvStick::initialize()
{
    m_colorBuffer->create();
    m_indexBuffer->create();
    m_vertexBuffer->create();

    // Without a current context no buffer comes into being; such a stick still moves
    // but draws nothing, rather than drawing from arrays that no buffer backs.
    if (m_colorBuffer->isCreated() && m_indexBuffer->isCreated() && m_vertexBuffer->isCreated()) {
        const double colors[9] = { 0, 0, 0, m_color.redF(), m_color.greenF(), m_color.blueF(), 0, 0, 0 };
        upload(*m_colorBuffer, colors, sizeof colors);

        const double vertices[6] = { -1, 0, 0, 0, 1, 0 };
        upload(*m_vertexBuffer, vertices, sizeof vertices);

        // Stays 0 unless all three buffers exist, which is how paint() knows to skip draw().
        m_indexCount = 3;
        const quint32 indices[3] = { 0, 1, 2 };
        upload(*m_indexBuffer, indices, sizeof indices);
    }

    restart();
}

void QvStick::restart()
{
    m_legStart = m_scene->time();
    const double w = m_scene->width();
    const double h = m_scene->height();
    m_halfLength = 0.05 * w;
    // Set before beginLeg(), which divides by it: a scene of 800 by 600 gives 0.07 per clock unit.
    m_speed = 5e-5 * (h + w);
    const quint32 sense = m_scene->random()->generate();
    m_spin = (sense & 0x80000000u ? 1e-5 : -1e-5) * (h + w);
    m_position = QPointF(0, m_offset * (h * 0.5));
    // beginLeg() measures from m_position but move() starts from m_origin, so the two must agree
    // when a leg begins.
    m_origin = m_position;
    beginLeg(chooseTarget());
}

QPointF QvStick::chooseTarget() const
{
    const double w = m_scene->width();
    const double h = m_scene->height();
    const double a = m_scene->random()->generateDouble();
    const double b = m_scene->random()->generateDouble();
    // The scene's centre is (0, 0): at 800 by 600, b = 0.75 and a = 0.5 give (200, 0).
    return QPointF(b * w - w * 0.5, a * h - h * 0.5);
}

// A leg of no length (a target on the stick itself, or a scene of no size) has no
// direction: the stick stays where it is and takes a new leg at the next frame.
void QvStick::beginLeg(const QPointF &target)
{
    const QPointF delta = target - m_position;
    const double length = std::hypot(delta.x(), delta.y());
    if (length > 0 && m_speed > 0) {
        m_direction = delta / length;
        m_legDuration = length / m_speed;
    } else {
        m_direction = QPointF();
        m_legDuration = 0.0;
    }
}

void QvStick::paint()
{
    if (m_indexCount > 0)
        draw();
    move();
}

void QvStick::draw()
{
    ::glPushMatrix();
    ::glTranslated(m_position.x(), m_position.y(), 0);
    ::glPushMatrix();
    ::glRotated(m_scene->time() * m_spin, 0, 0, 1);
    ::glPushMatrix();
    ::glScaled(m_halfLength, 0, 0);

    ::glEnableClientState(GL_COLOR_ARRAY);
    ::glEnableClientState(GL_INDEX_ARRAY);
    ::glEnableClientState(GL_VERTEX_ARRAY);

    // The pointer call records the buffer bound at that moment, so it can be released before
    // drawing; the index buffer must stay bound through glDrawElements.
    m_vertexBuffer->bind();
    ::glVertexPointer(2, GL_DOUBLE, 0, nullptr);
    m_vertexBuffer->release();

    m_colorBuffer->bind();
    ::glColorPointer(3, GL_DOUBLE, 0, nullptr);
    m_colorBuffer->release();

    m_indexBuffer->bind();
    ::glDrawElements(GL_LINE_STRIP, m_indexCount, GL_UNSIGNED_INT, nullptr);
    m_indexBuffer->release();

    ::glDisableClientState(GL_COLOR_ARRAY);
    ::glDisableClientState(GL_INDEX_ARRAY);
    ::glDisableClientState(GL_VERTEX_ARRAY);

    ::glPopMatrix();
    ::glPopMatrix();
    ::glPopMatrix();
}

void QvStick::move()
{
    const double elapsed = m_scene->time() - m_legStart;
    if (m_legDuration > elapsed) {
        m_position = m_origin + m_direction * (m_speed * elapsed);
        return;
    }

    // Time past the leg's end is dropped: a leg of 2000 noticed at 2016 stops on its target, and
    // the next counts from the present reading.
    m_legStart = m_scene->time();
    const QPointF end = m_origin + m_direction * (m_speed * m_legDuration);
    m_position = end;
    m_origin = end;
    beginLeg(chooseTarget());
}
