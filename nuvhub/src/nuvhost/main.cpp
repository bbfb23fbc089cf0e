// nuvhost: drives the validation plug-in as a host program would.
#include <iostream>
#include <string>
#include <vector>

#include "nuvexception.h"
#include "nuvhosterror.h"
#include "nuvhostoptions.h"
#include "nuvhostverifycommand.h"

namespace {
// Exit status for a usage error or a file that cannot be used.
constexpr int kExitTrouble = 2;
}

int main(int argc, char** argv) {
    try {
        const NUVHostOptions options = NUVHostOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            NUVHostOptions::printUsage(std::cout);
            return 0;
        }
        return NUVHostVerifyCommand(options).run(std::cout);
    } catch (const NUVHostError& e) {
        std::cerr << "nuvhost: " << e.what() << '\n';
        if (e.isUsage()) std::cerr << "Try 'nuvhost --help'.\n";
    } catch (const NUVException& e) {
        std::cerr << "nuvhost: error " << e.getError() << ": " << e.getMessage() << '\n';
    }
    return kExitTrouble;
}
