// winprobe CLASS QUESTION: answers one question about the first window of a class, from outside the
// game, for the Windows end-to-end scripts. Questions:
//   client    the client area in screen pixels: X Y WIDTH HEIGHT
//   dpi       the window's dots per inch
//   awareness how the window follows the screen's scale: 0 unaware (stretched by Windows), 1 the
//             system's scale, 2 each monitor's
//   repaint   asks the whole window to be erased and painted again, then waits for it
//   white     how many thousandths of the client area the screen shows pure white
//   boxicon   1 when a message box shows an icon beside its text, else 0
// Exits 1 when there is no such window, 2 on a bad question.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

static int Probe(HWND window, const char* question) {
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (std::strcmp(question, "client") == 0) {
        std::printf("%ld %ld %d %d\n", origin.x, origin.y, w, h);
    } else if (std::strcmp(question, "dpi") == 0) {
        // GetDpiForWindow is Windows 10's; older systems have only the screen's.
        typedef UINT(WINAPI * DPI_FOR_WINDOW)(HWND);
        auto forWindow = reinterpret_cast<DPI_FOR_WINDOW>(
            reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
        UINT dpi = forWindow ? forWindow(window) : 0;
        if (!dpi) {
            HDC screen = GetDC(nullptr);
            dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
            ReleaseDC(nullptr, screen);
        }
        std::printf("%u\n", dpi);
    } else if (std::strcmp(question, "awareness") == 0) {
        typedef HANDLE(WINAPI * CONTEXT_OF_WINDOW)(HWND);
        typedef int(WINAPI * AWARENESS_OF_CONTEXT)(HANDLE);
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        auto contextOf = reinterpret_cast<CONTEXT_OF_WINDOW>(
            reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
        auto awarenessOf = reinterpret_cast<AWARENESS_OF_CONTEXT>(
            reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
        if (!contextOf || !awarenessOf) return 1;
        std::printf("%d\n", awarenessOf(contextOf(window)));
    } else if (std::strcmp(question, "repaint") == 0) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        // The window's own thread paints; a message it answers means the paint before it is done.
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &result);
        Sleep(500);
    } else if (std::strcmp(question, "boxicon") == 0) {
        // A message box's icon is the static control numbered 20 (0x14) on Windows, stc1 (0x440) on Wine.
        HWND icon = GetDlgItem(window, 0x14);
        if (!icon) icon = GetDlgItem(window, 0x440);
        const bool shown = icon && IsWindowVisible(icon) && SendMessageW(icon, STM_GETICON, 0, 0) != 0;
        std::printf("%d\n", shown ? 1 : 0);
    } else if (std::strcmp(question, "white") == 0) {
        if (w <= 0 || h <= 0) return 1;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
        SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        std::vector<unsigned char> bgra(static_cast<size_t>(w) * h * 4);
        GetDIBits(memory, bitmap, 0, h, bgra.data(), &info, DIB_RGB_COLORS);
        size_t white = 0;
        for (size_t p = 0; p < static_cast<size_t>(w) * h; p++) {
            if (bgra[4 * p] == 255 && bgra[4 * p + 1] == 255 && bgra[4 * p + 2] == 255) white++;
        }
        std::printf("%zu\n", white * 1000 / (static_cast<size_t>(w) * h));
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    } else {
        std::fprintf(stderr, "winprobe: unknown question %s\n", question);
        return 2;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: winprobe CLASS client|dpi|awareness|repaint|white|boxicon\n");
        return 2;
    }
    // Aware of every monitor's scale itself, so sizes are the screen's pixels whatever the game declares.
    typedef BOOL(WINAPI * DPI_CONTEXT_SET)(HANDLE);
    auto contextSet = reinterpret_cast<DPI_CONTEXT_SET>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (contextSet) contextSet(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)));
    wchar_t name[256];
    MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, name, 256);
    HWND window = FindWindowW(name, nullptr);
    if (!window) {
        std::fprintf(stderr, "winprobe: no window of class %s\n", argv[1]);
        return 1;
    }
    return Probe(window, argv[2]);
}
