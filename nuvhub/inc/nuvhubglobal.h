// The host library's global object: a plug-in constructs one before its own
// singleton, so the host's process-wide state exists before it registers.
#ifndef NUVHUBGLOBAL_H
#define NUVHUBGLOBAL_H

class NUVHUBGlobal {
public:
    NUVHUBGlobal();
    ~NUVHUBGlobal();
    NUVHUBGlobal(const NUVHUBGlobal&) = delete;
    NUVHUBGlobal& operator=(const NUVHUBGlobal&) = delete;
    // How many global objects are alive in the process.
    static int liveCount();
};

#endif
