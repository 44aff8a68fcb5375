#pragma once

#include "StickSettings.h"

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QSharedPointer>
#include <QVector>
#include <memory>

class QRandomGenerator;
class QvStick;

// The scene every picture of the saver is drawn on: it owns the clock, the random
// generator, the stick count and colour, the sticks and the settings file.
class QtStick : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    static constexpr int maximumCount = StickSettings::maximumCount;
    // The pace of the frames.
    static constexpr int frameIntervalMs = 25;

    explicit QtStick(QWidget *parent = nullptr);
    ~QtStick() override;

    double time() const { return m_time; }
    QRandomGenerator *random() const { return m_random.get(); }
    QColor color() const { return m_color; }
    int count() const { return m_count; }
    const QVector<QSharedPointer<QvStick>> &sticks() const { return m_sticks; }
    // The settings file this scene read, or after a save the file it last tried to write.
    QString settingsPath() const { return m_iniPath; }

    void setColor(const QColor &color);
    void setCount(int count);
    bool saveSettings();

    // Whether frames are drawn at the frame pace; a scene nobody can see rests.
    bool isAnimating() const { return m_animating; }
    void setAnimating(bool animating);

    // What the scene asks of OpenGL: multisampled lines.
    static QSurfaceFormat surfaceFormat();
    // Whether this computer's OpenGL can draw the scene, and Qt compose it into a window:
    // a context with buffer objects, framebuffer objects and shader programs.
    static bool canDraw();
    // The widget that shows the scene: the scene itself, or once a stand-in was asked for,
    // the stand-in.
    QWidget *face();
    // A plain black window that takes the scene's place on the screen where OpenGL cannot
    // draw it; the scene stays hidden, and takes the input that reaches the stand-in.
    QWidget *standIn();
    // What the screen shows of the scene.
    QImage picture();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    // The clock reading that sticks see until the next frame samples the clock again.
    void setTime(double time) { m_time = time; }

private:
    void loadSettings();
    void rebuildSticks();
    void createSticks();
    void setProjection();

    QString m_iniPath;
    int m_count = 50;
    double m_time = 0.0;
    QColor m_color = Qt::white;
    QElapsedTimer m_clock;
    QBasicTimer m_frameTimer;
    bool m_animating = true;
    QVector<QSharedPointer<QvStick>> m_sticks;
    std::unique_ptr<QRandomGenerator> m_random;
    std::unique_ptr<QWidget> m_standIn;
};
