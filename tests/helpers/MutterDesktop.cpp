/*
 * Drives mutter, or GNOME Shell on top of it, through a remote desktop session for input and the
 * clipboard, and a linked screen cast session with a stream for each monitor. startSessions makes
 * both before input, grab and paste can work, and runs again after setScale has changed the
 * layout. A signal announces each stream's PipeWire node; streamAdded files it under the stream's
 * path, nodeOf waits for it, and pictureOf turns it into an image. The focused window is recorded
 * in a short session of its own, and focusedOutput goes by that picture's size.
 */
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

// Blocks without running the event loop, so signals that arrive meanwhile reach their slots only
// in a later wait such as nodeOf's. An error comes back as a message of another type, not as an
// exception.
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
    // num-buffers=1 ends the stream after one frame, and the pipeline with it, so the wait below
    // can finish. -q keeps the tool's own messages off standard output, which has to carry nothing
    // but the PNG.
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
    startSessions();
}

MutterDesktop::~MutterDesktop()
{
    call(remoteDesktop, m_remoteDesktop, remoteDesktop + ".Session", "Stop");
}

void MutterDesktop::startSessions()
{
    // On a second run these still hold the stream paths of the stopped sessions.
    m_monitors.clear();
    m_nodes.clear();
    m_remoteDesktop = pathIn(call(remoteDesktop, "/org/gnome/Mutter/RemoteDesktop", remoteDesktop, "CreateSession"));
    const QDBusMessage id = call(remoteDesktop, m_remoteDesktop, "org.freedesktop.DBus.Properties", "Get",
                                 { remoteDesktop + ".Session", "SessionId" });
    // The id ties the casts to the remote desktop session: a single Start sets off both, and
    // placePointer can name a monitor by its stream.
    const QVariantMap linked{ { "remote-desktop-session-id", id.arguments().value(0).value<QDBusVariant>().variant() } };
    m_screenCast = pathIn(call(screenCast, "/org/gnome/Mutter/ScreenCast", screenCast, "CreateSession", { linked }));
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QString stream = pathIn(call(screenCast, m_screenCast, screenCast + ".Session", "RecordMonitor", { screen->name(), QVariantMap() }));
        // Connected before Start, because the node is announced when the stream comes up; a later
        // connection could miss it and leave nodeOf to run into its bound.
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

bool MutterDesktop::offers(Feature feature) const
{
    return feature == WindowRecording || feature == Clipboard || feature == OutputScales
        || (feature == Overview && m_name == QLatin1String("gnome-shell"));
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
            // A monitor that takes 1280x720 of the layout at scale 2 has a full screen window of
            // 2560x1440, which matches at the second try. The first match wins, so no monitor may
            // be two or three times the size of another, as 1920x1080 is to 960x540. With no
            // picture the size is 0x0 and matches none.
            if (output.rect.size() * scale == focused)
                return output.name;
        }
    }
    return QString();
}

// As GNOME's display settings do it, through mutter's DisplayConfig: the monitors laid out
// again side by side, in their order, each as wide as its mode at its scale, the nearest
// that mutter offers to the one asked. (GLib's own bindings read the configuration's nested
// types as they stand.)
bool MutterDesktop::setScale(const QString &output, qreal scale)
{
    // The script takes the output's name and the scale, and prints a line for each monitor: name,
    // x, width, height. Of offered scales 1, 1.25 and 1.5, a request for 1.4 gets 1.5. In layout
    // mode 1 a monitor's size is its mode divided by the scale, 2560x1440 at 1.25 giving
    // 2048x1152; otherwise it is the mode's own. A layout is applied, and "applied" printed, only
    // where it differs from the current one, so a request that changes nothing leaves the casts
    // running.
    static const char script[] = R"(
import sys
from gi.repository import Gio, GLib
config = Gio.DBusProxy.new_sync(Gio.bus_get_sync(Gio.BusType.SESSION), 0, None, 'org.gnome.Mutter.DisplayConfig',
                                '/org/gnome/Mutter/DisplayConfig', 'org.gnome.Mutter.DisplayConfig')
serial, monitors, logical, properties = config.call_sync('GetCurrentState', None, 0, -1, None).unpack()
scales = {monitors[0][0]: scale for x, y, scale, transform, primary, monitors, _ in logical}
places = {monitors[0][0]: x for x, y, scale, transform, primary, monitors, _ in logical}
scales[sys.argv[1]] = float(sys.argv[2])
x = 0
layout = []
for (connector, _, _, _), modes, _ in sorted(monitors, key=lambda monitor: places.get(monitor[0][0], 0)):
    mode = next(mode for mode in modes if mode[6].get('is-current'))
    scale = min(mode[5], key=lambda offered: abs(offered - scales[connector]))
    layout.append((x, 0, scale, 0, x == 0, [(connector, mode[0], {})]))
    width, height = (round(mode[1] / scale), round(mode[2] / scale)) if properties.get('layout-mode', 1) == 1 else mode[1:3]
    print(connector, x, width, height)
    x += width
current = sorted((x, scale, monitors[0][0]) for x, y, scale, transform, primary, monitors, _ in logical)
if current != sorted((x, scale, monitors[0][0]) for x, y, scale, transform, primary, monitors in layout):
    config.call_sync('ApplyMonitorsConfig', GLib.Variant('(uua(iiduba(ssa{sv}))a{sv})', (serial, 1, layout, {})), 0, -1, None)
    print('applied')
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { "-c", script, output, QString::number(scale) });
    if (!python.waitForFinished(generousMs) || python.exitCode() != 0)
        return false;
    // Each monitor's place in the layout, as the test's own screens come to show it.
    QHash<QString, QRect> layout;
    const QList<QByteArray> said = python.readAllStandardOutput().split('\n');
    for (const QByteArray &line : said) {
        const QList<QByteArray> words = line.split(' ');
        // Four words mark a monitor's line; "applied" and the empty piece after the last line
        // break have one.
        if (words.size() == 4)
            layout.insert(QString::fromUtf8(words[0]), QRect(words[1].toInt(), 0, words[2].toInt(), words[3].toInt()));
    }
    // Waited for before the sessions are made anew, as startSessions goes by Qt's screens. A
    // screen missing from the layout is compared with an empty rectangle and keeps the wait going.
    const bool laidOut = QTest::qWaitFor([&] {
        const QList<Output> all = outputs();
        return !all.isEmpty() && std::all_of(all.begin(), all.end(), [&](const Output &o) { return layout.value(o.name) == o.rect; });
    }, generousMs);
    // mutter ends the casts of monitors that it lays out again, and the remote desktop with them.
    if (said.contains("applied")) {
        call(remoteDesktop, m_remoteDesktop, remoteDesktop + ".Session", "Stop");
        startSessions();
    }
    if (!laidOut) {
        for (const Output &shown : outputs())
            qWarning() << "output" << shown.name << "shows as" << shown.rect << "laid out as" << layout.value(shown.name);
    }
    return laidOut;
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
            // Mutter counts the position from the monitor's own corner: (2000, 100) on a monitor
            // that starts at (1920, 0) becomes (80, 100).
            const QPoint inside = at - output.rect.topLeft();
            return notify("NotifyPointerMotionAbsolute", { m_monitors.value(output.name), double(inside.x()), double(inside.y()) });
        }
    }
    return false;
}

bool MutterDesktop::movePointer(int dx, int dy)
{
    // The casts set the D-Bus type of the arguments: an int would go out as an integer, where the
    // method takes doubles.
    return notify("NotifyPointerMotionRelative", { double(dx), double(dy) });
}

bool MutterDesktop::click()
{
    return notify("NotifyPointerButton", { BTN_LEFT, true }) && notify("NotifyPointerButton", { BTN_LEFT, false });
}

QImage MutterDesktop::recordFocusedWindow()
{
    // A session apart from the remote desktop's, so that starting and stopping it leaves the
    // monitors' casts alone.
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
    // The reply's descriptor is closed when its owner goes; the copy belongs to this method, which
    // closes it after the loop. A reply without a descriptor gives -1, which dup refuses.
    const int pipe = ::dup(reply.arguments().value(0).value<QDBusUnixFileDescriptor>().fileDescriptor());
    if (pipe < 0)
        return QByteArray();
    QByteArray content;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pollfd readable{ pipe, POLLIN, 0 };
        // The time left is kept from going below zero, as a negative timeout makes poll wait
        // without end: a bound of 1000 with 1003 gone would pass -3. On a timeout the part already
        // read is dropped, so that it cannot pass for the whole.
        if (::poll(&readable, 1, int(qMax<qint64>(0, boundMs - clock.elapsed()))) <= 0) {
            content.clear();
            break;
        }
        char buffer[65536];
        const ssize_t read = ::read(pipe, buffer, sizeof buffer);
        // Zero means that the writing end is closed and all is read. EAGAIN only sends the loop
        // back to poll, and adds nothing below, where the -1 counts as 0 bytes.
        if (read == 0 || (read < 0 && errno != EAGAIN))
            break;
        content.append(buffer, int(qMax<ssize_t>(0, read)));
    }
    ::close(pipe);
    return content;
}
