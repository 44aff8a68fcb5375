#pragma once

#include "StickSettings.h"

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPointer>
#include <QSharedPointer>
#include <QVector>

#include <functional>
#include <memory>

class QRandomGenerator;
class QtStickRaster;
class QvStick;

// The scene every picture of the saver is drawn on: it owns the clock, the random
// generator, the stick count and colour, the sticks and the settings file. It draws itself
// with OpenGL; where the process draws with Qt's raster painter instead, its raster view
// shows it, and the scene itself is never shown.
class QtStick : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    // The two ways of drawing a scene.
    enum Renderer { OpenGL, Raster };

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
    void setAnimating(bool animating);
    // From now on the scene also rests while the window that shows it is not exposed, as a
    // compositor tells of a window on an output that is powered down, and draws again as
    // soon as it is. Once the window exists.
    void restWhileUnexposed();

    // Reads the clock for a frame: every stick of the frame is drawn at this one reading.
    void startFrame();
    // Sends every stick off anew, sized for the scene as it is now.
    void restartSticks();

    // How this process draws its scenes, chosen once, before any window shows: OpenGL where
    // a graphics processor does the work; Qt's raster painter where OpenGL cannot draw the
    // scene, or runs on the main processor and would cost several times what the painter
    // does. PELLORIN_RENDERER=opengl or =raster chooses instead.
    static Renderer renderer();
    // The choice for what PELLORIN_RENDERER asks (empty when it is not set), given the
    // OpenGL renderer that the probe finds; the probe runs only when the choice needs it.
    static Renderer chooseRenderer(const QString &asked, const std::function<QString()> &probe);
    // What the scene asks of OpenGL: multisampled lines.
    static QSurfaceFormat surfaceFormat();
    // The name of the OpenGL renderer (GL_RENDERER) where this computer's OpenGL can draw
    // the scene and Qt compose it into a window: a context with buffer objects, framebuffer
    // objects and shader programs. Empty where it cannot.
    static QString openGLRenderer();
    // Whether a renderer of that name draws on the main processor.
    static bool isSoftware(const QString &openGLRenderer);

    // The widget that shows the scene: the scene itself where the process draws with
    // OpenGL, else its raster view.
    QWidget *face();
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
    // Whole milliseconds since the scene was made.
    virtual double clockReading() const;

private:
    void loadSettings();
    void rebuildSticks();
    void createSticks();
    void setProjection();
    bool drawsFrames() const;
    void updateFrameTimer();
    void followScale();

    QString m_iniPath;
    int m_count = 50;
    double m_time = 0.0;
    QColor m_color = Qt::white;
    QElapsedTimer m_clock;
    QBasicTimer m_frameTimer;
    bool m_animating = true;
    bool m_exposed = true;
    // The device pixel ratio that Qt made the framebuffer for.
    qreal m_framebufferRatio = 0;
    QPointer<QWindow> m_shownIn;
    QVector<QSharedPointer<QvStick>> m_sticks;
    std::unique_ptr<QRandomGenerator> m_random;
    std::unique_ptr<QtStickRaster> m_raster;
};
