// The plug-in as the host sees it: loading registers the factory and traces
// where the library was loaded from, the factory is the only way in, and
// unloading removes it. The shared object exports its two data symbols only.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "nuvexception.h"
#include "nuvlibrarymanager.h"
#include "nuvtracescope.h"
#include "nuvvalmethod.h"
#include "support/recordingtrace.h"
#include "val/nuvvalidator.h"

namespace {

const std::string kPluginPath = std::string(NUV_BUILD_BIN_DIR) + "/libnuv7ostl_64.so";
const char kFactoryKey[] = "nuv7ostl";

std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : "";
}

// A loaded copy of the plug-in for the life of the object.
class LoadedPlugin {
public:
    LoadedPlugin() : handle_(dlopen(kPluginPath.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedPlugin() { unload(); }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    void unload() {
        if (handle_) dlclose(handle_);
        handle_ = nullptr;
    }

private:
    void* handle_;
};

TEST(Plugin, LoadRegistersTheFactoryAndTracesThePathOnce) {
    ASSERT_EQ(NUVLibraryManager::findLibEntry(kFactoryKey), nullptr);
    // Only the start-up component: the library's own records stay out.
    RecordingTrace trace(NUV_TRACE_STARTUP_COMPONENT, ~0u);
    LoadedPlugin plugin;
    ASSERT_TRUE(plugin.loaded()) << dlerror();
    EXPECT_NE(NUVLibraryManager::findLibEntry(kFactoryKey), nullptr);
    ASSERT_EQ(trace.records.size(), 1u);
    EXPECT_EQ(trace.records[0].level, NUV_TRACE_DIAGNOSTIC);
    EXPECT_EQ(trace.records[0].text, canonical(kPluginPath));

    plugin.unload();
    EXPECT_EQ(NUVLibraryManager::findLibEntry(kFactoryKey), nullptr);
}

// A method object whose class name is the X.509 one in other letter case.
class MiscasedMethod : public NUVVALMethod::X509 {
public:
    NUVString getRuntimeClassName() const override { return "NUVVALMethod::x509"; }
};

class PluginFactory : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.loaded()) << dlerror();
        factory = NUVLibraryManager::findLibEntry(kFactoryKey);
        ASSERT_NE(factory, nullptr);
    }

    std::unique_ptr<NUVValidator> make(NUVVALMethod::OBJECT& method) {
        return std::unique_ptr<NUVValidator>(static_cast<NUVValidator*>(factory(&method)));
    }

    // The message of the 571002 refusal, or a description of what happened instead.
    std::string refusal(void* args) {
        try {
            delete static_cast<NUVValidator*>(factory(args));
            return "accepted";
        } catch (const NUVException& e) {
            if (!e.isKindOf(NUVVALException::getClassName()) || e.getError() != 571002)
                return "wrong exception " + e.getRuntimeClassName().str();
            return e.getMessage().str();
        }
    }

    LoadedPlugin plugin;
    NUVLibraryFunction factory = nullptr;
};

TEST_F(PluginFactory, RefusesNullAndUnknownMethodObjects) {
    NUVVALMethod::OBJECT plain;
    MiscasedMethod miscased;
    EXPECT_EQ(refusal(nullptr), "args cannot be NULL");
    EXPECT_EQ(refusal(&plain), "Invalid object passed through args");
    EXPECT_EQ(refusal(&miscased), "Invalid object passed through args");
}

TEST_F(PluginFactory, MakesTheValidatorOfTheMethodsKind) {
    NUVVALMethod::X509 x509;
    NUVVALMethod::PKIX pkix;
    std::unique_ptr<NUVValidator> native = make(x509);
    std::unique_ptr<NUVValidator> pkixValidator = make(pkix);
    ASSERT_NE(native, nullptr);
    ASSERT_NE(pkixValidator, nullptr);
    EXPECT_EQ(native->getRuntimeClassName(), "NUVNativeValidator");
    EXPECT_EQ(pkixValidator->getRuntimeClassName(), "NUVPKIXValidator");
    EXPECT_TRUE(pkixValidator->isKindOf("NUVNativeValidator"));
    EXPECT_EQ(pkixValidator->getMethod()->getRuntimeClassName(), NUVVALMethod::PKIX::getClassName());
}

TEST(Plugin, ExportsOnlyItsTwoDataSymbols) {
    const std::string command = "nm -D --defined-only '" + kPluginPath + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> nm(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(nm, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (fgets(line, sizeof line, nm.get())) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        // The version definition itself is listed as an absolute symbol.
        if (type == "A" && name == "nuv7") continue;
        EXPECT_TRUE(type == "R" || type == "D" || type == "B") << line;
        exported.insert(name);
    }
    EXPECT_EQ(pclose(nm.release()), 0);
    EXPECT_EQ(exported, (std::set<std::string>{"nuvostl_Copyright@@nuv7", "nuvostl_SCCSInfo@@nuv7"}));
}

}  // namespace
