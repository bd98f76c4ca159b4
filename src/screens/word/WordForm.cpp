// Showing a card, and practising with it.
#include "screens/word/WordForm.h"

#include "base/BFMisc.h"
#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "base/program/Messages.h"
#include "coursedata/course/PrjIF.h"
#include "media/players/SndPlay.h"
#include "media/tutor/VidMgr.h"
#include "platform/core/Text.h"
#include "screens/base/NavItems.h"
#include "widgets/VocaroPanel.h"

#include <QKeyEvent>

namespace {

constexpr int FullScore = 100;
// The recognizer's number for the word that the learner may say.
constexpr int SpokenWordItem = 1;
// A spoken word counts only when the recognizer is surer of it than this.
constexpr float SpokenWordConfidence = 0.8F;

// The side that the learner has chosen for memorizing carries over to the following cards.
bool ShowWordSide = false;

bool IsInViewer(const QObject* object)
{
    return object && (dynamic_cast<const TDictionaryViewer*>(object) || IsInViewer(object->parent()));
}

void PlayVerdict(bool correct)
{
    if (const auto sound = ImageModule().Collection.GetFileStream(correct ? "SUCCESS.WAV" : "FAILURE.WAV"))
        PlayWaveStream(*sound, true);
}

} // namespace

void TWordForm::Setup(int parentID, int id, TApplicationState mode)
{
    ParentID = parentID;
    ID = id;
    mode_ = mode;
    RunSetup([this] {
        CreateBackground();
        card_ = TWordCard(ID);
        BuildNavBar();
        ShowCard();
        ShowSides(false);
        UpdateTexts(ProjectInterface().GetCourseLanguage());
        if (AsksForWord() || card_.IsUserWord())
            WordBox.setFocus();
        ActivateVoiceCommands();
        ConnectRecognizer();
        ListenForWord();
        StartRecognition();
    });
}

// A word that the recognizer can know may be said instead of typed.
void TWordForm::ListenForWord()
{
    IScreenRecognizer* recognizer = Host().Recognizer();
    if (!recognizer || mode_ != asWordTranslation || card_.Transcription().isEmpty())
        return;
    recognizer->ClearItems();
    recognizer->AddItem(QString(card_.Headword().Word).remove(u'*').replace(u' ', u'\u00A0'), SpokenWordItem);
    recognizer->SetItemEvent(WhileOpen([this](int data, float confidence) {
        if (data != SpokenWordItem || confidence <= SpokenWordConfidence || checked_)
            return;
        WordBox.SetText(card_.Headword().Text().remove(u'*'));
        CheckWord();
    }));
    recognizer->ItemsChanged();
    recognizer->SetActive(true);
}

std::array<TCardBox*, 5> TWordForm::Boxes()
{
    return {&WordBox, &TranslationBox, &SecondaryTranslationBox, &SentenceBox, &TranslatedSentenceBox};
}

std::array<TCardBox*, 4> TWordForm::TextBoxes()
{
    return {&TranslationBox, &SecondaryTranslationBox, &SentenceBox, &TranslatedSentenceBox};
}

void TWordForm::ShowCard()
{
    WordBox.SetText(AsksForWord() ? QString() : card_.Headword().Text());
    WordBox.SetModified(false);
    FillTextBoxes();
    AllowEditing();
    ShowBoxes();
    GenderButton.SetGenderFlags(card_.GenderFlags());
    GenderButton.setVisible(IsGenderEditable());
    PlaceGenderLabel();
    ShowGender();
    WordEye.setVisible(mode_ == asWordMemorize);
    TranslationEye.setVisible(mode_ == asWordMemorize);
    // It stays in place while the word is typed, hidden or cannot be said, so that the card does not jump.
    ResultPanel.setVisible(mode_ != asWordBrowse);

    TShowWordOptions options{ShowWordOption::LookUpOnly, ShowWordOption::Silent};
    if (card_.IsOwnWord())
        options.Include(ShowWordOption::OnlyRecordedVoices);
    CardViewer.ShowWord(card_.Headword().Word, {}, options);
}

void TWordForm::FillTextBoxes()
{
    const TCardTexts& texts = card_.Texts();
    TranslationBox.SetMarkedText(texts.Translation);
    SecondaryTranslationBox.SetMarkedText(texts.SecondaryTranslation);
    if (!texts.SecondaryTranslation.isEmpty())
        SecondaryTranslationBox.Options.Include(eoCanCopyFrom);
    SentenceBox.SetText(texts.Sentences);
    TranslatedSentenceBox.SetText(texts.TranslatedSentences);
    for (TCardBox* box : TextBoxes())
        box->SetModified(false);
}

// Whatever might give the word away waits for the check.
void TWordForm::ShowBoxes()
{
    const bool isOpen = mode_ == asWordBrowse || checked_;
    for (TCardBox* box : Boxes())
        box->setVisible(isOpen || card_.IsUserWord() || box == &WordBox || box == &TranslationBox);
    GenderLabel.setVisible(isOpen);
    CardViewer.setVisible(!card_.IsUserWord() && (mode_ != asWordTranslation || checked_));
}

void TWordForm::ShowGender()
{
    // The blank makes room for the slant of the last letter.
    GenderLabel.SetCaption(GrammarFlagsToText(GenderButton.GenderFlags()) + ' ');
    GenderLabel.AdjustSize();
}

void TWordForm::UpdateTexts(TLanguage language)
{
    UpdateNavBarTexts(GetNavBar(), AdjustDisplayLanguage(language));
}

QString TWordForm::GetHelpContext()
{
    const QString& editing = Settings().HelpContextWordEdit;
    return IsCardEditable() && !editing.isEmpty() ? editing : Settings().HelpContextWordFolder;
}

void TWordForm::HandleMessage(TMessage& message)
{
    if (message.Is(AppMessage::ScreenPainted))
        FirstPainted();
    // Asking for the translated texts reveals the card, also in a course that explains itself in its own language.
    if (message.Is(AppMessage::SwitchLanguage))
        ShowSides(message.Param<bool>());
    TVekForm::HandleMessage(message);
}

void TWordForm::FirstPainted()
{
    if (mode_ == asWordDictation && !IsClosing())
        PopupViewer.ShowWord(card_.Headword().Word, {}, ShowWordOption::LookUpOnly);
    // A new card is there to be filled in, though it may have been asked for in the plan's window.
    if (card_.IsUserWord()) {
        ShowEditFrames();
        activateWindow();
    }
    if (Settings().SagiPlanDocked && ((AsksForWord() && !checked_) || card_.IsUserWord()))
        WordBox.setFocus();
}

void TWordForm::HandleCommand(Command command)
{
    RestartIdleTimer();
    switch (command) {
    case Command::RepeatComment:
    case Command::RepeatCommentTranslated:
        VideoManager().Play(command == Command::RepeatCommentTranslated);
        return;
    case Command::Help:
        return ShowHelp();
    case Command::Check:
        return CheckWord();
    default:
        break;
    }
    if (!CanLeave())
        return;
    if (command == Command::Previous || command == Command::Next)
        CheckWord();
    if (command == Command::WordKnown || command == Command::WordNotKnown) {
        // A second click may come before the screen has closed.
        if (!std::exchange(checked_, true))
            StoreResult(command == Command::WordKnown);
        CloseWithResult(ResultCode::Next);
    } else if (IsChildNode(command)) {
        CloseWithResult(ToResultCode(command));
    } else {
        TVekForm::HandleCommand(command);
    }
}

bool TWordForm::PreviewKey(QKeyEvent& event)
{
    TVekForm::PreviewKey(event);
    if (event.type() != QEvent::KeyPress)
        return false;
    switch (event.key()) {
    case Qt::Key_Insert:
        if (event.modifiers() != Qt::ControlModifier)
            return false;
        if (CanLeave())
            Plan().AddNewWord();
        return true;
    case Qt::Key_Escape:
        StopComments(true);
        RestoreWord();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A key that is held down must not run through the cards, and fail each of them.
        if (AsksForWord() && checked_ && !event.isAutoRepeat())
            HandleCommand(Command::Next);
        return AsksForWord() && (checked_ || event.isAutoRepeat());
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        FocusNextBox(event.key() == Qt::Key_Tab && !event.modifiers().testFlag(Qt::ShiftModifier));
        return true;
    default:
        return false;
    }
}

void TWordForm::FocusNextBox(bool forward)
{
    auto boxes = Boxes();
    if (!forward)
        std::ranges::reverse(boxes);
    if (const auto focused = std::ranges::find(boxes, focusWidget()); focused != boxes.end())
        std::ranges::rotate(boxes, focused + 1);
    if (const auto next = std::ranges::find_if(boxes, &QWidget::isVisible); next != boxes.end())
        (*next)->setFocus();
}

void TWordForm::ShowLinkedEntry(const QString& word)
{
    PopupViewer.ShowWord(word, TRect::Bounds(ScreenToClient(FromQPoint(QCursor::pos())), {1, 1}));
}

// The entry of a link stays only until the learner does something else.
void TWordForm::WatchInput(QObject& receiver, const QEvent& event)
{
    const bool isPress = event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    if (!isPress && event.type() != QEvent::Wheel && event.type() != QEvent::KeyPress)
        return;
    RestartIdleTimer();
    if (event.type() == QEvent::KeyPress || !IsInViewer(&receiver))
        PopupViewer.hide();
}

void TWordForm::ConfirmWord()
{
    if (AsksForWord())
        CheckWord();
    else
        SaveCard(true);
}

void TWordForm::CheckWord()
{
    if (!AsksForWord() || std::exchange(checked_, true))
        return;
    const QString typed = RemoveSuperscripts(Trim(WordBox.Text()));
    const bool correct = MatchWord(typed, card_.Headword(), ProjectInterface().GetCourseLanguage());
    WordBox.SetText(correct ? card_.Headword().Text() : typed);
    if (!correct) {
        WordBox.StrikeOut();
        CorrectionLabel.SetCaption(card_.Headword().Text());
        CorrectionLabel.show();
    }
    WordBox.SetReadOnly(true);
    setFocus();
    SetNavItemVisible(GetNavBar(), Command::Check, false);
    ShowBoxes();
    IScreenRecognizer* recognizer = Host().Recognizer();
    if (recognizer)
        recognizer->ClearItems();
    ArmPronunciation(card_.Headword().Word);
    // Changed items would win over the word to say now, whose text replaces the typed word's item.
    if (recognizer && !pronunciationArmed_)
        recognizer->ItemsChanged();
    StoreResult(correct);
    Repaint();
    PlayVerdict(correct);
}

void TWordForm::StoreResult(bool known)
{
    Plan().StoreWordResult(ParentID, ID, known ? FullScore : 0,
                           mode_ == asWordDictation ? WordResultKind::Dictation : WordResultKind::Content);
}

void TWordForm::ShowSides(bool reveal)
{
    if (mode_ != asWordMemorize)
        return;
    WordEye.SetClosed(!ShowWordSide);
    TranslationEye.SetClosed(ShowWordSide);
    const TCardBox* front = ShowWordSide ? &WordBox : &TranslationBox;
    for (TCardBox* box : Boxes())
        box->setVisible(reveal || card_.IsUserWord() || box == front);
    GenderLabel.setVisible(reveal);
    if (!reveal)
        ArmPronunciation(ShowWordSide ? card_.Headword().Word : QString());
}

void TWordForm::ToggleSide()
{
    ShowWordSide = !ShowWordSide;
    ShowSides(false);
    // The start style listens for the word only, not for its translation.
    IScreenRecognizer* recognizer = Host().Recognizer();
    if (!ShowWordSide && Settings().StartStyle && recognizer)
        recognizer->SetActive(false);
}
