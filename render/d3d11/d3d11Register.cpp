// Registers Direct3D 11 as the device a window draws with in the builds that compile this folder.
#include "render/renderBackend.h"

const RENDER_BACKEND* const render_window_backend = &render_d3d11_backend;
