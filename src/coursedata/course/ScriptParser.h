// Reads the scripts of a video conversation: which videos a unit plays, and how it reacts to what the learner says.
// docs/formats/conversation-scripts.md describes the language.
#pragma once

#include "platform/core/Exceptions.h"

#include <string>
#include <string_view>
#include <vector>

// A mistake in a script ends the current action without a message box of its own, but says what and where it is.
struct EScriptError : EAbort
{
    using EAbort::EAbort;
};

struct TUnitItem
{
    std::string Event;
    std::string Video;
    std::string Comment;
    bool Default = false;
};

struct TParsedUnitData
{
    std::string StoryVideo;
    std::string StoryComment;
    std::string QuestionVideo;
    std::string Silence; // comma list
    std::string Garbage; // comma list
    std::vector<TUnitItem> ContinueItems;
    std::vector<TUnitItem> LoopItems;
};

class TScriptParser
{
public:
    // Any other single character is a token whose kind is its code.
    enum class Token : unsigned char
    {
        End = 0,
        Symbol = 1,
        String = 2,
        Integer = 3,
        Float = 4,
        Equals = 7,
        Open = 14,
        Close = 15
    };

    // Adds to the data, which keeps what was read before an error; with null only the syntax is checked.
    // Throws EScriptError, or EConvertError for a "Default" that is no Boolean.
    static void ParseUnit(std::string_view script, TParsedUnitData* data);

    // Reads the first token. The script must outlive the parser.
    explicit TScriptParser(std::string_view script);

    Token NextToken();
    const std::string& TokenString() const { return text_; }
    void CheckToken(Token kind) const;

private:
    void ParseStoryScript(TParsedUnitData& data);
    void ParseListScript(TParsedUnitData& data);
    void ParseItem(std::vector<TUnitItem>& items, bool allowDefault);
    std::string ParseAssignment(std::string_view keyword);
    bool IsKeyword(std::string_view keyword) const;

    void SkipBlanksAndComments();
    void ReadComment();
    void ReadString();
    Token ReadNumber();
    char Peek(std::size_t ahead = 0) const;
    char Take();
    void CheckLineLength() const;
    [[noreturn]] void Fail(const QString& message) const;

    std::string_view rest_;
    int line_ = 1;
    Token token_ = Token::End;
    std::string text_;
    std::string lastComment_;
};
