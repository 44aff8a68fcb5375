#pragma once

#include "scene/QtStick.h"

#include <QList>
#include <QPointer>
#include <QScreen>

#include <functional>

// The full-screen saver window: a scene that hides the pointer and ends the saver on
// the user's first key, button or determined mouse movement.
class QtMain : public QtStick
{
    Q_OBJECT

public:
    explicit QtMain(QWidget *parent = nullptr);

    // Runs the saver on every given screen until the user ends it; returns the exit code.
    // Screens that come meanwhile are covered too, those that go take their windows with
    // them, and those that change have their windows follow. Each window is prepared before
    // it first shows.
    static int run(const QList<QScreen *> &screens, const std::function<void(QtMain &)> &prepare = {});

    // Puts the window over the screen and keeps it there whatever the screen's geometry.
    void cover(QScreen *screen);
    // Shows the scene full screen over its screen.
    void showCovering();
    QScreen *coveredScreen() const { return m_screen; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_moves = 0;
    QPointer<QScreen> m_screen;
};
