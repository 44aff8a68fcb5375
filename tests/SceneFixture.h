#pragma once

#include "scene/QtStick.h"
#include "scene/QvStick.h"

#include <QtTest>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtMath>

#include <cmath>

// A scene whose clock the test reads for the sticks, instead of the frame's clock.
class TestScene : public QtStick
{
public:
    using QtStick::QtStick;
    using QtStick::setTime;
};

// Shows a scene at the given size and waits until it is on the screen.
inline bool showScene(QtStick &scene, const QSize &size)
{
    scene.resize(size);
    scene.show();
    return QTest::qWaitForWindowExposed(&scene, 30000);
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

// The settings file beside the test program, where its scenes read it.
namespace SettingsFile {
inline QString path()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Pellorin.ini");
}

// Qt keeps a settings file it has read for as long as its size and time stay the same, so
// each write gets a time of its own, as files written in different seconds would have.
inline bool write(const QByteArray &content)
{
    static qint64 second = 1000000000;
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(content);
    file.flush();
    return file.setFileTime(QDateTime::fromSecsSinceEpoch(++second), QFileDevice::FileModificationTime);
}

inline QByteArray read()
{
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whatever stands at the path: a file, a folder or a pipe.
// The user's own file goes too: a scene would read it first.
inline void remove()
{
    QFile::remove(path());
    QDir().rmdir(path());
    QFile::remove(QtStick::userSettingsPath());
}
}
