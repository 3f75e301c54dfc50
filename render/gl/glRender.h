// Pieces of the GL backend shared between its units.
#pragma once

#include <cstdint>

// Writes rows of packed RGB, top row first; false when the file cannot be written.
bool GLPngWrite(const char* path, int32_t width, int32_t height, const uint8_t* rgb);
