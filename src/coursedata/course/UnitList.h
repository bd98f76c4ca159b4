// A tree of elements with attributes: a course's structure, a learner's plan, or a document of changes to a plan.
// It is stored as XML with one tag a line; docs/formats/course-structure.md describes that.
#pragma once

#include "coursedata/course/PropertyList.h"

#include <functional>
#include <memory>

class TUnitList
{
public:
    // The most levels that a document may have.
    static constexpr int MaxDepth = 256;

    // Returns true to end the walk at this unit. The root counts as its own parent.
    using TVisitor = std::function<bool(TUnitList& parent, TUnitList& unit)>;

    explicit TUnitList(std::string tag = {}) : Tag(std::move(tag)) {}

    std::string Tag;
    bool UTF8 = false;
    // The document that was read ended with elements still open, as a file does that was cut short.
    bool Unfinished = false;
    TPropertyList Params; // the document's header, on the root only
    TPropertyList Properties;
    std::vector<std::unique_ptr<TUnitList>> Children;

    TUnitList& AddChild(std::string tag = {});
    // Keeps the tag and the encoding.
    void Clear();
    // Makes this a deep copy of the source.
    void Clone(const TUnitList& source);

    // The property "ID". Throws EConvertError when that is no number.
    int GetID() const;
    bool IsExcluded() const;

    // Reads into an empty object; an empty stream leaves it so. Throws EUnitListError, keeping what was read.
    void LoadFromStream(TStream& stream);
    void LoadFromBytes(std::string_view document);
    void SaveToStream(TStream& stream, bool skipExcludedChildren = false) const;
    std::string SaveToBytes(bool skipExcludedChildren = false) const;

    // Depth first, without the children of excluded units. Returns the unit at which the walk was ended, or null.
    TUnitList* ForEachUnit(const TVisitor& visit);
    // Applies the change records of a "delta" document in order. Those before a bad record stay applied.
    void ApplyDelta(const TUnitList& delta);

    bool GetRuntime() const;
    void SetRuntime(bool value);
    int GetCurrentID() const;
    void SetCurrentID(int id);
    int GetCurrentParentID() const;
    void SetCurrentParentID(int id);
    const std::string& GetBaggage() const { return Params.ReadValue("Baggage"); }
    void SetBaggage(std::string value) { Params.WriteValue("Baggage", std::move(value)); }
    const std::string& GetPassword() const { return Params.ReadValue("Password"); }
    void SetPassword(std::string value) { Params.WriteValue("Password", std::move(value)); }
    const std::string& GetUserName() const { return Params.ReadValue("UserName"); }
    void SetUserName(std::string value) { Params.WriteValue("UserName", std::move(value)); }
};
