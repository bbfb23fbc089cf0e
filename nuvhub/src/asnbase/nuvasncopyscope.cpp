#include "asnbase/nuvasncopyscope.h"

#include <memory>

#include "asnbase/nuvasnobject.h"

namespace {
// In the static TLS block, as the decoder's own words (nuvasnobject.cpp).
[[gnu::tls_model("initial-exec")]] thread_local NUVASNCopyScope* t_scope = nullptr;
}  // namespace

NUVASNCopyScope::NUVASNCopyScope(const NUVASNObject& source)
    : source_(source.encodingStore_), bytes_(source_.get()), outermost_(t_scope == nullptr) {
    if (outermost_) t_scope = this;
}

NUVASNCopyScope::~NUVASNCopyScope() {
    if (outermost_) t_scope = nullptr;
}

const NUVASNCopyScope::Store& NUVASNCopyScope::share(const Store& store) {
    NUVASNCopyScope* scope = t_scope;
    if (scope == nullptr || scope->bytes_ == nullptr || store.get() != scope->bytes_) return store;
    // An alias of the source's bytes under a count of its own, which holds
    // the one reference to the source's count.
    if (scope->own_ == nullptr) scope->own_ = Store(std::make_shared<Store>(scope->source_), scope->bytes_);
    return scope->own_;
}
