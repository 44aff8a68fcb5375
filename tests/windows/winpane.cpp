// A small Win32 program that owns a window with a preview pane in it, as the screen-saver
// control panel does, for Pellorin's preview to live in. It prints the pane's handle in
// decimal and then answers lines on its input:
//   "pane"    the pane's client rectangle on the screen: x y width height
//   "child"   the pane's first child window: handle x y width height (relative to the
//             pane's client area), or "none"
//   "destroy" destroys the window and the pane, and ends.
#include <windows.h>

#include <cstdio>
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

static void answer()
{
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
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
