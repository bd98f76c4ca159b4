#include "coursedata/course/CourseData.h"

#include "coursedata/course/AppIF.h"
#include "coursedata/course/ConvIF.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/ErrorIF.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/FeatureIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Exceptions.h"

// Each may use those before it.
struct TCourseData::Parts
{
    TProjectInterface Project;
    TTextpoolInterface Textpool;
    TFeatureInterface Features;
    TExerciseInterface Exercises;
    TDialogInterface2 Dialogs;
    TConversationInterface Conversations;
    TErrorInterface Errors;
    std::optional<TAppControlList> AppControls;
};

namespace {

TCourseData::Parts* livingParts = nullptr;

TCourseData::Parts& LivingParts()
{
    if (!livingParts)
        throw EInvalidOperation("The course data do not exist!");
    return *livingParts;
}

} // namespace

TCourseData::TCourseData()
{
    if (Exists())
        throw EInvalidOperation("The course data exist already!");
    parts_ = std::make_unique<Parts>();
    livingParts = parts_.get();
    TMultiLangText::SetLoader(
        [](TMultiLangText& text, int id, bool quiet) { TextpoolInterface().GetMultiLangText(text, id, quiet); });
}

TCourseData::~TCourseData()
{
    TMultiLangText::SetLoader({});
    livingParts = nullptr;
}

bool TCourseData::Exists()
{
    return livingParts != nullptr;
}

void TCourseData::OpenProject()
{
    parts_->Project.Open(false);
    parts_->Project.Select(0, true);
    parts_->Textpool.Open(false);
    parts_->Textpool.ReloadAppTexts();
}

void TCourseData::OpenContent()
{
    parts_->Features.LoadFeatures();
    parts_->Exercises.Open(true);
    parts_->Dialogs.Open(true);
    parts_->Conversations.Open(true);
    parts_->Errors.Open();
}

TProjectInterface& ProjectInterface()
{
    return LivingParts().Project;
}

TTextpoolInterface& TextpoolInterface()
{
    return LivingParts().Textpool;
}

TFeatureInterface& FeatureInterface()
{
    return LivingParts().Features;
}

TExerciseInterface& ExerciseInterface()
{
    return LivingParts().Exercises;
}

TDialogInterface2& DialogInterface()
{
    return LivingParts().Dialogs;
}

TConversationInterface& ConversationInterface()
{
    return LivingParts().Conversations;
}

TErrorInterface& ErrorInterface()
{
    return LivingParts().Errors;
}

TAppControlList& GetAppControlList()
{
    auto& list = LivingParts().AppControls;
    const TLanguage language = ProjectInterface().GetCourseLanguage();
    if (!list || list->Language != language)
        list.emplace(language);
    return *list;
}
