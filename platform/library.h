// Loading a shared library at run time and finding its functions by name.
#pragma once
#include <string>

using TLibHandle = void*;
// nullptr when the library cannot be loaded.
TLibHandle LoadLibrary(const std::string& path);
// nullptr when the library has no such export.
void* GetProcAddress(TLibHandle lib, const char* name);
void FreeLibrary(TLibHandle lib);
