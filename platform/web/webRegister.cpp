// Registers the browser's canvas as the windowed platform of the builds that compile this folder.
#include "platform/platform.h"

const PLATFORM_BACKEND* const platform_backend_windowed = &platform_backend_web;
