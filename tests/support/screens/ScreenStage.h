// Everything that a course screen needs around it: a small course, the players, a plan, and a host that notes down
// what the screen asks of it.
#pragma once

#include "base/images/ImageMod.h"
#include "media/players/Players.h"
#include "media/tutor/VidMgr.h"
#include "screens/base/ScreenParts.h"
#include "screens/base/VekForms.h"
#include "support/plan/PlanCourse.h"

#include <map>

enum class Layout
{
    FaceLift,
    Classic
};

class TRecognizerLog : public IScreenRecognizer
{
public:
    void ResetForScreen() override
    {
        Phrases.clear();
        Items.clear();
    }
    void DetachFromScreen() override { ResetForScreen(); }
    void Start() override { Running = true; }
    void Stop() override { Running = false; }
    bool IsActive() const override { return Active; }
    void SetActive(bool active) override { Active = active; }
    void SetIndicator(IRecognitionIndicator*) override {}
    void AddCommands(const QStringList& phrases, Command command) override;
    void CommandsChanged() override {}
    void SetCommandEvent(std::function<void(Command)> handler) override { OnCommand = std::move(handler); }
    void AddItem(const QString& text, int data) override { Items[text] = data; }
    void ClearItems() override { Items.clear(); }
    void ItemsChanged() override { ++ItemChanges; }
    void SetItemEvent(std::function<void(int, float)> handler) override { OnItem = std::move(handler); }
    bool IsRecognizing() const override { return Running; }
    bool IsSpeechUnderWay() const override { return SpeechUnderWay; }

    void Say(const QString& phrase) { OnCommand(Phrases.at(phrase)); }
    // An item, or none for anything else.
    void Answer(const QString& text, float confidence)
    {
        OnItem(Items.contains(text) ? Items.at(text) : NoItem, confidence);
    }

    bool Running = false;
    bool Active = true;
    // The learner has begun to say something.
    bool SpeechUnderWay = false;
    std::map<QString, Command> Phrases;
    std::function<void(Command)> OnCommand;
    std::map<QString, int> Items;
    int ItemChanges = 0;
    std::function<void(int, float)> OnItem;
};

// The dictionary with the columns that a word card shows; a row gives them in this order: ID LANGUAGE WORD WORDLEVEL
// CONTENTFEATURES GENDER REFERENCE SENTENCE, the French PRIMARYTRANSLATION, SECONDARYTRANSLATION and
// TRANSLATIONSENTENCE, and TRANSCRIPTION.
TTableWriter CardDictionary();

// The course has the commands "Help" and "Back", in French "Aide" and "Retour".
class TScreenStage : public IScreenHost
{
public:
    // The content is that of the course with the ID 1.
    explicit TScreenStage(Layout layout, const std::string& content = Folder(200));
    ~TScreenStage() override;

    template <class Form>
    Form& Open()
    {
        Screen.reset();
        Screen = CreateForm<Form>(*this, &Frame);
        PlaceScreen();
        return static_cast<Form&>(*Screen);
    }
    void ClickNavItem(Command id);
    // Waits for the screen's end.
    ResultCode Result();

    TSagiPlan& Plan() override { return plan_; }
    TScreenParts& SharedParts() override { return *parts_; }
    QMenu* OptionsMenu() override { return nullptr; }
    IScreenRecognizer* Recognizer() override { return HasRecognizer ? &Speech : nullptr; }
    QString ExpandPortalUrl(const QString& url) override { return url + "?user"; }
    void ShowURL(const QString& url) override { Calls << "url " + url; }
    void OpenDocument(const QString& fileName) override { Calls << "document " + fileName; }
    void OpenHelp(const QString& topic) override { Calls << "help " + topic; }
    void ShowCalibration() override { Calls << "calibration"; }
    void UpdateHelpTree() override {}
    void PrintCurrentNode() override { Calls << "print"; }
    void HandleOnClose(TVekForm& screen) override { screen.FormClose(); }
    void HandleOnDestroy(TVekForm& screen) override;

    class TFrame : public TCustomControl
    {
    public:
        int ClosedCount = 0;

    protected:
        void HandleMessage(TMessage& message) override;
    };

    TPlanCourse Course{2, 5};
    TImageModule Images;
    TSoundPlayers Players;
    TVideoManager Tutor;
    TRecognizerLog Speech;
    // Without one, as where no microphone was found.
    bool HasRecognizer = true;
    QStringList Calls;
    TFrame Frame;
    TFormPtr<TVekForm> Screen;

private:
    void PlaceScreen();

    TMemoryPlanHost planHost_;
    TSagiPlan plan_{planHost_};
    std::optional<TScreenParts> parts_;
    ResultCode result_ = ResultCode::None;
};
