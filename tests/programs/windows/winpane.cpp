// A small Win32 program that owns a window with a preview pane in it, as the screen-saver
// control panel does, for Pellorin's preview to live in. It prints the pane's handle in
// decimal and then answers lines on its input:
//   "pane"    the pane's client rectangle on the screen: x y width height
//   "child"   the pane's first child window: handle x y width height (relative to the
//             pane's client area), or "none"
//   "style"   whether the pane's first child is a true child: "child" when it has the
//             child style and the pane as its parent, else "popup"
//   "resize W H" gives the pane that client size
//   "hide", "show" hide and show the pane; "minimize", "restore" the window that holds it
//   "frame"   the handle of the window that holds the pane, for a dialog to belong to
//   "owned"   the first visible window owned by the frame: x y width height, or "none"
//   "enabled" whether the frame takes input: 1 or 0
//   "clipboard" the picture on the clipboard as CF_DIBV5: "width height lit transparent",
//             the counts of pixels brighter than dark grey and of pixels whose alpha is
//             not 255, or "none"
//   "destroy" destroys the window and the pane, and ends.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

static HWND g_frame;
static HWND g_pane;

static LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Reads the picture as a program that keeps alpha would: 24-bit pixels are opaque, and
// 32-bit ones carry alpha where the header gives an alpha mask.
static void describeClipboard()
{
    if (!OpenClipboard(nullptr)) {
        std::printf("none\n");
        return;
    }
    HANDLE data = GetClipboardData(CF_DIBV5);
    const auto *header = data ? static_cast<const BITMAPV5HEADER *>(GlobalLock(data)) : nullptr;
    if (!header || (header->bV5BitCount != 24 && header->bV5BitCount != 32)) {
        std::printf("none\n");
    } else {
        const int bytes = header->bV5BitCount / 8;
        const long width = header->bV5Width;
        const long height = std::labs(header->bV5Height);
        const long stride = (width * bytes + 3) & ~3L;
        const auto *pixels = reinterpret_cast<const unsigned char *>(header) + header->bV5Size;
        const bool hasAlpha = bytes == 4 && header->bV5AlphaMask != 0;
        long lit = 0;
        long transparent = 0;
        for (long y = 0; y < height; ++y) {
            for (long x = 0; x < width; ++x) {
                const unsigned char *p = pixels + y * stride + x * bytes;
                lit += (p[0] > 60 || p[1] > 60 || p[2] > 60);
                transparent += hasAlpha && p[3] != 255;
            }
        }
        std::printf("%ld %ld %ld %ld\n", width, height, lit, transparent);
    }
    if (data)
        GlobalUnlock(data);
    CloseClipboard();
}

static void answer()
{
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        int width = 0;
        int height = 0;
        if (std::strncmp(line, "pane", 4) == 0) {
            RECT client;
            GetClientRect(g_pane, &client);
            POINT origin = { 0, 0 };
            ClientToScreen(g_pane, &origin);
            std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
        } else if (std::strncmp(line, "child", 5) == 0) {
            HWND child = GetWindow(g_pane, GW_CHILD);
            if (!child) {
                std::printf("none\n");
            } else {
                RECT rect;
                GetWindowRect(child, &rect);
                MapWindowPoints(HWND_DESKTOP, g_pane, reinterpret_cast<POINT *>(&rect), 2);
                std::printf("%llu %ld %ld %ld %ld\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(child)),
                            rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
            }
        } else if (std::strncmp(line, "style", 5) == 0) {
            HWND child = GetWindow(g_pane, GW_CHILD);
            const LONG_PTR style = child ? GetWindowLongPtrW(child, GWL_STYLE) : 0;
            const bool isChild = (style & WS_CHILD) && !(style & WS_POPUP) && GetParent(child) == g_pane;
            std::printf("%s\n", isChild ? "child" : "popup");
        } else if (std::sscanf(line, "resize %d %d", &width, &height) == 2) {
            SetWindowPos(g_pane, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            std::printf("done\n");
        } else if (std::strncmp(line, "hide", 4) == 0 || std::strncmp(line, "show", 4) == 0) {
            ShowWindow(g_pane, line[0] == 'h' ? SW_HIDE : SW_SHOW);
            std::printf("done\n");
        } else if (std::strncmp(line, "minimize", 8) == 0 || std::strncmp(line, "restore", 7) == 0) {
            ShowWindow(g_frame, line[0] == 'm' ? SW_MINIMIZE : SW_RESTORE);
            std::printf("%s\n", IsIconic(g_frame) ? "minimized" : "restored");
        } else if (std::strncmp(line, "frame", 5) == 0) {
            std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(g_frame)));
        } else if (std::strncmp(line, "owned", 5) == 0) {
            HWND owned = nullptr;
            EnumWindows([](HWND window, LPARAM found) -> BOOL {
                if (GetWindow(window, GW_OWNER) != g_frame || !IsWindowVisible(window))
                    return TRUE;
                *reinterpret_cast<HWND *>(found) = window;
                return FALSE;
            }, reinterpret_cast<LPARAM>(&owned));
            RECT rect;
            if (owned && GetWindowRect(owned, &rect))
                std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
            else
                std::printf("none\n");
        } else if (std::strncmp(line, "enabled", 7) == 0) {
            std::printf("%d\n", IsWindowEnabled(g_frame) ? 1 : 0);
        } else if (std::strncmp(line, "clipboard", 9) == 0) {
            describeClipboard();
        } else if (std::strncmp(line, "destroy", 7) == 0) {
            PostMessageW(g_frame, WM_CLOSE, 0, 0);
            return;
        }
        std::fflush(stdout);
    }
    PostMessageW(g_frame, WM_CLOSE, 0, 0);
}

static void registerClass(const wchar_t *name, WNDPROC procedure, COLORREF background)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = CreateSolidBrush(background);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

int main()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    registerClass(L"PaneHostFrame", frameProc, RGB(200, 200, 200));
    registerClass(L"PaneHostPane", DefWindowProcW, RGB(0x20, 0x30, 0x80));

    g_frame = CreateWindowExW(0, L"PaneHostFrame", L"Pane host", WS_POPUP | WS_VISIBLE, 10, 20, 200, 160,
                              nullptr, nullptr, instance, nullptr);
    g_pane = CreateWindowExW(0, L"PaneHostPane", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 24, 24, 152, 112,
                             g_frame, nullptr, instance, nullptr);
    UpdateWindow(g_frame);

    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(g_pane)));
    std::fflush(stdout);
    std::thread(answer).detach();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
