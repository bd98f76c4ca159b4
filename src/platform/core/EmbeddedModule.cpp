#include "platform/core/EmbeddedModule.h"

#include "platform/core/FileHandle.h"
#include "platform/core/Format.h"

#include <map>
#include <mutex>

#include <dlfcn.h>
#include <sys/mman.h>

namespace {

struct TLoadedModules
{
    std::recursive_mutex Mutex;
    std::map<std::string, void*> Handles;
};

TLoadedModules& LoadedModules()
{
    static TLoadedModules modules;
    return modules;
}

void* Load(const char* name, std::string_view image)
{
    TFileHandle file(::memfd_create(name, MFD_CLOEXEC));
    if (!file.IsOpen() || !file.WriteAll(image))
        throw EModuleError(Format("Cannot load module %s. %s", name, SysErrorMessage(errno)));
    void* handle = ::dlopen(("/proc/self/fd/" + std::to_string(file.Get())).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw EModuleError(Format("Cannot load module %s. %s", name, ::dlerror()));
    // The loader knows a module by its path, so the descriptor's number must not be used for the next one.
    file.Release();
    return handle;
}

} // namespace

TEmbeddedModule::TEmbeddedModule(const char* name, std::string_view image)
{
    TLoadedModules& modules = LoadedModules();
    const std::scoped_lock lock(modules.Mutex);
    if (!modules.Handles.contains(name))
        modules.Handles.emplace(name, Load(name, image));
    handle_ = modules.Handles.at(name);
}

bool TEmbeddedModule::IsLoaded(const char* name)
{
    TLoadedModules& modules = LoadedModules();
    const std::scoped_lock lock(modules.Mutex);
    return modules.Handles.contains(name);
}

void* TEmbeddedModule::Find(const char* symbol) const
{
    return ::dlsym(handle_, symbol);
}

void* TEmbeddedModule::Require(const char* symbol) const
{
    if (void* address = Find(symbol))
        return address;
    throw EModuleError(Format("Function %s not found in its module", symbol));
}
