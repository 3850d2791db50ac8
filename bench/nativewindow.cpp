// The floor for a first window on Windows: a plain Win32 program that registers one class and
// shows one window of the welcome window's size, nothing else. "--end": ends at once.
#include <windows.h>

namespace {
LRESULT CALLBACK handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR line, int show)
{
    if (lstrcmpA(line, "--end") == 0)
        return 0; // a process and nothing else: what every start pays

    WNDCLASSW kind = {};
    kind.lpfnWndProc = handle;
    kind.hInstance = instance;
    kind.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    kind.lpszClassName = L"ZelvaneFloor";
    RegisterClassW(&kind);
    HWND window = CreateWindowExW(0, kind.lpszClassName, L"floor", WS_POPUP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 560, 424, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
