// The clock, the wait for events, and the terminal signals that end the loop.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Clock: milliseconds since start, unsigned 32-bit and wrapping. Headless: a virtual clock.
uint32_t PlatformTicks();
// Sleeps until a native event arrives or timeoutMs passes (never spins).
void PlatformWaitEvents(uint32_t timeoutMs);

// ---- Terminal signals. SIGTERM and SIGINT end the loop after the current message; a message box
// that is open when one comes is closed (answered as the window's close button would).
void PlatformSignalsInstall();
int32_t PlatformSignalReceived();  // the signal number, or 0
void PlatformMessageBoxOpen(bool open);  // around a native box, so that a signal can take it down
