// The course as a whole, from "_PRJ.ADB": its names, its languages, its structure and its settings.
// Without a selected project every getter gives 0, an empty text or null.
#pragma once

#include "base/VekTypes.h"
#include "coursedata/course/BaseIF.h"

#include <optional>
#include <set>
#include <string>

class TPropertyTrustee;
class TUnitList;

class TProjectInterface : public TBaseInterface
{
public:
    static constexpr const char* TableName = "_PRJ.ADB";

    TProjectInterface();
    ~TProjectInterface() override;

    // The learner's choice to see texts in the translation language.
    bool Translated = false;
    // Makes the course language the translation language, whatever the learner chose.
    bool CourseAsTranslationLanguage = false;

    void Open(bool onlyIfPresent) override;
    // The table has one row, so the ID is not looked at. After a failure there is no project.
    void Select(int id, bool notify) override;
    void Clear(bool notify) override;
    void Reload(bool notify) override;

    int GetProjectID() const { return record_.ID; }
    const QString& GetTitle() const { return record_.Title; }
    const QString& GetSeries() const { return record_.Series; }
    const QString& GetVersion() const { return record_.Version; }
    const QString& GetCopyright() const { return record_.Copyright; }
    // The word that starts a voice command.
    const QString& GetActivator() const { return record_.Activator; }
    const std::string& GetProductCode() const { return record_.ProductCode; }
    const std::string& GetVideoStill() const { return record_.VideoStill; }
    int GetRelease() const { return record_.Release; }
    // What a learner's data for this course are filed under.
    std::string GetProjectKey() const;
    TPropertyTrustee* GetOptions() const { return record_.Options.get(); }

    TLanguage GetCourseLanguage() const;
    // The course language where the course has no translations.
    TLanguage GetTranslationLanguage() const;
    // LANG_UNDEFINED brings back the course's default.
    void SetTranslationLanguage(TLanguage language);
    // A comma list of language numbers, the default first.
    const std::string& GetTranslationLanguages() const { return record_.TranslationLanguages; }
    std::set<TLanguage> GetTranslationLanguageSet() const;

    TUnitList* GetCourse() const { return record_.Course.get(); }
    // The first unit with that ID; a parent ID of 0 stands for any parent.
    TUnitList* FindUnit(int id, int parentID) const;
    std::string GetUnitProperty(int id, int parentID, std::string_view name) const;

private:
    struct TProjectRecord
    {
        int ID = 0;
        QString Title, Series, Version, Copyright, Activator;
        std::string ProductCode, VideoStill, TranslationLanguages;
        TLanguage CourseLanguage = LANG_NONE;
        std::int16_t Release = 0;
        std::unique_ptr<TUnitList> Course;
        std::unique_ptr<TPropertyTrustee> Options;
    };

    TProjectRecord LoadProject() const;
    void ReplaceRecord();
    void UpdateTextLanguage() const;

    TProjectRecord record_;
    // LANG_UNDEFINED for none. Until the first selection both read LANG_NONE, as the languages of no course.
    TLanguage chosenCourse_ = LANG_NONE;
    TLanguage chosenTranslation_ = LANG_NONE;
};

// The one that TCourseData owns.
TProjectInterface& ProjectInterface();
