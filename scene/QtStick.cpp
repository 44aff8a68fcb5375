#include "QtStick.h"

#include "QvStick.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QRandomGenerator>
#include <QTime>
#include <QTimerEvent>

QtStick::QtStick(QWidget *parent)
    : QOpenGLWidget(parent)
{
    m_clock.start();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFormat(surfaceFormat());

    const quint32 seed = quint32(QTime::currentTime().msecsSinceStartOfDay());
    m_random = std::make_unique<QRandomGenerator>(seed);

    loadSettings();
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
void QtStick::rebuildSticks()
{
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
        stick->initialize();
        m_sticks.append(stick);
    }
}

void QtStick::initializeGL()
{
    initializeOpenGLFunctions();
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
    if (!animating)
        m_frameTimer.stop();
    else if (context() && !m_frameTimer.isActive())
        m_frameTimer.start(frameIntervalMs, Qt::CoarseTimer, this);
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
    for (const auto &stick : qAsConst(m_sticks))
        stick->restart();
    setProjection();
}

void QtStick::paintGL()
{
    m_time = double(m_clock.elapsed());
    for (const auto &stick : qAsConst(m_sticks))
        stick->paint();
    glFinish();
}

// Subclasses run timers of their own; only the frame timer draws a frame.
void QtStick::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_frameTimer.timerId())
        update();
    else
        QOpenGLWidget::timerEvent(event);
}

// Qt composes a window that holds an OpenGL widget with framebuffer objects and shaders; a
// context without them crashes in Qt's composition, or in our first buffer, before anything
// could be seen.
QSurfaceFormat QtStick::surfaceFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(4);
    return format;
}

bool QtStick::canDraw()
{
    QOpenGLContext context;
    context.setFormat(surfaceFormat());
    QOffscreenSurface surface;
    surface.setFormat(surfaceFormat());
    surface.create();
    if (!context.create() || !surface.isValid() || !context.makeCurrent(&surface))
        return false;
    QOpenGLFunctions *functions = context.functions();
    const QPair<int, int> version = context.format().version();
    const bool usable = version >= qMakePair(2, 0)
        && functions->hasOpenGLFeature(QOpenGLFunctions::Buffers)
        && functions->hasOpenGLFeature(QOpenGLFunctions::Framebuffers)
        && functions->hasOpenGLFeature(QOpenGLFunctions::Shaders)
        && context.getProcAddress("glGenBuffers") && context.getProcAddress("glCreateShader")
        && (context.getProcAddress("glGenFramebuffers") || context.getProcAddress("glGenFramebuffersEXT"));
    context.doneCurrent();
    return usable;
}

QWidget *QtStick::face()
{
    return m_standIn ? m_standIn.get() : this;
}

QWidget *QtStick::standIn()
{
    if (!m_standIn) {
        m_standIn = std::make_unique<QWidget>(nullptr, windowFlags());
        QPalette black = m_standIn->palette();
        black.setColor(QPalette::Window, Qt::black);
        m_standIn->setPalette(black);
        m_standIn->setAutoFillBackground(true);
        m_standIn->setCursor(cursor());
        m_standIn->setFocusPolicy(focusPolicy());
        m_standIn->setMouseTracking(hasMouseTracking());
        m_standIn->installEventFilter(this);
    }
    return m_standIn.get();
}

QImage QtStick::picture()
{
    return m_standIn ? m_standIn->grab().toImage() : grabFramebuffer();
}

bool QtStick::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_standIn.get()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
            QCoreApplication::sendEvent(this, event);
            return true;
        default:
            break;
        }
    }
    return QOpenGLWidget::eventFilter(watched, event);
}

QSize QtStick::minimumSizeHint() const
{
    return QSize(logicalDpiX() * 3 / 2, logicalDpiY());
}

QSize QtStick::sizeHint() const
{
    return minimumSizeHint() * 2.0;
}
