#pragma once

#include <QColor>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

// An OpenGL widget with the scene's surface format whose frame does what the scene's frame
// does besides drawing sticks (Qt's own clear and composition, and the scene's glFinish):
// the floor of what a frame of ours can cost. Given a clear colour it also paints it, so
// that its first frame can be seen on the screen. A key press ends the program.
class BareWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    explicit BareWidget(QWidget *parent = nullptr);

    void setClearColor(const QColor &color) { m_clearColor = color; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_clearColor;
};
