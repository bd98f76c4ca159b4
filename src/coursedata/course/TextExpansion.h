// Fills the placeholders of course texts: references to other texts, and what depends on a plan node and its results.
#pragma once

#include "base/VekTypes.h"

#include <QString>

#include <string>

class TCategoryFolderResultWrapper;

// What these functions need of a node of the learning plan.
class IResultNode
{
public:
    static constexpr int ResultRangeCount = 3;
    static constexpr int ExtroPropCount = 6;

    // The properties ResultRange1... and ExtroProp1..., by their number from 1.
    virtual std::string GetResultRange(int number) const = 0;
    virtual std::string GetExtroProp(int number) const = 0;
    // Null for a node that has none.
    virtual const TCategoryFolderResultWrapper* GetCategoryResults() const = 0;

protected:
    ~IResultNode() = default;
};

// Replaces each "[#id]" by that text of the text pool, also inside the inserted texts.
// A text that is missing, or that would contain itself, gives "«empty»".
QString ExpandTextReferences(const QString& text, TLanguage language);
// Replaces "[$ExtroProp1]" to "[$ExtroProp6]".
QString ExpandExtroProps(QString text, const IResultNode& node);
// Replaces each "[(n)bad|fair|good]" by the alternative for the node's score in range list n, and each result code
// such as "\RX" by its value. The node may be null. Throws for any other pair of square brackets.
QString ExpandResultRanges(QString text, const IResultNode* node);
