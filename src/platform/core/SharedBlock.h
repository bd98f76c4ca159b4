// A named block of memory, filled with zeros, that other processes of the same user can open while it lives.
#pragma once

#include "platform/core/FileHandle.h"

#include <QString>

#include <string>

class TSharedBlock
{
public:
    // The system's name for it is "/<name>-<user ID>". Another holder of the same name, such as a second Player of
    // the user, shares the one block, which lives until its last holder ends. Throws when it cannot be made.
    TSharedBlock(const QString& name, int size);
    TSharedBlock(const TSharedBlock&) = delete;
    TSharedBlock& operator=(const TSharedBlock&) = delete;
    ~TSharedBlock();

private:
    void RemoveIfLast() const;

    std::string name_;
    TFileHandle block_;
};
