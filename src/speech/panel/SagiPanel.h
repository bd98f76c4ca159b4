// The result panel of speaking exercises: the sentence to say, one item a word, and above each word a column of score
// bars, one a attempt, coloured by confidence. It keeps a sentence score and the best one, and either picks a weak word
// for the learner to repeat alone or, in repeat mode, asks for the whole sentence until it has been said well twice.
// A pulsing bar under the text invites the learner to speak. The recognizer feeds it attempts; the screen hears its
// events. Pulse, animation and pauses run on timers.
#pragma once

#include "coursedata/course/Scores.h"
#include "platform/gui/Control.h"
#include "speech/Recognizer.h"

#include <QTimer>

#include <functional>
#include <vector>

// One score bar of a word.
struct TScoreMark
{
    int Percent = 0;
    // The height that the earlier bars of the word take below this one.
    int Offset = 0;
    int Attempt = 0;
};

struct TWordItem
{
    QString Text;
    // In text coordinates: x from the start of the text, y from the top of the line.
    TRect Bounds;
    // The height, in pixels, that the word's bars should reach before the word is done.
    int BarTop = 0;
    bool IsWord = false;
    bool Done = false;
    // Attempts at this word alone.
    int Attempts = 0;
    std::vector<TScoreMark> Marks;

    // Offset and height of the newest bar; 0 without bars.
    int StackTop(int barScale) const;
};

class TWordItemList
{
public:
    static constexpr int MaxAttempts = 5;

    // Measures with the canvas's font.
    void Build(const QString& text, const TCanvas& canvas, int barScale);
    void Clear() { items_.clear(); }
    int Count() const { return int(items_.size()); }
    int RealWordCount() const;
    TWordItem& operator[](int index) { return items_.at(index); }
    const TWordItem& operator[](int index) const { return items_.at(index); }

    void AddMark(int index, int percent, int attempt, bool countAttempt, int barScale);
    // -1 resets every word.
    void ResetMarks(int index, int barScale);
    void ClearDone();
    // A mark is not a word, and is always done.
    bool IsDone(int index) const;
    // A random word that is not done, or -1.
    int PickWord() const;

private:
    std::vector<TWordItem> items_;
};

enum class PanelRequest
{
    None = 0,
    ClearSelection = 1,
    NextWord = 2
};

// What a click or the panel's own prompt asks the screen for.
enum class PanelWordEvent
{
    Rating = 0, // the rating image: hear the recording
    Speaker = 1 // the speaker or the prompt: hear the word, or the sentence
};

class TSagiPanel : public TCustomControl, public IResultPanel
{
public:
    explicit TSagiPanel(QWidget* parent = nullptr);
    ~TSagiPanel() override;

    // A "~" cuts the text, and the character behind it becomes the marker character.
    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    void Clear();
    // Forgets the scores and starts the sentence afresh.
    void ClearResults();
    // The text area is at least this wide; 0 lets the text take the width it needs.
    void SetTextAreaWidth(int width);
    // The width of the panel that shows the text.
    int MeasureText(const QString& text);
    void SetAltLayout(bool alternative);
    bool AltLayout() const { return altLayout_; }
    // Four margins, not a rectangle.
    void SetTextMargins(const TRect& margins);
    // Each runs after the current event.
    void PostSelectionRequest(PanelRequest request);
    void PostClearSelection() { PostSelectionRequest(PanelRequest::ClearSelection); }
    void PostWordNotify();
    void StartMarkup(bool active) override;
    bool IsMarkupRunning() const { return markupTimer_.isActive(); }
    void PlayMarkup() override;
    void SelectWord(int index);
    int SelectedWord() const override { return selected_; }
    bool IsRepeatMode() const override { return RepeatMode; }
    void SetSettled(bool settled) override { Settled = settled; }
    void Repaint() override { TCustomControl::Repaint(); }

    // One attempt: the recognizer begins it, scores the words it heard, and finishes it.
    void BeginAttempt() override;
    void AddWordScore(int index, int percent) override;
    void FinishAttempt() override;
    bool IsAnimating() const { return animationTimer_.isActive() || pauseTimer_.isActive(); }
    // A recognizer scores into the panel: it hooks itself in when it is given the panel, and out when it lets go.
    bool HasRecognizer() const { return bool(IsSpeechUnderWay); }

    // -1 when there is none.
    int RealWordIndex(int n) const override;
    QString WordText(int index) const override { return words_[index].Text; }
    int WordItemCount() const override { return words_.Count(); }
    int RealWordCount() const override { return words_.RealWordCount(); }
    const TWordItemList& Words() const { return words_; }
    TRect WordRect(int index) const;
    // Where the word's letters begin, from the top.
    int TextTop(int index) const;
    // Where the speaker icon and the rating image are drawn, and take a click.
    TRect SpeakerRect() const;
    TRect RatingRect() const;
    // Where the face-lift style writes the shown score beside its rating image; empty without a score.
    TRect ScoreTextRect() const;

    TColor GetConfidenceColor(int percent) const;
    // -1 when there is none.
    int SentenceScore() const { return sentenceScore_; }
    int BestScore() const { return bestScore_; }
    bool Finished() const { return finished_; }
    const std::vector<TScoreMark>& History() const { return history_; }
    QChar MarkerChar() const { return markerChar_; }

    // The whole sentence is asked for again until it has been said well twice.
    bool RepeatMode = false;
    // Between an attempt and the next prompt.
    int PauseMs = 0;
    bool PlayMarkupSound = false;
    bool MarkupEnabled = true;
    // The recognizer has what it needs for the current text.
    bool Settled = false;
    // Whether sentence scores are a tenth higher, as the learning plan may ask of the recognizer.
    std::function<bool()> IsSentenceScoreBoosted;

    // With the word to say (empty for the sentence) and, for the panel's own prompt, what to run once it was heard.
    std::function<void(PanelWordEvent kind, const QString& text, std::function<void()> heard)> OnWordEvent;
    std::function<void(ScoreClass rating)> OnRating;
    std::function<void()> OnAttemptDone;
    std::function<void()> OnScore;
    // The two good attempts of repeat mode: the recording is complete.
    std::function<void()> OnRecordingDone;
    std::function<TColor(int percent)> OnGetColor;
    // May fill the panel's ground.
    std::function<void(TBitmap& ground)> OnPaintBackground;

protected:
    void Paint() override;
    void paintEvent(QPaintEvent* event) override;
    void HandleMessage(TMessage& message) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int BarScale() const;
    int LineHeight() const;
    int TextLeft() const;
    int TextBottom() const;
    int StackBase() const;
    int FreeHeightPercent() const;
    // The row where a word's stack of this height, counted from the foot of the line, shows its top.
    int BarTopAt(int stackHeight, int index) const;
    int WordAt(TPoint point) const;
    TRect MarkupRect() const;
    int ShownScore() const;
    QString WordToSay() const;
    void Layout();
    void LetThroughWhileEmpty();
    void SetUpFont(TCanvas& canvas) const;
    void ResetScores();

    void ComputeSentenceScore();
    void AnimationStep();
    void AfterAnimation();
    void AfterPause();
    void StopAttemptTimers();
    void ChooseNextWord();
    void FinishBySelection();
    void NotifyWord();

    void DrawGround(TCanvas& canvas);
    void DrawGuideLines(TCanvas& canvas);
    void DrawRating(TCanvas& canvas);
    void DrawHistory(TCanvas& canvas);
    void DrawBars(TCanvas& canvas);
    void DrawBar(TCanvas& canvas, const TRect& bar, int percent, bool faint);
    void DrawWords(TCanvas& canvas);
    void DrawMarkup(TCanvas& canvas);

    QString text_;
    TWordItemList words_;
    int attempt_ = 0;
    int selected_ = -1;
    TRect textMargins_;
    bool altLayout_ = false;
    QChar markerChar_;
    int minTextWidth_ = 0;
    int rightMargin_ = 0;
    bool finished_ = false;
    // The attempt under way filled the room for bars in repeat mode: it is still scored and rated.
    bool filledByAttempt_ = false;
    int sentenceScore_ = -1;
    int bestScore_ = -1;
    int goodCount_ = 0;
    std::vector<TScoreMark> history_;
    PanelRequest pendingRequest_ = PanelRequest::None;
    TBitmap speakerIcon_;
    std::string markupSound_;

    // Tenths of the newest bars' height while they grow; 10 once they are whole.
    int animationFrame_ = 10;
    int markupStep_ = 0;
    int markupDirection_ = 1;
    QTimer animationTimer_;
    QTimer pauseTimer_;
    QTimer markupTimer_;
    QTimer promptTimer_;
};
