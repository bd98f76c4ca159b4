// The texts that explain a learner's mistakes, from "_ERR.ADB": each key names a text of the text pool.
#pragma once

#include "answers/CheckResults.h"
#include "base/VekClasses.h"

#include <memory>
#include <optional>
#include <string_view>

class TATable;

class TErrorInterface
{
public:
    TErrorInterface();
    ~TErrorInterface();

    void Open();
    // Nothing for a key that is unknown or has no text.
    std::optional<TMultiLangText> GetErrorText(std::string_view key);

private:
    std::unique_ptr<TATable> table_;
};

// The one that TCourseData owns.
TErrorInterface& ErrorInterface();

// The explanation of a check's category or of one kind of error. Some have none.
std::optional<TMultiLangText> GetCheckErrorText(CheckCategory category);
std::optional<TMultiLangText> GetCheckErrorText(ErrorKind kind);
