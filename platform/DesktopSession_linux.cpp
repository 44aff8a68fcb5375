#include "DesktopSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

QByteArray DesktopSession::qtPlatform(bool layerSurfaces)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QByteArray();
    return layerSurfaces || qEnvironmentVariableIsEmpty("DISPLAY") ? QByteArrayLiteral("wayland") : QByteArray();
}

bool DesktopSession::isWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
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
