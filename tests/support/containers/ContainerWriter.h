// Writes course containers, for fixtures and the sample course:
//     TContainerWriter().Add("Params.cfg", "/EXTERNALPROFILE").Add(textsTable).Save(path);
#pragma once

#include "support/containers/TableWriter.h"

struct TContainerFormat
{
    int Version = 3;
    // The rest exists in version 3 only.
    bool Compressed = false;
    bool Scrambled = false;
    TDateTime Date = 0;
    int Order = 0;
    int Link = 0;
};

class TContainerWriter
{
public:
    // Replaces an item of the same name. Throws for a name of more than 12 characters.
    TContainerWriter& Add(const QString& name, std::string_view bytes);
    // Adds the table, and its blob file if it has one.
    TContainerWriter& Add(const TTableWriter& table);
    // Names another container that is opened after this one.
    TContainerWriter& AddVolume(const QString& name) { return Add(name, {}); }
    TContainerWriter& Remove(const QString& name);

    // The container, behind the bytes of whatever precedes it in its file.
    std::string Bytes(const TContainerFormat& format = {}, std::string prefix = {}) const;
    void Save(const QString& path, const TContainerFormat& format = {}) const;
    // As loose files; creates the folder.
    void SaveAsFolder(const QString& folder) const;

private:
    struct Item
    {
        QString Name;
        std::string Bytes;
    };

    std::string EntryTable(const TContainerFormat& format, std::size_t firstOffset) const;

    std::vector<Item> items_;
};

// The first bytes of an "MZ" executable whose probe gives the value.
inline constexpr int ExecutableStubSize = 64;
std::string ExecutableStub(std::int32_t containerOffset = ExecutableStubSize);
