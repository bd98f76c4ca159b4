// A test that starts the dictionary as a run does, with the learner's copy in a folder of its own.
#pragma once

#include "coursedata/dictionary/DictIF2.h"
#include "support/common/Folders.h"

#include <gtest/gtest.h>

#include <optional>

class TStartedDictionary : public testing::Test
{
protected:
    // An earlier one ends first.
    TDictionaryInterface& Start(bool ownWords = true)
    {
        if (dictionary)
            dictionary->Close();
        dictionary.emplace().DictionaryFolder = folder.Path("words");
        if (ownWords)
            dictionary->UseClientData();
        dictionary->Open(false);
        dictionary->BuildIndex();
        return *dictionary;
    }

    TTempFolder folder;
    std::optional<TDictionaryInterface> dictionary;
};
