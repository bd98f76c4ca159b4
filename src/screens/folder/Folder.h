// Shows a folder of the plan as a grid of pictures, one for each child or for each activity of a word folder.
// Choosing one ends the screen with that child's ID or the activity's code.
#pragma once

#include "base/VekClasses.h"
#include "screens/base/VekForms.h"

#include <vector>

struct TFolderEntry;

class TFolderItem;
class TWAVStream;

class TFolderForm : public TVekForm
{
public:
    explicit TFolderForm(IScreenHost& host, QWidget* parent = nullptr);
    ~TFolderForm() override;

    void Setup(int parentID, int id, bool wordFolderMode);

    void Rebuild() override;
    void BuildNavBar() override;
    void UpdateTexts(TLanguage language) override;
    void HandleCommand(Command command) override;
    QString GetHelpContext() override;

protected:
    void PlayIntro() override;
    void PaintScreen() override;
    bool PreviewKey(QKeyEvent& event) override;

private:
    void BuildItems();
    void LoadInstruction(const TPlanNode& folder);
    void DrawClassicBackground();
    void BuildGrid(TPlanNode& folder);
    void DrawDescriptionRule();
    void ConnectItem(TFolderItem& item);
    void BuildClassicNavBar();
    void AddVoiceCommands();
    QString ChooseIntro(TPlanNode& folder);
    void SelectItem(const TFolderEntry& entry);
    void PlayHoverSound();

    bool wordFolderMode_ = false;
    bool emptyFolder_ = false;
    bool grayed_ = false;
    bool introPlaying_ = false;
    bool firstStartIntro_ = false;
    // Until the instruction was first shown.
    bool firstStart_ = false;
    TMultiLangText instructionText_;
    std::vector<std::unique_ptr<TFolderItem>> items_;
    QString hoverAudio_;
    std::unique_ptr<TWAVStream> hoverSound_;
    QTimer hoverTimer_;
};
