// The library singleton in a process of its own. The library's static
// instance is made while the process starts, as it is when the library is
// loaded, so every construction a test makes is a second one.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

#include "nuvexception.h"
#include "nuvlibrarymanager.h"
#include "ostrelglobal.h"

namespace {

const char kFactoryKey[] = "nuv7ostl";

// Made before the library's singleton and so destroyed after it at exit:
// the one place where the first instance is already gone.
class AfterSingleton {
public:
    AfterSingleton() {}
    ~AfterSingleton() {
        if (check) check();
    }
    void (*check)() = nullptr;
};

__attribute__((init_priority(101))) AfterSingleton afterSingleton;

// Exits with 0 when a construction after the singleton's destruction is
// refused as a second instance.
[[noreturn]] void constructOnceTheFirstIsGone() {
    int status = 0;
    if (NUVLibraryManager::findLibEntry(kFactoryKey) != nullptr) {
        status = 2;
    } else {
        try {
            OstrelGlobal again;
            status = 3;
        } catch (const NUVException& e) {
            status = e.getError() == 571014 && OstrelGlobal::instanceCount() == 1 ? 0 : 4;
        }
    }
    _exit(status);
}

TEST(OstrelGlobal, LoadMadeOneInstanceAndRegisteredTheFactory) {
    EXPECT_EQ(OstrelGlobal::instanceCount(), 1u);
    EXPECT_EQ(NUVLibraryManager::findLibEntry(kFactoryKey), &libraryFunction);
}

TEST(OstrelGlobal, SecondInstanceIsRefused) {
    const size_t entries = NUVLibraryManager::entryCount();
    try {
        OstrelGlobal second;
        ADD_FAILURE() << "a second instance was made";
    } catch (const NUVException& e) {
        EXPECT_TRUE(e.isKindOf(NUVVALException::getClassName()));
        EXPECT_EQ(e.getError(), 571014);
        EXPECT_EQ(e.getMessage(), "Attempted to instantiate multiple instances of class OstrelGlobal.");
    }
    EXPECT_EQ(OstrelGlobal::instanceCount(), 1u);
    EXPECT_EQ(NUVLibraryManager::entryCount(), entries);
    EXPECT_EQ(NUVLibraryManager::findLibEntry(kFactoryKey), &libraryFunction);
}

// 2: the factory was still registered; 3: the construction succeeded; 4:
// wrong code or counter; 1: the check never ran.
TEST(OstrelGlobalDeathTest, SecondInstanceAfterTheFirstIsDestroyedIsRefused) {
    EXPECT_EXIT(
        {
            afterSingleton.check = constructOnceTheFirstIsGone;
            exit(1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(OstrelGlobal, LoadedPathIsTheCanonicalPathOfTheFileHoldingIt) {
    std::unique_ptr<char, decltype(&free)> path(OstrelGlobal::getLoadedLibraryPath(), free);
    ASSERT_NE(path.get(), nullptr);
    char expected[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", expected), nullptr);
    EXPECT_STREQ(path.get(), expected);
}

}  // namespace
