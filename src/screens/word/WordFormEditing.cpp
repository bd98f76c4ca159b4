// Editing a card, and writing it to the dictionary and the plan.
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "screens/word/WordForm.h"

namespace {

// After a failure the dictionary still has the change, and the frame tries again when the program ends.
void SaveDictionary()
{
    try {
        DictionaryInterface().Save();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

} // namespace

bool TWordForm::IsGenderEditable() const
{
    return mode_ == asWordBrowse && Settings().VT && card_.IsOwnWord() &&
           GetLanguageFormCount(ProjectInterface().GetCourseLanguage()) != 0;
}

void TWordForm::AllowEditing()
{
    const bool isNew = card_.IsUserWord() && mode_ != asWordMemorize;
    const bool editsTexts = isNew || (mode_ == asWordBrowse && Settings().VT);
    WordBox.SetReadOnly(!AsksForWord() && !(editsTexts && card_.IsOwnWord()));
    for (TCardBox* box : TextBoxes())
        box->SetReadOnly(!editsTexts);
}

void TWordForm::ShowEditFrames()
{
    if (!IsCardEditable())
        return;
    for (TCardBox* box : Boxes())
        box->KeepEditFrame();
}

void TWordForm::RestoreWord()
{
    if (!IsCardEditable())
        return;
    WordBox.SetText(card_.Headword().Text());
    WordBox.SetModified(false);
    GenderButton.SetGenderFlags(card_.GenderFlags());
    ShowGender();
}

bool TWordForm::AreTextsModified()
{
    return std::ranges::any_of(TextBoxes(), &TCardBox::Modified);
}

// None when the word and its genders are to stay as they are.
std::optional<THeadword> TWordForm::EditedHeadword()
{
    if (!IsCardEditable())
        return std::nullopt;
    const QString typed = Trim(WordBox.Text());
    // An article alone, such as "l'", names no word: the card keeps the word that it has, or none.
    const THeadword headword = THeadword::FromText(typed, ProjectInterface().GetCourseLanguage());
    if (WordBox.Modified() && !headword.Word.isEmpty() && typed != card_.Headword().Text())
        return headword;
    // A user word without a word keeps its genders under its own ID.
    if (card_.IsUserWord() || !AreGendersModified())
        return std::nullopt;
    return card_.Headword();
}

bool TWordForm::AreGendersModified() const
{
    return GenderButton.GenderFlags() != card_.GenderFlags();
}

bool TWordForm::IsCardModified()
{
    return EditedHeadword() || AreTextsModified() || AreGendersModified();
}

bool TWordForm::SaveCard(bool openNew)
{
    std::optional<WordChange> change = WordChange::None;
    if (const auto headword = EditedHeadword())
        change = card_.SaveWord(*headword, GenderButton.GenderFlags());
    else if (AreGendersModified())
        card_.SaveGenders(GenderButton.GenderFlags());
    if (!change) {
        RefuseWord();
        return false;
    }
    const bool wordChanged = change != WordChange::None;
    if (AreTextsModified() || card_.HasTextsToMove())
        SaveTranslations(change == WordChange::ExistingEntry);
    SaveDictionary();

    Plan().UpdateWordNode(ParentID, std::exchange(ID, card_.ID()), card_.ID(), *change);
    if (!wordChanged)
        return true;
    // The plan may have dropped this node for a twin in the same folder.
    FrameState().CurrentNodeID = ID;
    if (mode_ == asWordBrowse)
        ShowCard();
    if (openNew)
        Plan().OpenNodeByKey(ParentID, ID);
    return true;
}

void TWordForm::SaveTranslations(bool append)
{
    card_.SaveTranslations({TranslationBox.MarkLinks(), SecondaryTranslationBox.MarkLinks(), SentenceBox.Text(),
                            TranslatedSentenceBox.Text()},
                           append);
    for (TCardBox* box : TextBoxes())
        box->SetModified(false);
}

void TWordForm::RefuseWord()
{
    ShowAppMessageBox(GetAppText(AppEntryAlreadyExists), MessageIcon::Error);
    WordBox.setFocus();
    RestoreWord();
}

// The plan's commands end a screen without asking CanLeave. Where the word is refused, the texts are still kept.
void TWordForm::StoreNodeData()
{
    if (IsCardModified() && !SaveCard(false))
        SaveCard(false);
    TVekForm::StoreNodeData();
}
