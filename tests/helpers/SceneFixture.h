#pragma once

#include "Generous.h"
#include "SettingsFile.h"
#include "scene/QtStick.h"
#include "scene/QvStick.h"

#include <QtTest>

#include <QtMath>

#include <cmath>

// A scene whose clock the test sets: for the sticks directly, or for every frame from then on.
class TestScene : public QtStick
{
public:
    using QtStick::QtStick;
    using QtStick::setTime;

    void freezeClock(double time) { m_frozen = time; }

protected:
    double clockReading() const override { return m_frozen >= 0 ? m_frozen : QtStick::clockReading(); }

private:
    double m_frozen = -1;
};

// Shows a scene at the given size and waits until it is on the screen.
inline bool showScene(QtStick &scene, const QSize &size)
{
    scene.resize(size);
    scene.show();
    return QTest::qWaitForWindowExposed(&scene, generousMs);
}

// Where a stick lies in a picture of a scene of the given size, at the given time and
// position: its centre in pixels, and the unit vectors along it and across it.
struct StickPlace
{
    QPointF centre;
    QPointF along;
    QPointF across() const { return QPointF(-along.y(), along.x()); }
};

inline StickPlace stickPlace(const QvStick &stick, const QPointF &position, double time, const QSize &sceneSize)
{
    const double angle = qDegreesToRadians(time * stick.spin());
    return { QPointF(sceneSize.width() / 2.0 + position.x(), sceneSize.height() / 2.0 - position.y()),
             QPointF(std::cos(angle), -std::sin(angle)) };
}
