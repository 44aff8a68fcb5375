/*
 * Asks Win32 about the host's window and makes it the parent of ours.
 */
#include "HostWindow.h"

#include <windows.h>

static HWND hwnd(quintptr handle)
{
    return reinterpret_cast<HWND>(handle);
}

bool HostWindow::exists() const
{
    return m_handle != 0 && IsWindow(hwnd(m_handle));
}

QSize HostWindow::clientSize() const
{
    RECT rect;
    if (!GetClientRect(hwnd(m_handle), &rect))
        return QSize();
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    return QSize(rect.right, rect.bottom);
}

void HostWindow::adopt(WId child) const
{
    SetParent(hwnd(child), hwnd(m_handle));
}
