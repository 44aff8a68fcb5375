#include "DesktopSession.h"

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
