#include "platform/module/LoadableModule.h"

#include <dlfcn.h>

namespace platform::module {

LoadableModule::LoadableModule(const std::string& name, Release release) : name_(name) {
    // RTLD_LOCAL: the module's symbols never stand in for the program's own.
    const int resident = release == Release::StayResident ? RTLD_NODELETE : 0;
    handle_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | resident);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        error_ = why != nullptr ? why : "cannot be loaded";
    }
}

LoadableModule::~LoadableModule() {
    if (handle_ != nullptr) ::dlclose(handle_);
}

void* LoadableModule::entryPoint(const char* entryName) const {
    if (handle_ == nullptr) return nullptr;
    return ::dlsym(handle_, entryName);
}

}  // namespace platform::module
