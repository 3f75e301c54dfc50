// Terminal signals on Windows: the game installs no handler, so none is ever reported.
#include "platform/platform.h"

void PlatformSignalsInstall() {}
int32_t PlatformSignalReceived() { return 0; }
void PlatformMessageBoxOpen(bool) {}
