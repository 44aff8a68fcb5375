#pragma once

#include "scene/QtStick.h"

#include <QList>

class QScreen;

// The full-screen saver window: a scene that hides the pointer and ends the saver on
// the user's first key, button or determined mouse movement.
class QtMain : public QtStick
{
    Q_OBJECT

public:
    explicit QtMain(QWidget *parent = nullptr);

    // Runs the saver on every given screen until the user ends it; returns the exit code.
    static int run(const QList<QScreen *> &screens);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_moves = 0;
};
