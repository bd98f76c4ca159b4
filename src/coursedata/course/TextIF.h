// The text pool: every text of the course and of the Player's own interface, by ID and language.
// A text that is missing shows as a placeholder in guillemets.
#pragma once

#include "base/VekTypes.h"
#include "base/program/AppTexts.h"
#include "coursedata/course/Notifications.h"
#include "platform/core/Geometry.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

class TATable;
class TMultiLangText;

// A text as it is stored, which may be a formatted document, with the hints for showing it.
struct TStoredText
{
    std::string Bytes;
    std::uint8_t OptionFlags = 0;
    TSize DefaultSize;
};

class TTextpoolInterface
{
public:
    TTextpoolInterface();
    ~TTextpoolInterface();

    void Open(bool onlyIfPresent);
    // Throws while components are attached.
    void Close();
    // A component that shows texts of the pool attaches itself for as long as it does.
    void Attach(const void* component);
    void Detach(const void* component);

    QString GetText(int id, TLanguage language, bool useCache = false);
    // Adds every language of the text. Unless quiet, a missing text shows an error and adds "«empty»".
    void GetMultiLangText(TMultiLangText& target, int id, bool quiet = false);
    // Throws for a missing text.
    std::uint8_t GetOptionFlags(int id);
    // A missing text throws, or gives nothing when quiet.
    TStoredText GetTextEx(int id, TLanguage language);
    std::optional<TStoredText> GetTextEx(int id, TLanguage language, bool quiet);

    QString GetAppText(int id);
    bool HasAppTexts() const { return !appTexts_.empty(); }
    void ClearAppTexts() { appTexts_.clear(); }
    void LoadAppTexts(TLanguage courseLanguage, TLanguage translationLanguage);
    // In the project's present languages.
    void ReloadAppTexts();

private:
    // The table that now stands on the text, or null. Without a language, on the text's first row.
    TATable* FindText(int id, std::optional<TLanguage> language);
    std::optional<QString> FindAppText(int id, TLanguage courseLanguage, TLanguage translationLanguage);

    std::unique_ptr<TATable> courseTable_;
    std::unique_ptr<TATable> appTable_;
    std::map<int, QString> appTexts_;
    std::set<int> reportedMissing_;
    std::map<std::pair<int, TLanguage>, QString> plainTexts_;
    TNotificationMethodList components_;
};

// The one that TCourseData owns.
TTextpoolInterface& TextpoolInterface();
// An application text of that pool.
QString GetAppText(int id);
// A course text of that pool in the project's translation language; empty for the ID 0, which names no text.
QString GetTranslatedText(int id);

// The identifier of an application text, or "unknown".
std::string GetAppTextIDName(int id);
// The placeholder for a missing application text.
QString DescribeAppTextID(TLanguage language, int id);
