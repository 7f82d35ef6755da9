#include "pad/sdl_library.h"
#include <dlfcn.h>
#include <map>
#include <memory>

namespace {

struct TLoaded {
    std::unique_ptr<TSdl> Table; // null when loading failed
    std::string Why;
};

TLoaded Load(const std::string& path) {
    // Local: nothing else in the process is to bind to SDL's symbols through this load.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!lib) {
        const char* why = dlerror();
        return {nullptr, why ? why : path + " cannot be loaded"};
    }
    auto table = std::make_unique<TSdl>();
#define GEMSTACK_SDL_LOOKUP(name)                                                                  \
    table->name = reinterpret_cast<decltype(table->name)>(dlsym(lib, "SDL_" #name));               \
    if (!table->name)                                                                              \
        return {nullptr, path + " has no SDL_" #name};
    GEMSTACK_SDL_FUNCTIONS(GEMSTACK_SDL_LOOKUP)
#undef GEMSTACK_SDL_LOOKUP
    return {std::move(table), {}};
}

} // namespace

const TSdl* LoadSdlFrom(const std::string& path, std::string& why) {
    // Started and used on the one thread of the window.
    static std::map<std::string, TLoaded> loaded;
    auto it = loaded.find(path);
    if (it == loaded.end())
        it = loaded.emplace(path, Load(path)).first;
    why = it->second.Why;
    return it->second.Table.get();
}

const TSdl* LoadSdl(std::string& why) {
    return LoadSdlFrom(kSdlLibrary, why);
}
