// Loads a shared object from bytes inside the program (see embed_module in cmake/Targets.cmake), without a file.
// A module stays loaded until the process ends, as the libraries that it brings along expect.
#pragma once

#include "platform/core/Exceptions.h"

#include <string_view>

struct EModuleError : Exception
{
    using Exception::Exception;
};

class TEmbeddedModule
{
public:
    // Loads the image, or finds the module already loaded under that name. Throws EModuleError.
    TEmbeddedModule(const char* name, std::string_view image);

    static bool IsLoaded(const char* name);

    // Null when the module has no such export.
    void* Find(const char* symbol) const;
    // Throws EModuleError instead.
    template <class Function>
    Function* Bind(const char* symbol) const
    {
        return reinterpret_cast<Function*>(Require(symbol));
    }

private:
    void* Require(const char* symbol) const;

    void* handle_;
};
