#include "frame/ScreenTable.h"

#include "frame/NoticeScreen.h"
#include "plan/model/SagiPlan.h"
#include "platform/gui/Application.h"
#include "screens/base/ScreenHost.h"
#include "screens/conversation/Conversation.h"
#include "screens/dialogue/Dialog.h"
#include "screens/exercise/Exercise.h"
#include "screens/folder/Folder.h"
#include "screens/query/Query.h"
#include "screens/results/Results.h"
#include "screens/trainer/Trainer.h"
#include "screens/word/WordForm.h"

namespace {

struct TScreenRequest
{
    TApplicationState State;
    TPlanNodeKey Key;
    IScreenHost& Host;
    QWidget* Parent;

    // Calls the screen's Setup with the node's key and the further arguments.
    template <class Screen, class... Arguments>
    TFormPtr<TVekForm> Make(Arguments... arguments) const
    {
        TFormPtr<Screen> screen = CreateForm<Screen>(Host, Parent);
        screen->Setup(Key.ParentID, Key.ID, arguments...);
        return screen;
    }
};

enum class Initialize
{
    No,
    Yes
};

struct TScreenRow
{
    TApplicationState State;
    Initialize CallsInitializeForm;
    TFormPtr<TVekForm> (*Make)(const TScreenRequest&);
};

TFormPtr<TVekForm> MakeWordCard(const TScreenRequest& request)
{
    return request.Make<TWordForm>(request.State);
}

const TScreenRow ScreenRows[] = {
    {asFolder, Initialize::Yes, [](const TScreenRequest& r) { return r.Make<TFolderForm>(false); }},
    {asDialog, Initialize::Yes,
     [](const TScreenRequest& r) {
         const TPlanNode* node = r.Host.Plan().FindNode(r.Key);
         return r.Make<TDialogForm>(node && node->Proxy.Interactive);
     }},
    {asExercise, Initialize::Yes,
     [](const TScreenRequest& r) { return r.Make<TExerciseForm>(TExerciseRole::Of(r.Host.Plan().FindNode(r.Key))); }},
    {asResults, Initialize::No, [](const TScreenRequest& r) { return r.Make<TResultsForm>(); }},
    {asWordFolder, Initialize::Yes, [](const TScreenRequest& r) { return r.Make<TFolderForm>(true); }},
    {asWordBrowse, Initialize::No, MakeWordCard},
    {asWordTranslation, Initialize::No, MakeWordCard},
    {asWordDictation, Initialize::No, MakeWordCard},
    {asWordMemorize, Initialize::No, MakeWordCard},
    {asQuery, Initialize::Yes, [](const TScreenRequest& r) { return r.Make<TQueryForm>(); }},
    {asTrainer, Initialize::Yes, [](const TScreenRequest& r) { return r.Make<TTrainerForm>(); }},
    {asConversation, Initialize::Yes, [](const TScreenRequest& r) { return r.Make<TConversationForm>(); }},
};

} // namespace

TFormPtr<TVekForm> CreateScreen(TApplicationState state, TPlanNodeKey node, IScreenHost& host, QWidget* parent)
{
    const TScreenRequest request{state, node, host, parent};
    if (const auto row = std::ranges::find(ScreenRows, state, &TScreenRow::State); row != std::end(ScreenRows)) {
        try {
            TFormPtr<TVekForm> screen = row->Make(request);
            if (row->CallsInitializeForm == Initialize::Yes)
                screen->InitializeForm();
            return screen;
        } catch (const std::exception& error) {
            HandleException(error);
        }
    }
    return request.Make<TNoticeScreen>();
}
