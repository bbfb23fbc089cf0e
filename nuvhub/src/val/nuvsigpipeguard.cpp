#include "val/nuvsigpipeguard.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace {

sigset_t pipeOnly() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

bool pipePending() {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

NUVSigpipeGuard::NUVSigpipeGuard() : wasPending_(pipePending()) {
    const sigset_t pipe = pipeOnly();
    blocked_ = pthread_sigmask(SIG_BLOCK, &pipe, &previous_) == 0;
}

NUVSigpipeGuard::~NUVSigpipeGuard() {
    if (!blocked_) return;
    // The caller may still read errno of the operation the guard covered.
    const int error = errno;
    if (!wasPending_ && pipePending()) {
        const sigset_t pipe = pipeOnly();
        const timespec noWait{0, 0};
        while (sigtimedwait(&pipe, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    errno = error;
}
