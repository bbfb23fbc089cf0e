// A program run to its end in a process of its own, as a test runs a tool:
// a fixed argument vector, no input, the output captured in files so that
// neither stream can block the other. The run is bounded: a process still
// running at the time limit is killed by its own pid.
#ifndef TESTPROCESS_H
#define TESTPROCESS_H

#include <chrono>
#include <string>
#include <vector>

class TestProcess {
public:
    struct Result {
        // The exit status; -1 when the process did not exit by itself (a
        // signal, the time limit) or could not be started.
        int exitStatus = -1;
        bool timedOut = false;
        std::string out;
        std::string err;
    };

    // argv[0] is looked up in PATH.
    static Result run(const std::vector<std::string>& argv,
                      std::chrono::milliseconds limit = std::chrono::seconds(30));
};

#endif
