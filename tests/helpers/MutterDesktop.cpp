#include "MutterDesktop.h"

#include "Generous.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>

#include <fcntl.h>
#include <poll.h>
#include <cerrno>
#include <unistd.h>

namespace {
const QString remoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString screenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");

QDBusMessage call(const QString &service, const QString &path, const QString &interface, const QString &method,
                  const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, generousMs);
}

QString pathIn(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).value<QDBusObjectPath>().path() : QString();
}

// One picture of a PipeWire stream, with its alpha channel.
QImage pictureOf(quint32 node)
{
    QProcess pipeline;
    pipeline.start(QStringLiteral("gst-launch-1.0"),
                   { "-q", "pipewiresrc", QStringLiteral("path=%1").arg(node), "num-buffers=1", "!", "videoconvert", "!",
                     "video/x-raw,format=RGBA", "!", "pngenc", "!", "fdsink", "fd=1" });
    if (!pipeline.waitForFinished(generousMs) || pipeline.exitCode() != 0)
        return QImage();
    return QImage::fromData(pipeline.readAllStandardOutput(), "PNG");
}
}

MutterDesktop::MutterDesktop(const QString &name)
    : m_name(name)
{
    m_remoteDesktop = pathIn(call(remoteDesktop, "/org/gnome/Mutter/RemoteDesktop", remoteDesktop, "CreateSession"));
    const QDBusMessage id = call(remoteDesktop, m_remoteDesktop, "org.freedesktop.DBus.Properties", "Get",
                                 { remoteDesktop + ".Session", "SessionId" });
    const QVariantMap linked{ { "remote-desktop-session-id", id.arguments().value(0).value<QDBusVariant>().variant() } };
    m_screenCast = pathIn(call(screenCast, "/org/gnome/Mutter/ScreenCast", screenCast, "CreateSession", { linked }));
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QString stream = pathIn(call(screenCast, m_screenCast, screenCast + ".Session", "RecordMonitor", { screen->name(), QVariantMap() }));
        QDBusConnection::sessionBus().connect(screenCast, stream, screenCast + ".Stream", "PipeWireStreamAdded", this,
                                              SLOT(streamAdded(QDBusMessage)));
        m_monitors.insert(screen->name(), stream);
    }
    call(remoteDesktop, m_remoteDesktop, remoteDesktop + ".Session", "Start");
    call(remoteDesktop, m_remoteDesktop, remoteDesktop + ".Session", "EnableClipboard", { QVariantMap() });
    for (const QString &stream : qAsConst(m_monitors))
        nodeOf(stream);
    // The keyboard and the pointer come with their first events, which are lost: a key that
    // counts for nobody, and a move, before any program is there to see them.
    type(QStringLiteral("Shift_L"));
    movePointer(1, 1);
}

MutterDesktop::~MutterDesktop()
{
    call(remoteDesktop, m_remoteDesktop, remoteDesktop + ".Session", "Stop");
}

bool MutterDesktop::offers(Feature feature) const
{
    return feature == WindowRecording || feature == Clipboard || (feature == Overview && m_name == QLatin1String("gnome-shell"));
}

void MutterDesktop::streamAdded(const QDBusMessage &message)
{
    m_nodes.insert(message.path(), message.arguments().value(0).toUInt());
}

quint32 MutterDesktop::nodeOf(const QString &stream)
{
    (void)QTest::qWaitFor([&] { return m_nodes.contains(stream); }, generousMs);
    return m_nodes.value(stream);
}

QList<Desktop::Output> MutterDesktop::outputs()
{
    return screensOfQt();
}

QImage MutterDesktop::grab(const QString &output)
{
    return m_monitors.contains(output) ? pictureOf(nodeOf(m_monitors.value(output))) : QImage();
}

// The monitors differ in size, and the focused window is a full screen one of the saver's: the
// output whose size it has, in the window's own pixels, a whole number of times (its scale).
QString MutterDesktop::focusedOutput()
{
    const QSize focused = recordFocusedWindow().size();
    for (const Output &output : outputs()) {
        for (int scale = 1; scale <= 3; ++scale) {
            if (output.rect.size() * scale == focused)
                return output.name;
        }
    }
    return QString();
}

bool MutterDesktop::notify(const QString &method, const QVariantList &arguments)
{
    return call(remoteDesktop, m_remoteDesktop, remoteDesktop + ".Session", method, arguments).type() == QDBusMessage::ReplyMessage;
}

bool MutterDesktop::type(const QString &key)
{
    const xkb_keysym_t symbol = xkb_keysym_from_name(qPrintable(key), XKB_KEYSYM_NO_FLAGS);
    return symbol != XKB_KEY_NoSymbol && notify("NotifyKeyboardKeysym", { symbol, true })
        && notify("NotifyKeyboardKeysym", { symbol, false });
}

bool MutterDesktop::placePointer(QPoint at)
{
    for (const Output &output : outputs()) {
        if (output.rect.contains(at)) {
            const QPoint inside = at - output.rect.topLeft();
            return notify("NotifyPointerMotionAbsolute", { m_monitors.value(output.name), double(inside.x()), double(inside.y()) });
        }
    }
    return false;
}

bool MutterDesktop::movePointer(int dx, int dy)
{
    return notify("NotifyPointerMotionRelative", { double(dx), double(dy) });
}

bool MutterDesktop::click()
{
    return notify("NotifyPointerButton", { BTN_LEFT, true }) && notify("NotifyPointerButton", { BTN_LEFT, false });
}

QImage MutterDesktop::recordFocusedWindow()
{
    const QString session = pathIn(call(screenCast, "/org/gnome/Mutter/ScreenCast", screenCast, "CreateSession", { QVariantMap() }));
    const QString stream = pathIn(call(screenCast, session, screenCast + ".Session", "RecordWindow", { QVariantMap() }));
    if (stream.isEmpty())
        return QImage();
    QDBusConnection::sessionBus().connect(screenCast, stream, screenCast + ".Stream", "PipeWireStreamAdded", this,
                                          SLOT(streamAdded(QDBusMessage)));
    call(screenCast, session, screenCast + ".Session", "Start");
    const QImage picture = pictureOf(nodeOf(stream));
    call(screenCast, session, screenCast + ".Session", "Stop");
    m_nodes.remove(stream);
    return picture;
}

// The content comes through a pipe that mutter writes in its own time, and hands over
// without blocking: it is read to its end, unless the bound passes first.
QByteArray MutterDesktop::paste(const QString &type, int boundMs)
{
    const QDBusMessage reply = call(remoteDesktop, m_remoteDesktop, remoteDesktop + ".Session", "SelectionRead", { type });
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QByteArray();
    const int pipe = ::dup(reply.arguments().value(0).value<QDBusUnixFileDescriptor>().fileDescriptor());
    if (pipe < 0)
        return QByteArray();
    QByteArray content;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pollfd readable{ pipe, POLLIN, 0 };
        if (::poll(&readable, 1, int(qMax<qint64>(0, boundMs - clock.elapsed()))) <= 0) {
            content.clear();
            break;
        }
        char buffer[65536];
        const ssize_t read = ::read(pipe, buffer, sizeof buffer);
        if (read == 0 || (read < 0 && errno != EAGAIN))
            break;
        content.append(buffer, int(qMax<ssize_t>(0, read)));
    }
    ::close(pipe);
    return content;
}
