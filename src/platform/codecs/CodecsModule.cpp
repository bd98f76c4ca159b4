#include "platform/codecs/CodecsModule.h"

std::string_view CodecsModuleImage();

const TEmbeddedModule& CodecsModule()
{
    static const TEmbeddedModule module("codecs", CodecsModuleImage());
    return module;
}
