// The store of "/EXTERNALPROFILE": one zip archive that the learner chooses. Until it is first saved, under a login
// and a name of its own, it is a template. The login keeps others from opening it in the Player, and encrypts nothing.
#pragma once

#include "frame/profile/ProfileStore.h"
#include "platform/core/Zip.h"

struct TLogin
{
    QString UserName;
    QString Password;
};

class TZippedProfile : public TProfileStore
{
public:
    // Throws for a file that is no archive with a complete plan.
    explicit TZippedProfile(QString path);

    const QString& Path() const { return path_; }
    bool IsTemplate() const { return !header_.GetRuntime(); }
    QString Name() const;
    QString UserName() const;
    // Whether the container that it was made for is open.
    bool FitsCourse() const;

    // A profile from before the salted check value gets one here, for its next save.
    bool Accepts(const TLogin& login);
    void SetLogin(const TLogin& login);
    // Without a folder: "user@profile.zip".
    QString ProposedFileName() const;
    bool CanSaveAs(const QString& path) const;

    // Loads "Options.ini" over the project's settings.
    void OverrideCourseSettings() const;

    bool IsFirstRun() const override;
    void LoadOptions(bool withPlace) override;
    std::string LoadLayout() const override { return LearnerMember(LayoutFileName); }
    // The whole profile is kept, since the next save writes the archive anew.
    void SetLayoutAside(const QString& error) const override;
    // Throws EAbort when the plan is refused, and leaves the file alone.
    bool RestorePlan(const TPlanLoader& load) override;
    void SetPlanAside() override;
    const TUnitList* CourseStructure() const override { return &header_; }
    void Save(TPlanSnapshot& plan) override { SaveAs(path_, plan); }
    void SaveAs(const QString& path, TPlanSnapshot& plan);

private:
    std::string Member(const QString& name) const;
    std::string LearnerMember(const QString& name) const { return IsTemplate() ? std::string() : Member(name); }

    QString path_;
    TZipArchive archive_;
    TUnitList header_;
};
