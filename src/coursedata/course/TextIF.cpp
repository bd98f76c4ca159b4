#include "coursedata/course/TextIF.h"

#include "base/BFMisc.h"
#include "base/VekClasses.h"
#include "base/program/MessageLog.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/CourseTable.h"
#include "coursedata/course/Placeholders.h"
#include "coursedata/course/PrjIF.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"

namespace {

constexpr const char* CourseTextTable = "_TXT.ADB";
constexpr const char* AppTextTable = "_APP.ADB";

QString DescribeTextID(TLanguage language, int id)
{
    return Format("«%d|%s»", id, LanguageName(language));
}

QString TextNotFound(int id)
{
    return Format("Text %d not found!", id);
}

TStoredText ReadStoredText(TATable& table)
{
    const TRow row(table);
    TStoredText text{row.Blob("TEXT"), std::uint8_t(row.OptionalInteger("OPTIONFLAGS")), {}};
    if (row.Has("DEFAULTWIDTH"))
        text.DefaultSize = {row.Integer("DEFAULTWIDTH"), row.Integer("DEFAULTHEIGHT")};
    return text;
}

} // namespace

TTextpoolInterface::TTextpoolInterface()
    : courseTable_(std::make_unique<TATable>()), appTable_(std::make_unique<TATable>())
{}

TTextpoolInterface::~TTextpoolInterface()
{
    try {
        Close();
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

void TTextpoolInterface::Open(bool onlyIfPresent)
{
    if (!onlyIfPresent || Baggage().FileExists(CourseTextTable))
        OpenCourseTable(*courseTable_, CourseTextTable);
    if (Baggage().FileExists(AppTextTable))
        OpenCourseTable(*appTable_, AppTextTable);
}

void TTextpoolInterface::Close()
{
    if (components_.Count() > 0)
        throw Exception(Format("%s has %d attached component(s)", "TTextpoolInterface", components_.Count()));
    courseTable_->Close();
    appTable_->Close();
}

void TTextpoolInterface::Attach(const void* component)
{
    if (!component)
        throw Exception("Cannot attach nil component!");
    components_.Attach(component, {});
}

void TTextpoolInterface::Detach(const void* component)
{
    if (!component)
        throw Exception("Cannot detach nil component!");
    components_.Detach(component);
}

TATable* TTextpoolInterface::FindText(int id, std::optional<TLanguage> language)
{
    for (TATable* table : {courseTable_.get(), appTable_.get()})
        if (language ? GoToKey(*table, id, int(*language)) : GoToKey(*table, id))
            return table;
    return nullptr;
}

QString TTextpoolInterface::GetText(int id, TLanguage language, bool useCache)
{
    if (const auto cached = plainTexts_.find({id, language}); useCache && cached != plainTexts_.end())
        return cached->second;
    TATable* table = FindText(id, language);
    if (!table)
        return DescribeTextID(language, id);
    QString text = TRow(*table).Text("TEXT");
    if (useCache)
        plainTexts_[{id, language}] = text;
    return text;
}

void TTextpoolInterface::GetMultiLangText(TMultiLangText& target, int id, bool quiet)
{
    if (TATable* table = FindText(id, std::nullopt)) {
        for (const TRow row(*table); row.BelongsTo(id); table->Next())
            target.AddStrings(SplitLines(row.Text("TEXT")), row.Language("LANGUAGE"));
    } else if (!quiet) {
        target.AddStrings({EmptyMark}, ProjectInterface().GetCourseLanguage());
        ShowAppMessageBox(TextNotFound(id), MessageIcon::Error);
    }
}

std::uint8_t TTextpoolInterface::GetOptionFlags(int id)
{
    TATable* table = FindText(id, std::nullopt);
    if (!table)
        throw Exception(TextNotFound(id));
    return std::uint8_t(TRow(*table).OptionalInteger("OPTIONFLAGS"));
}

TStoredText TTextpoolInterface::GetTextEx(int id, TLanguage language)
{
    TATable* table = FindText(id, language);
    if (!table)
        throw Exception(Format("Text %d not found (%s)!", id, LanguageName(language)));
    return ReadStoredText(*table);
}

std::optional<TStoredText> TTextpoolInterface::GetTextEx(int id, TLanguage language, bool quiet)
{
    if (!quiet)
        return GetTextEx(id, language);
    TATable* table = FindText(id, language);
    return table ? std::optional(ReadStoredText(*table)) : std::nullopt;
}

QString TTextpoolInterface::GetAppText(int id)
{
    if (id == 0)
        return "«null»";
    if (const auto cached = appTexts_.find(id); cached != appTexts_.end())
        return cached->second;
    if (reportedMissing_.insert(id).second)
        LogMessage(Format("Application string missing («%d|%s»)!", id, GetAppTextIDName(id)), id, LogKind::Error);
    return DescribeAppTextID(ProjectInterface().GetTranslationLanguage(), id);
}

std::optional<QString> TTextpoolInterface::FindAppText(int id, TLanguage courseLanguage, TLanguage translationLanguage)
{
    for (TATable* table : {courseTable_.get(), appTable_.get()})
        for (const TLanguage language : {translationLanguage, courseLanguage})
            if (GoToKey(*table, id, int(language)))
                if (QString text = TRow(*table).Text("TEXT"); !IsStarWithPunctuation(text))
                    return text;
    return std::nullopt;
}

void TTextpoolInterface::LoadAppTexts(TLanguage courseLanguage, TLanguage translationLanguage)
{
    ClearAppTexts();
    for (const auto& [id, name] : AppTextEntries()) {
        const auto text = FindAppText(id, courseLanguage, translationLanguage);
        if (text && *text != EmptyMark)
            appTexts_[id] = *text;
        else
            LogMessage(Format("Application string not found («%d|%s»)!", id, name), id, LogKind::Warning);
    }
}

void TTextpoolInterface::ReloadAppTexts()
{
    LoadAppTexts(ProjectInterface().GetCourseLanguage(), ProjectInterface().GetTranslationLanguage());
}

QString GetAppText(int id)
{
    return TextpoolInterface().GetAppText(id);
}

QString GetTranslatedText(int id)
{
    return id != 0 ? TextpoolInterface().GetText(id, ProjectInterface().GetTranslationLanguage()) : QString();
}

std::string GetAppTextIDName(int id)
{
    const std::string_view name = AppTextIdentifier(id);
    return std::string(name.empty() ? "unknown" : name);
}

QString DescribeAppTextID(TLanguage language, int id)
{
    const std::string_view name = AppTextIdentifier(id);
    return name.empty() ? DescribeTextID(language, id) : Format("«%s|%s»", name, LanguageName(language));
}
