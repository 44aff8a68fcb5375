#include "BareWidget.h"

#include <QCoreApplication>

BareWidget::BareWidget(QWidget *parent)
    : QOpenGLWidget(parent)
{
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setSamples(4);
    setFormat(surfaceFormat);
}

void BareWidget::initializeGL()
{
    initializeOpenGLFunctions();
}

void BareWidget::paintGL()
{
    glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void BareWidget::keyPressEvent(QKeyEvent *)
{
    QCoreApplication::quit();
}
