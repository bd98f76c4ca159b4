// The vocabulary screen: one word as a card with two sides. The learner browses and edits it, types the word from its
// translation or its sound, or turns the card and says whether it was known.
#pragma once

#include "screens/base/VekForms.h"
#include "screens/word/CardBoxes.h"
#include "screens/word/CardButtons.h"
#include "screens/word/CardLayout.h"
#include "screens/word/WordCard.h"
#include "speech/panel/SagiPanel.h"
#include "widgets/DictionaryViewer.h"
#include "widgets/ListLabel.h"

class TRecognizer;

class TWordForm : public TVekForm
{
public:
    explicit TWordForm(IScreenHost& host, QWidget* parent = nullptr);

    // The ID is the word's in the dictionary. The mode is asWordBrowse or one of the word-list states.
    void Setup(int parentID, int id, TApplicationState mode);

    // Saves an edited card; false when its word is refused.
    bool CanLeave() override { return SaveCard(false); }
    void StoreNodeData() override;
    void HandleCommand(Command command) override;
    void BuildNavBar() override;
    void UpdateTexts(TLanguage language) override;
    QString GetHelpContext() override;

private:
    const TCardLayout layout_;

public:
    TWordBox WordBox;
    TCardBox TranslationBox;
    TCardBox SecondaryTranslationBox;
    TSentenceBox SentenceBox;
    TSentenceBox TranslatedSentenceBox;
    TListLabel CorrectionLabel{this};
    TListLabel GenderLabel{this};
    TGenderButton GenderButton;
    TEyeDisplay WordEye;
    TEyeDisplay TranslationEye;
    // The word's speaker buttons in the header, and the entry of a link.
    TDictionaryViewer CardViewer{this};
    TDictionaryViewer PopupViewer{this};
    // The word to pronounce, with the bars of the learner's attempts.
    TSagiPanel ResultPanel{this};

protected:
    TRect GetNavBarRect() const override;
    void CreateBackground() override;
    void Paint() override;
    void PaintScreen() override;
    void PaintBackground() override;

    void BeforeDestruction() override;
    void HandleMessage(TMessage& message) override;
    bool PreviewKey(QKeyEvent& event) override;

private:
    // In tab order.
    std::array<TCardBox*, 5> Boxes();
    std::array<TCardBox*, 4> TextBoxes();
    bool AsksForWord() const { return mode_ == asWordTranslation || mode_ == asWordDictation; }
    bool IsCardEditable() const { return card_.IsUserWord() || mode_ == asWordBrowse; }
    bool IsGenderEditable() const;

    void SetUpLabels();
    void SetUpViewers();
    void ConnectControls();
    int EmblemLeft() const;
    void PlaceGenderLabel();
    void BuildClassicNavBar();
    void BuildFaceLiftNavBar();
    void AddVoiceCommands();

    void ShowCard();
    void FillTextBoxes();
    void ShowBoxes();
    void ShowGender();
    void FirstPainted();
    void ShowLinkedEntry(const QString& word);
    void WatchInput(QObject& receiver, const QEvent& event);
    void FocusNextBox(bool forward);

    void ListenForWord();
    void ConfirmWord();
    void CheckWord();
    void StoreResult(bool known);
    void ShowSides(bool reveal);
    void ToggleSide();

    TRecognizer* Speech() const;
    void SetUpResultPanel();
    void ConnectRecognizer();
    void ReleaseRecognizer();
    void ArmPronunciation(const QString& text);
    void PassEnded(bool heard);
    void ScorePronunciation();
    void PlaySpeech(PanelWordEvent kind, const QString& text);
    void PlayRecording();

    void AllowEditing();
    void ShowEditFrames();
    void RestoreWord();
    bool AreTextsModified();
    bool AreGendersModified() const;
    bool IsCardModified();
    std::optional<THeadword> EditedHeadword();
    bool SaveCard(bool openNew);
    void SaveTranslations(bool append);
    void RefuseWord();

    TApplicationState mode_ = asWordBrowse;
    TWordCard card_;
    bool checked_ = false;
    // The panel scored what the learner said in the current pass.
    bool utterancePending_ = false;
    // The word on show is the recognizer's expected text.
    bool pronunciationArmed_ = false;
    std::optional<TMessageHook> inputHook_;
};
