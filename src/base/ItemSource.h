// The items of the open course, as the layers below the container reader see them. The reader registers itself here.
#pragma once

#include <QString>

#include <string>

class IItemSource
{
public:
    virtual ~IItemSource() = default;

    virtual bool HasItem(const QString& name) const = 0;
    virtual std::string ReadItem(const QString& name) const = 0;
};

// Null while no course is open.
inline const IItemSource*& ItemSource()
{
    static const IItemSource* source = nullptr;
    return source;
}
