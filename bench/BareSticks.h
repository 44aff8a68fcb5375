#pragma once

#include "BareWidget.h"

#include <QVector>

// The GL calls that drawing a stick takes, issued for many sticks in a bare loop: one
// buffer object each for colours, indices and positions per stick, and the fixed-function
// state of the scene, with none of the scene's own bookkeeping.
class BareSticks : public BareWidget
{
public:
    explicit BareSticks(int count, QWidget *parent = nullptr);
    ~BareSticks() override;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    int m_count;
    QVector<GLuint> m_buffers;
};
