#include "coursedata/course/PrjIF.h"

#include "base/Languages.h"
#include "base/TextSettings.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/CourseTable.h"
#include "coursedata/course/UnitList.h"
#include "coursedata/settings/PropDefs.h"
#include "coursedata/settings/PropertyTrustees.h"

namespace {

// The course is the parent of the top-level units, as in the plan, whose node keys the screens ask with.
TUnitList* FindUnitBelow(TUnitList& unit, int unitParentID, int id, int parentID)
{
    const int unitID = unit.GetID();
    if (unitID == id && (parentID == 0 || parentID == unitParentID))
        return &unit;
    for (const auto& child : unit.Children)
        if (TUnitList* found = FindUnitBelow(*child, unitID, id, parentID))
            return found;
    return nullptr;
}

} // namespace

TProjectInterface::TProjectInterface() : TBaseInterface("TProjectInterface") {}

TProjectInterface::~TProjectInterface() = default;

void TProjectInterface::Open(bool onlyIfPresent)
{
    AbortOnTrusteeError = false;
    ShowTrusteeErrors = !Baggage().Tagged;
    // Named even when the course has no such table, so that its errors say which one it is.
    if (!Table().Active())
        Table().SetTableName(TableName);
    if (!onlyIfPresent || Baggage().FileExists(TableName))
        OpenCourseTable(Table(), TableName);
}

void TProjectInterface::Select(int, bool notify)
{
    if (!Table().Active())
        return;
    ReplaceRecord();
    chosenCourse_ = chosenTranslation_ = LANG_UNDEFINED;
    UpdateTextLanguage();
    if (notify)
        Notify(TNotification::SelectedByUser(record_.ID));
}

void TProjectInterface::Clear(bool notify)
{
    if (record_.ID == 0)
        return;
    record_ = {};
    chosenCourse_ = chosenTranslation_ = LANG_UNDEFINED;
    if (notify)
        Notify(TNotification::SelectedByUser(0));
}

void TProjectInterface::Reload(bool notify)
{
    const int id = record_.ID;
    ReplaceRecord();
    if (notify)
        Notify(TNotification::SelectedByUser(id));
}

void TProjectInterface::ReplaceRecord()
{
    record_ = {}; // and so it stays when loading fails
    record_ = LoadProject();
}

TProjectInterface::TProjectRecord TProjectInterface::LoadProject() const
{
    const TRow row(Table());
    TProjectRecord record;
    record.ID = row.Integer("ID");
    record.Title = row.Text("TITLE");
    record.Series = row.OptionalText("SERIES");
    record.Version = row.OptionalText("VERSION");
    record.Copyright = row.OptionalText("COPYRIGHT");
    record.Activator = row.OptionalText("ACTIVATOR");
    record.ProductCode = row.Bytes("PRODUCTCODE");
    record.CourseLanguage = row.Language("COURSELANGUAGE");
    record.TranslationLanguages = row.Has("TRANSLATIONLANGUAGES") ? row.OptionalBytes("TRANSLATIONLANGUAGES")
                                                                  : std::to_string(row.Integer("TRANSLATIONLANGUAGE"));
    record.VideoStill = row.Bytes("VIDEOSTILL");
    record.Release = std::int16_t(row.OptionalInteger("RELEASE"));

    record.Course = std::make_unique<TUnitList>();
    record.Course->LoadFromBytes(row.Blob("COURSE"));
    record.Options = CreateCourseTrustee();
    record.Options->LoadValues(row.Text("OPTIONS"), false);
    return record;
}

std::string TProjectInterface::GetProjectKey() const
{
    return record_.ProductCode + '_' + std::to_string(record_.Release) + '_' + std::to_string(record_.ID);
}

TLanguage TProjectInterface::GetCourseLanguage() const
{
    return chosenCourse_ != LANG_UNDEFINED ? chosenCourse_ : record_.CourseLanguage;
}

TLanguage TProjectInterface::GetTranslationLanguage() const
{
    if (CourseAsTranslationLanguage)
        return record_.CourseLanguage;
    if (chosenTranslation_ != LANG_UNDEFINED)
        return chosenTranslation_;
    const TLanguage first = FirstLanguageOfList(AnsiToWide(record_.TranslationLanguages));
    return first != LANG_UNDEFINED ? first : record_.CourseLanguage;
}

void TProjectInterface::SetTranslationLanguage(TLanguage language)
{
    if (language == chosenTranslation_)
        return;
    chosenTranslation_ = ToLanguage(language);
    UpdateTextLanguage();
}

std::set<TLanguage> TProjectInterface::GetTranslationLanguageSet() const
{
    std::set<TLanguage> languages;
    for (const int number : ParseIDList(record_.TranslationLanguages))
        languages.insert(ToLanguage(number));
    languages.erase(LANG_UNDEFINED);
    return languages;
}

// Only these scripts need a fallback font, and the one last chosen does no harm to the others.
void TProjectInterface::UpdateTextLanguage() const
{
    const TLanguage language = GetTranslationLanguage();
    if (language == LANG_JAPANESE || language == LANG_KOREAN || language == LANG_CHINESE || language == LANG_THAI)
        TextSettings().TextLanguage = language;
}

TUnitList* TProjectInterface::FindUnit(int id, int parentID) const
{
    if (!record_.Course || record_.Course->Tag != "course")
        return nullptr;
    return FindUnitBelow(*record_.Course, 0, id, parentID);
}

std::string TProjectInterface::GetUnitProperty(int id, int parentID, std::string_view name) const
{
    const TUnitList* unit = FindUnit(id, parentID);
    return unit ? unit->Properties.ReadValue(name) : std::string();
}
