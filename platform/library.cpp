#include "platform/library.h"
#include <dlfcn.h>

TLibHandle LoadLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* GetProcAddress(TLibHandle lib, const char* name) { return lib ? dlsym(lib, name) : nullptr; }
void FreeLibrary(TLibHandle lib) {
    if (lib)
        dlclose(lib);
}
