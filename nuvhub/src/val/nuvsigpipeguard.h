// Keeps SIGPIPE from the calling thread while the guard lives. A write to a
// connection that the peer has reset raises SIGPIPE, whose default action
// ends the process; the LDAP client library writes with write(2), which
// cannot be told not to. The signal is blocked in this thread only, and one
// raised meanwhile is taken off before the mask is restored, so that the
// process, its other threads and its own handling of SIGPIPE are left as
// they were. A SIGPIPE already pending when the guard starts stays pending.
#ifndef NUVSIGPIPEGUARD_H
#define NUVSIGPIPEGUARD_H

#include <signal.h>

class NUVSigpipeGuard {
public:
    NUVSigpipeGuard();
    ~NUVSigpipeGuard();
    NUVSigpipeGuard(const NUVSigpipeGuard&) = delete;
    NUVSigpipeGuard& operator=(const NUVSigpipeGuard&) = delete;

private:
    sigset_t previous_;
    bool blocked_ = false;
    bool wasPending_ = false;
};

#endif
