#pragma once

#include <QSize>
#include <qwindowdefs.h>

// A window of another program that hosts our preview: on Windows an HWND, on X11 an X
// window id. The three operations are the only platform calls the preview needs.
class HostWindow
{
public:
    explicit HostWindow(quintptr handle = 0) : m_handle(handle) {}

    quintptr handle() const { return m_handle; }

    // Whether the handle still names an existing window.
    bool exists() const;
    // The size of the window's client area, or an invalid size when it cannot be read.
    QSize clientSize() const;
    // Makes the host the parent of the given native window.
    void adopt(WId child) const;

private:
    quintptr m_handle;
};
