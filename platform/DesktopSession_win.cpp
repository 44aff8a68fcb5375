#include "DesktopSession.h"

#include <windows.h>

// Windows has one kind of session, and Qt one platform for it.
QByteArray DesktopSession::qtPlatform(bool)
{
    return QByteArray();
}

bool DesktopSession::hasDisplay()
{
    return true;
}

bool DesktopSession::isWayland()
{
    return false;
}

QString DesktopSession::displayName()
{
    return QString();
}

bool DesktopSession::compositorOffers(const char *)
{
    return false;
}

bool DesktopSession::canActivateWindows()
{
    return true;
}

void DesktopSession::closeOverview()
{
}

QColor DesktopSession::linkColor()
{
    const COLORREF hotLight = GetSysColor(COLOR_HOTLIGHT);
    return QColor(GetRValue(hotLight), GetGValue(hotLight), GetBValue(hotLight));
}
