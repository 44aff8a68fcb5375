/*
 * Gives a GL widget QtStick's surface format; a frame clears only if a valid colour was set, and
 * in either case waits for the GL to finish.
 */
#include "BareWidget.h"

#include "scene/QtStick.h"

#include <QCoreApplication>

BareWidget::BareWidget(QWidget *parent)
    : QOpenGLWidget(parent)
{
    setFormat(QtStick::surfaceFormat());
}

void BareWidget::initializeGL()
{
    initializeOpenGLFunctions();
}

void BareWidget::paintGL()
{
    if (m_clearColor.isValid()) {
        glClearColor(m_clearColor.redF(), m_clearColor.greenF(), m_clearColor.blueF(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glFinish();
}

void BareWidget::keyPressEvent(QKeyEvent *)
{
    QCoreApplication::quit();
}
