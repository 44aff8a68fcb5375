/*
 * Draws each stick as a line strip of three points, black to white to black, from three buffers of
 * its own. initializeGL() fills the buffers, resizeGL() puts the origin in the widget's centre,
 * and paintGL() walks the buffers in the same steps of three.
 */
#include "BareSticks.h"

BareSticks::BareSticks(int count, QWidget *parent)
    : BareWidget(parent)
    , m_count(count)
{
}

BareSticks::~BareSticks()
{
    // Deleting the buffers needs their context, which need not be current here.
    makeCurrent();
    glDeleteBuffers(m_buffers.size(), m_buffers.data());
}

void BareSticks::initializeGL()
{
    // Must come first: it resolves the functions that the GL calls below go through.
    BareWidget::initializeGL();
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);

    const double colors[9] = { 0, 0, 0, 1, 1, 1, 0, 0, 0 };
    const double vertices[6] = { -1, 0, 0, 0, 1, 0 };
    const GLuint indices[3] = { 0, 1, 2 };
    // For each stick, colours are at i, indices at i + 1 and positions at i + 2; a count of 0
    // leaves nothing to draw.
    m_buffers.resize(3 * m_count);
    glGenBuffers(m_buffers.size(), m_buffers.data());
    for (int i = 0; i < m_buffers.size(); i += 3) {
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[i]);
        glBufferData(GL_ARRAY_BUFFER, sizeof colors, colors, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[i + 1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[i + 2]);
        glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void BareSticks::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    ::glMatrixMode(GL_PROJECTION);
    ::glLoadIdentity();
    ::glOrtho(-w * 0.5, w * 0.5, -h * 0.5, h * 0.5, -1, 1);
    ::glMatrixMode(GL_MODELVIEW);
    ::glLoadIdentity();
}

void BareSticks::paintGL()
{
    // Positions run from -1 to 1 in x, so at width 152 a stick reaches 7.6 each way.
    const double halfLength = 0.05 * width();
    for (int i = 0; i < m_buffers.size(); i += 3) {
        ::glPushMatrix();
        ::glTranslated(i % 100 - 50, i % 60 - 30, 0);
        ::glPushMatrix();
        ::glRotated(i, 0, 0, 1);
        ::glPushMatrix();
        ::glScaled(halfLength, 0, 0);
        ::glEnableClientState(GL_COLOR_ARRAY);
        ::glEnableClientState(GL_INDEX_ARRAY);
        ::glEnableClientState(GL_VERTEX_ARRAY);
        // glVertexPointer remembers the buffer bound when it is called, so unbinding before the
        // draw is fine.
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[i + 2]);
        ::glVertexPointer(2, GL_DOUBLE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[i]);
        ::glColorPointer(3, GL_DOUBLE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // This one must stay bound until glDrawElements has read the indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[i + 1]);
        glDrawElements(GL_LINE_STRIP, 3, GL_UNSIGNED_INT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        ::glDisableClientState(GL_COLOR_ARRAY);
        ::glDisableClientState(GL_INDEX_ARRAY);
        ::glDisableClientState(GL_VERTEX_ARRAY);
        ::glPopMatrix();
        ::glPopMatrix();
        ::glPopMatrix();
    }
    glFinish();
}
