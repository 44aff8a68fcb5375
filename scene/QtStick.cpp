#include "QtStick.h"

#include "QtStickRaster.h"
#include "QvStick.h"
#include "platform/FrameTimer.h"
#include "platform/StandardError.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QRandomGenerator>
#include <QTime>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>

// Says how each scene draws, where QT_LOGGING_RULES asks for "pellorin.renderer.info=true";
// silent otherwise.
Q_LOGGING_CATEGORY(rendererLog, "pellorin.renderer", QtWarningMsg)

namespace {

// A screen reader meets the scene, whichever renderer draws it, as a picture.
QAccessibleInterface *pictureInterface(const QString &className, QObject *object)
{
    if ((className == QLatin1String("QtStick") || className == QLatin1String("QtStickRaster")) && object
        && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

}

QtStick::QtStick(QWidget *parent)
    : QOpenGLWidget(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(pictureInterface), true);
    Q_UNUSED(factoryInstalled)
    m_clock.start();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFormat(surfaceFormat());

    const quint32 seed = quint32(QTime::currentTime().msecsSinceStartOfDay());
    m_random = std::make_unique<QRandomGenerator>(seed);

    loadSettings();
    connect(this, &QOpenGLWidget::resized, this, [this] { m_framebufferRatio = devicePixelRatioF(); });
}

QtStick::~QtStick() = default;

void QtStick::setColor(const QColor &color)
{
    m_color = color;
    rebuildSticks();
}

void QtStick::setCount(int count)
{
    m_count = count;
    rebuildSticks();
}

void QtStick::loadSettings()
{
    const StickSettings stored = StickSettings::load();
    m_iniPath = stored.path;
    m_color = stored.color;
    m_count = stored.count;
}

bool QtStick::saveSettings()
{
    StickSettings settings{ m_iniPath, m_color, m_count };
    const bool saved = settings.save();
    m_iniPath = settings.path;
    return saved;
}

// The sticks' buffers live in this widget's context. Before the widget is initialised
// there is nothing to rebuild: initializeGL builds the sticks with the values set by then.
// Sticks that the raster view shows need no context.
void QtStick::rebuildSticks()
{
    if (m_raster) {
        createSticks();
        return;
    }
    if (!isValid())
        return;
    makeCurrent();
    createSticks();
}

void QtStick::createSticks()
{
    m_sticks = {};
    if (m_count <= 0)
        return;

    m_sticks.reserve(m_count);
    for (int i = 0; i < m_count; ++i) {
        const double offset = i * 1.8 / m_count - 0.9;
        auto stick = QSharedPointer<QvStick>::create(offset, m_color, this);
        if (m_raster)
            stick->restart();
        else
            stick->initialize();
        m_sticks.append(stick);
    }
}

void QtStick::initializeGL()
{
    initializeOpenGLFunctions();
    qCInfo(rendererLog, "drawing with OpenGL (%s)", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    glClearColor(0, 0, 0, 1);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    createSticks();
    setProjection();
    setAnimating(m_animating);
}

void QtStick::setAnimating(bool animating)
{
    m_animating = animating;
    updateFrameTimer();
}

void QtStick::restWhileUnexposed()
{
    m_shownIn = face()->window()->windowHandle();
    if (m_shownIn)
        m_shownIn->installEventFilter(this);
}

bool QtStick::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_shownIn && event->type() == QEvent::Expose) {
        m_exposed = m_shownIn->isExposed();
        updateFrameTimer();
    }
    return QOpenGLWidget::eventFilter(watched, event);
}

void QtStick::updateFrameTimer()
{
    if (!m_animating || !m_exposed)
        m_frameTimer.stop();
    else if (drawsFrames() && !m_frameTimer.isActive())
        m_frameTimer.start(frameIntervalMs, FrameTimer::type(), this);
}

// Frames need the sticks: built by the raster view as it comes, or by initializeGL.
bool QtStick::drawsFrames() const
{
    return m_raster || context();
}

void QtStick::setProjection()
{
    const double w = width();
    const double h = height();
    ::glMatrixMode(GL_PROJECTION);
    ::glLoadIdentity();
    ::glOrtho(-w * 0.5, w * 0.5, -h * 0.5, h * 0.5, -1, 1);
    ::glMatrixMode(GL_MODELVIEW);
    ::glLoadIdentity();
}

void QtStick::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    restartSticks();
    setProjection();
}

void QtStick::restartSticks()
{
    for (const auto &stick : qAsConst(m_sticks))
        stick->restart();
}

// Qt clears the framebuffer to transparent black, and only after a frame has been composed
// into the window. Where frames are drawn faster than they are composed, or the window's
// buffers are reused as they were (a busy Wayland compositor), a transparent frame lets the
// earlier ones show through as trails. Each frame starts from opaque black itself.
void QtStick::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT);
    startFrame();
    for (const auto &stick : qAsConst(m_sticks))
        stick->paint();
    glFinish();
}

void QtStick::startFrame()
{
    m_time = clockReading();
}

double QtStick::clockReading() const
{
    return double(m_clock.elapsed());
}

// Subclasses run timers of their own; only the frame timer draws a frame.
void QtStick::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_frameTimer.timerId())
        QOpenGLWidget::timerEvent(event);
    else if (m_raster)
        m_raster->frame();
    else {
        followScale();
        update();
    }
}

// Qt makes the framebuffer anew when the window goes to a screen of another scale. On Wayland
// the compositor may show a window on an output of another scale than that of the screen Qt
// made it on, the window's scale follows, yet Qt sees no change of screen: the framebuffer
// keeps the other scale's size, and the scene would fill only a part of it. Qt is told of
// the change as of a change of screen, and makes the framebuffer anew.
void QtStick::followScale()
{
    if (m_framebufferRatio == 0 || qFuzzyCompare(devicePixelRatioF(), m_framebufferRatio))
        return;
    QEvent screenChanged(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(this, &screenChanged);
}

QtStick::Renderer QtStick::renderer()
{
    static const Renderer chosen = chooseRenderer(qEnvironmentVariable("PELLORIN_RENDERER"), &openGLRenderer);
    return chosen;
}

QtStick::Renderer QtStick::chooseRenderer(const QString &asked, const std::function<QString()> &probe)
{
    if (asked == QLatin1String("raster"))
        return Raster;
    const bool openGLAsked = asked == QLatin1String("opengl");
    if (!asked.isEmpty() && !openGLAsked)
        StandardError::writeLine(
            QStringLiteral("Pellorin: PELLORIN_RENDERER=%1 is neither opengl nor raster; choosing for this computer").arg(asked));
    const QString name = probe();
    if (name.isEmpty()) {
        if (openGLAsked)
            StandardError::writeLine(
                QStringLiteral("Pellorin: this computer's OpenGL cannot draw the scene; drawing with Qt's raster painter"));
        return Raster;
    }
    return openGLAsked || !isSoftware(name) ? OpenGL : Raster;
}

QSurfaceFormat QtStick::surfaceFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(4);
    return format;
}

// Qt composes a window that holds an OpenGL widget with framebuffer objects and shaders; a
// context without them crashes in Qt's composition, or in our first buffer, before anything
// could be seen.
QString QtStick::openGLRenderer()
{
    QOpenGLContext context;
    context.setFormat(surfaceFormat());
    QOffscreenSurface surface;
    surface.setFormat(surfaceFormat());
    surface.create();
    if (!context.create() || !surface.isValid() || !context.makeCurrent(&surface))
        return QString();
    QOpenGLFunctions *functions = context.functions();
    const QPair<int, int> version = context.format().version();
    const bool usable = version >= qMakePair(2, 0)
        && functions->hasOpenGLFeature(QOpenGLFunctions::Buffers)
        && functions->hasOpenGLFeature(QOpenGLFunctions::Framebuffers)
        && functions->hasOpenGLFeature(QOpenGLFunctions::Shaders)
        && context.getProcAddress("glGenBuffers") && context.getProcAddress("glCreateShader")
        && (context.getProcAddress("glGenFramebuffers") || context.getProcAddress("glGenFramebuffersEXT"));
    const QString name = usable ? QString::fromLatin1(reinterpret_cast<const char *>(functions->glGetString(GL_RENDERER)))
                                : QString();
    context.doneCurrent();
    return name;
}

// Mesa's software renderers and Windows' own: OpenGL 1.1, and the Basic Render Driver of
// recent versions, which virtual machines and remote sessions without a graphics driver get.
bool QtStick::isSoftware(const QString &openGLRenderer)
{
    static const char *const software[] = { "llvmpipe", "softpipe", "swrast", "Software Rasterizer", "GDI Generic",
                                            "Microsoft Basic Render Driver" };
    return std::any_of(std::begin(software), std::end(software), [&](const char *name) {
        return openGLRenderer.contains(QLatin1String(name), Qt::CaseInsensitive);
    });
}

QWidget *QtStick::face()
{
    if (renderer() == OpenGL)
        return this;
    if (!m_raster) {
        qCInfo(rendererLog, "drawing with Qt's raster painter");
        m_raster = std::make_unique<QtStickRaster>(this);
        createSticks();
        setAnimating(m_animating);
    }
    return m_raster.get();
}

QImage QtStick::picture()
{
    return m_raster ? m_raster->grab().toImage() : grabFramebuffer();
}

QSize QtStick::minimumSizeHint() const
{
    return QSize(logicalDpiX() * 3 / 2, logicalDpiY());
}

QSize QtStick::sizeHint() const
{
    return minimumSizeHint() * 2.0;
}
