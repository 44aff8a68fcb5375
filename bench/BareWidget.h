#pragma once

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

// An OpenGL widget with the scene's surface format whose paint only clears: the floor of
// what a frame of ours can cost. A key press ends the program.
class BareWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    explicit BareWidget(QWidget *parent = nullptr);

protected:
    void initializeGL() override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent *event) override;
};
