// The editor's control window on SDL: the controls drawn with Dear ImGui in the second window.
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/editor.h"
#include "platform/platform.h"
#include "render/gl/glRender.h"
#include "render/render.h"

// Draws the editor's controls into the second window each frame and turns what the player does
// there into portable editor commands. The first visible draw sets up ImGui on the game's own GL
// context; until then events are dropped. A changed widget is followed by EditorControlCommand,
// with list choices and the check box already stored in editor_controls. The draw also records
// whether a drop-down is open, which the hit test reads to decide between a control and dragging
// the window. Each draw borrows the GL context and gives it back to the window that had it.
struct EDITOR_CONTROL_RECT {
    int x, y, w, h;
};

// Where each control sits in the window's client area; a press anywhere else drags the window.
static const EDITOR_CONTROL_RECT editor_control_rects[] = {
    {200, 2, 300, 20},   // name field
    {440, 25, 60, 20},   // ADD
    {200, 200, 300, 20}, // map list
    {200, 300, 300, 20}, // block kind list
    {200, 330, 300, 20}, // object kind list
    {200, 360, 100, 20}, // BLOCK
    {300, 360, 100, 20}, // OBJECT
    {3, 500, 100, 20},   // VIEW SIZE
};

// Set as the last step of EditorWindowPrepare, so event handling never meets a half-built ImGui
// context.
static bool editor_window_ready;
static bool editor_window_popup_open;
static ImGuiContext* editor_imgui;
// The key event only raises this flag; the pixels are read in the next draw, when the context is
// current and the frame is complete.
static bool editor_window_capture;

// F12 over the control window writes it to the next free editor_screenshot_NNNN.png, like the game's F12.
static void EditorWindowCapture(int width, int height) {
    char name[64];
    char path[FILES_PATH_MAX];
    for (int n = 0; n < 10000; ++n) {
        std::snprintf(name, sizeof name, "editor_screenshot_%04d.png", n);
        // Without a usable path the capture is dropped and no file is written.
        if (!UserFilePath(name, path, sizeof path)) return;
        // Opening for reading is the test for a taken number; the first name that fails to open is
        // used.
        FILE* existing = std::fopen(path, "rb");
        if (!existing) break;
        std::fclose(existing);
    }
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> pixels(row * height);
    // GL pads rows to 4 bytes by default. A width of 541 gives rows of 1623 bytes, which would be
    // padded to 1624, skewing the picture and overrunning the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; the PNG's run top-down.
    std::vector<uint8_t> flipped(pixels.size());
    // With a height of 640, output row 0 comes from GL row 639 and output row 639 from GL row 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
    }
    GLPngWrite(path, width, height, flipped.data());
}

// The right and bottom edges are exclusive: the name field takes x 200 to 499 and y 2 to 21. A
// draggable answer hands the press to the window system for moving the window, so a control
// missing from the table could not be clicked properly.
static SDL_HitTestResult EditorWindowHitTest(SDL_Window*, const SDL_Point* point, void*) {
    // An open list reaches beyond its control's rectangle, so while one is open the whole window
    // takes normal clicks.
    if (editor_window_popup_open) return SDL_HITTEST_NORMAL;
    for (const EDITOR_CONTROL_RECT& r : editor_control_rects) {
        if (point->x >= r.x && point->x < r.x + r.w && point->y >= r.y && point->y < r.y + r.h) {
            return SDL_HITTEST_NORMAL;
        }
    }
    return SDL_HITTEST_DRAGGABLE;
}

static bool EditorWindowPrepare() {
    if (editor_window_ready) return true;
    SDL_Window* window = static_cast<SDL_Window*>(PlatformWindowHandle(PLATFORM_WINDOW_EDITOR));
    void* context = RenderGLContext();
    // Nothing has been created yet at this point, so a later draw can simply try again.
    if (!window || !context) return false;
    // The context is shared with the game's window, so the binding found here is put back after
    // the setup.
    SDL_Window* previous = SDL_GL_GetCurrentWindow();
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
    IMGUI_CHECKVERSION();
    editor_imgui = ImGui::CreateContext();
    // Keeps ImGui from writing its settings file; the layout is fixed by the code.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGui::GetStyle().WindowRounding = 0.0f;
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    SDL_SetWindowHitTest(window, EditorWindowHitTest, nullptr);
    if (previous) SDL_GL_MakeCurrent(previous, static_cast<SDL_GLContext>(context));
    editor_window_ready = true;
    return true;
}

void EditorWindowProcessEvent(const void* sdlEvent) {
    const SDL_Event* event = static_cast<const SDL_Event*>(sdlEvent);
    if (!editor_window_ready) return;
    ImGui::SetCurrentContext(editor_imgui);
    ImGui_ImplSDL2_ProcessEvent(event);
    bool escape = event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE;
    bool closeButton = event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE;
    // Escape and the close button make the same request; neither closes the window here.
    if (escape || closeButton) EditorControlCloseRequest();
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_F12) editor_window_capture = true;
}

// Returns true when an entry was clicked, with list.selected already updated, so the caller can
// send its command at once.
static bool EditorWindowList(const char* id, EDITOR_LIST& list) {
    bool changed = false;
    // A selection outside the list, such as -1, shows an empty box instead of reading past the
    // items.
    const char* shown = (list.selected >= 0 && list.selected < list.count) ? list.items[list.selected] : "";
    ImGui::SetNextItemWidth(300.0f);
    if (ImGui::BeginCombo(id, shown)) {
        for (int32_t i = 0; i < list.count; ++i) {
            // The index becomes part of the widget's identity, so two entries with the same text
            // stay distinct.
            ImGui::PushID(i);
            if (ImGui::Selectable(list.items[i], i == list.selected)) {
                list.selected = i;
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

void EditorWindowDraw() {
    // Visibility is tested first, so ImGui is not set up before the window is first wanted.
    if (!editor_controls.visible || !EditorWindowPrepare()) return;
    SDL_Window* window = static_cast<SDL_Window*>(PlatformWindowHandle(PLATFORM_WINDOW_EDITOR));
    SDL_Window* previous = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = static_cast<SDL_GLContext>(RenderGLContext());
    SDL_GL_MakeCurrent(window, context);
    ImGui::SetCurrentContext(editor_imgui);

    // Both backends start their frame before ImGui does, because ImGui::NewFrame uses the display
    // size and input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The ImGui window starts at the client area's origin, so the positions below are client
    // coordinates. They must agree with editor_control_rects, which the hit test uses.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(540, 640));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 2));
    ImGui::Begin("GameWindow_Edit", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);

    static const struct {
        const char* text;
        float x, y;
    } labels[] = {{"MAP ADD", 2, 2}, {"MAP SELECT", 3, 200}, {"SET BLOCK", 3, 300}, {"SET OBJECT", 3, 330},
                  {"SET MODE", 3, 360}};
    for (const auto& label : labels) {
        ImGui::SetCursorPos(ImVec2(label.x, label.y));
        ImGui::TextUnformatted(label.text);
    }

    ImGui::SetCursorPos(ImVec2(200, 2));
    ImGui::SetNextItemWidth(300.0f);
    // Typing edits the portable buffer in place and sends no command.
    ImGui::InputText("##name", editor_controls.nameField, sizeof editor_controls.nameField);

    ImGui::SetCursorPos(ImVec2(440, 25));
    if (ImGui::Button("ADD", ImVec2(60, 20))) EditorControlCommand(EDITOR_CONTROL_ADD, EDITOR_NOTIFY_CLICKED);

    ImGui::SetCursorPos(ImVec2(200, 200));
    if (EditorWindowList("##maps", editor_controls.mapList)) {
        EditorControlCommand(EDITOR_CONTROL_MAP_LIST, EDITOR_NOTIFY_SELCHANGE);
    }
    ImGui::SetCursorPos(ImVec2(200, 300));
    if (EditorWindowList("##blocks", editor_controls.blockList)) {
        EditorControlCommand(EDITOR_CONTROL_BLOCK_LIST, EDITOR_NOTIFY_SELCHANGE);
    }
    ImGui::SetCursorPos(ImVec2(200, 330));
    if (EditorWindowList("##objects", editor_controls.objectList)) {
        EditorControlCommand(EDITOR_CONTROL_OBJECT_LIST, EDITOR_NOTIFY_SELCHANGE);
    }

    ImGui::SetCursorPos(ImVec2(200, 360));
    // RadioButton gets the flag by value and does not change it. The mark drawn follows
    // blockModeChecked and objectModeChecked, so a click is reported only as a command.
    if (ImGui::RadioButton("BLOCK", editor_controls.blockModeChecked)) {
        EditorControlCommand(EDITOR_CONTROL_BLOCK_MODE, EDITOR_NOTIFY_CLICKED);
    }
    ImGui::SetCursorPos(ImVec2(300, 360));
    if (ImGui::RadioButton("OBJECT", editor_controls.objectModeChecked)) {
        EditorControlCommand(EDITOR_CONTROL_OBJECT_MODE, EDITOR_NOTIFY_CLICKED);
    }
    ImGui::SetCursorPos(ImVec2(3, 500));
    // Unlike the radio buttons, Checkbox flips the flag through the pointer, so the command
    // already finds the new state.
    if (ImGui::Checkbox("VIEW SIZE", &editor_controls.viewSizeChecked)) {
        EditorControlCommand(EDITOR_CONTROL_VIEW_SIZE, EDITOR_NOTIFY_CLICKED);
    }

    editor_window_popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::Render();

    int width = 0;
    int height = 0;
    // The size in pixels can differ from the window's size on high-density displays; the viewport
    // and the capture need pixels.
    SDL_GL_GetDrawableSize(window, &width, &height);
    // Framebuffer 0 is the window's own, whichever one was bound before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.83f, 0.82f, 0.78f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The capture comes before the swap, since the back buffer's contents are undefined after it.
    // Clearing the flag first makes one request give one capture.
    if (editor_window_capture) {
        editor_window_capture = false;
        EditorWindowCapture(width, height);
    }
    SDL_GL_SwapWindow(window);

    // Later GL drawing goes to the window that was current before this call.
    if (previous) SDL_GL_MakeCurrent(previous, context);
}

// The saved files are already where the developer's build reads them.
void EditorWindowSaved() {}
