#include "HostWindow.h"

#include <QGuiApplication>

#include <windows.h>

static HWND hwnd(quintptr handle)
{
    return reinterpret_cast<HWND>(handle);
}

// Hosts write an HWND in decimal.
HostWindow HostWindow::fromText(const QString &text)
{
    bool read = false;
    const qulonglong handle = text.toULongLong(&read, 10);
    return HostWindow(read ? quintptr(handle) : 0);
}

HostWindow HostWindow::desktop()
{
    return HostWindow(reinterpret_cast<quintptr>(GetDesktopWindow()));
}

bool HostWindow::hostsSpeakOptions()
{
    return false;
}

bool HostWindow::platformCanHost()
{
    return QGuiApplication::platformName() == QLatin1String("windows");
}

bool HostWindow::canBeWindow() const
{
    return m_handle != 0 && platformCanHost();
}

bool HostWindow::exists() const
{
    return canBeWindow() && IsWindow(hwnd(m_handle));
}

// A pane is hidden with its settings window as well when that window is minimised.
HostWindow::State HostWindow::state() const
{
    State state;
    if (!exists())
        return state;
    const HWND pane = hwnd(m_handle);
    state.exists = true;
    state.shown = IsWindowVisible(pane) && !IsIconic(GetAncestor(pane, GA_ROOT));
    RECT rect;
    if (GetClientRect(pane, &rect))
        state.clientSize = QSize(rect.right, rect.bottom);
    return state;
}

QRect HostWindow::screenGeometry() const
{
    RECT rect;
    if (!canBeWindow() || !GetClientRect(hwnd(m_handle), &rect))
        return QRect();
    POINT origin = { 0, 0 };
    ClientToScreen(hwnd(m_handle), &origin);
    return QRect(origin.x, origin.y, rect.right, rect.bottom);
}

// A window that is to become a child must carry the child style before it gets its
// parent; a pop-up with a parent is only owned, and can take activation from the host.
bool HostWindow::adopt(WId child) const
{
    if (!exists())
        return false;
    const HWND window = hwnd(child);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, (style & ~LONG_PTR(WS_POPUP)) | WS_CHILD);
    SetLastError(ERROR_SUCCESS);
    if (!SetParent(window, hwnd(m_handle)) && GetLastError() != ERROR_SUCCESS) {
        SetWindowLongPtrW(window, GWL_STYLE, style);
        return false;
    }
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return GetParent(window) == hwnd(m_handle);
}

// Qt gives a window a foreign owner of its own only by resetting it when the window shows,
// so the owner is set after that.
void HostWindow::own(WId window) const
{
    if (exists())
        SetWindowLongPtrW(hwnd(window), GWLP_HWNDPARENT, LONG_PTR(m_handle));
}

void HostWindow::setEnabled(bool enabled) const
{
    if (exists())
        EnableWindow(hwnd(m_handle), enabled);
}

// Windows tells a child nothing of its parent's size or visibility: the preview's regular
// check reads them.
void HostWindow::watch() const
{
}

// When the host goes, Windows destroys its children first: our window's WM_DESTROY is
// then the host's end, not ours.
HostWindow::Change HostWindow::changeIn(const QByteArray &eventType, void *message) const
{
    if (eventType != "windows_generic_MSG")
        return NoChange;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message == WM_DESTROY && GetAncestor(msg->hwnd, GA_PARENT) == hwnd(m_handle))
        return Destroyed;
    return NoChange;
}

// The child's WM_DESTROY, the one message Qt would report, is taken as the host's end.
void HostWindow::forgetChild()
{
}
