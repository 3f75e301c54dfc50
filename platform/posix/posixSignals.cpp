// Terminal signals on POSIX systems: SIGTERM and SIGINT end the loop cleanly, and take down a message box
// that is open.
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "platform/platform.h"

static volatile sig_atomic_t platform_signal;

// SDL shows an X11 box in a forked child and waits for it, retrying through signals, so the loop
// would never see one. The child writes its pid here (a page shared across the fork); the handler
// ends it, the box returns as if closed, and the loop ends on the next turn.
struct PLATFORM_BOX_SHARED {
    std::atomic<int32_t> childPid;
    std::atomic<int32_t> signalled;
};

static PLATFORM_BOX_SHARED* platform_box_shared;
static volatile sig_atomic_t platform_box_open;

static void PlatformSignalHandle(int sig) {
    platform_signal = sig;
    if (!platform_box_shared) return;
    // Signalled first, pid read second; the child does the opposite, so one of the two always acts.
    platform_box_shared->signalled.store(sig);
    const int32_t child = platform_box_shared->childPid.load();
    if (platform_box_open && child > 0) kill(child, SIGTERM);
}

static void PlatformForkChild() {
    if (!platform_box_open || !platform_box_shared) return;
    // The box's process answers signals the plain way and does not outlive the game.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    platform_box_shared->childPid.store(static_cast<int32_t>(getpid()));
    if (platform_box_shared->signalled.load() != 0) _exit(1);
}

void PlatformSignalsInstall() {
    static bool installed;
    if (installed) return;
    installed = true;
    void* page = mmap(nullptr, sizeof(PLATFORM_BOX_SHARED), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
        platform_box_shared = new (page) PLATFORM_BOX_SHARED();
        pthread_atfork(nullptr, nullptr, PlatformForkChild);
    }
    struct sigaction action = {};
    action.sa_handler = PlatformSignalHandle;
    sigemptyset(&action.sa_mask);
    // Interrupted writes carry on, so a file being saved when the signal comes is still written whole.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int32_t PlatformSignalReceived() { return platform_signal; }

void PlatformMessageBoxOpen(bool open) {
    if (platform_box_shared) platform_box_shared->childPid.store(0);
    platform_box_open = open ? 1 : 0;
}

