#include "platform/library.h"
#include <dlfcn.h>
#include <filesystem>

TLibHandle LoadLibrary(const std::string& path) {
    TLibHandle lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A bare name is looked up beside the program too: the run path says so, but sanitizer
    // runtimes that wrap dlopen do not honour it.
    if (!lib && path.find('/') == std::string::npos) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec)
            lib = dlopen((exe.parent_path() / path).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return lib;
}

void* GetProcAddress(TLibHandle lib, const char* name) {
    return lib ? dlsym(lib, name) : nullptr;
}

void FreeLibrary(TLibHandle lib) {
    if (lib)
        dlclose(lib);
}
