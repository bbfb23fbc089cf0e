#include "nuvhubglobal.h"

#include <atomic>

namespace {

// Constant-initialised, so it is zero before any plug-in's static objects run.
std::atomic<int> liveGlobals{0};

}  // namespace

NUVHUBGlobal::NUVHUBGlobal() { ++liveGlobals; }

NUVHUBGlobal::~NUVHUBGlobal() { --liveGlobals; }

int NUVHUBGlobal::liveCount() { return liveGlobals.load(); }
