#include "DesktopSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>

#include <wayland-client.h>

#include <cstring>

QByteArray DesktopSession::qtPlatform(bool waylandOnly)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QByteArray();
    return waylandOnly || qEnvironmentVariableIsEmpty("DISPLAY") ? QByteArrayLiteral("wayland") : QByteArray();
}

bool DesktopSession::hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool DesktopSession::isWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// An X display is [host]:number[.screen], where the screen is one of the display's and the
// local host is named "unix" or not at all. A Wayland socket is named by its path, or by its
// name in the user's runtime folder (wayland-0 where none is given).
QString DesktopSession::displayName()
{
    if (isWayland()) {
        QString socket = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        if (QDir::isRelativePath(socket))
            socket = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(socket);
        const QString canonical = QFileInfo(socket).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(socket) : canonical;
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    static const QRegularExpression spelled(QStringLiteral("^(.*):(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = spelled.match(display);
    if (!match.hasMatch())
        return display;
    const QString host = match.captured(1) == QLatin1String("unix") ? QString() : match.captured(1);
    return host + QLatin1Char(':') + match.captured(2);
}

bool DesktopSession::compositorOffers(const char *protocol)
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    struct Search
    {
        const char *protocol;
        bool found;
    } search{ protocol, false };
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *, uint32_t, const char *announced, uint32_t) {
            auto *search = static_cast<Search *>(data);
            search->found = search->found || std::strcmp(announced, search->protocol) == 0;
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &search);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return search.found;
}

bool DesktopSession::canActivateWindows()
{
    return !isWayland();
}

// GNOME Shell's overview is a property of its own on the session bus. Without that shell
// the bus answers at once that nobody has the name, which nobody waits for; a session that
// names no bus has no such shell (asked for the bus, D-Bus would start one).
void DesktopSession::closeOverview()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QDBusMessage close = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    close.setArguments({ QStringLiteral("org.gnome.Shell"), QStringLiteral("OverviewActive"), QVariant::fromValue(QDBusVariant(false)) });
    QDBusConnection::sessionBus().send(close);
}

QColor DesktopSession::linkColor()
{
    return QGuiApplication::palette().color(QPalette::Link);
}
