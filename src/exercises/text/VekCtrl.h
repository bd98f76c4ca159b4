// The control for every exercise that is a text: gaps to type in or click through, tiles to drag, boxes to tick,
// words to mark, and places to speak. Set the mode, the switches and the exercise data, then the text.
#pragma once

#include "answers/CheckResults.h"
#include "exercises/control/BaseExCtrl.h"
#include "exercises/control/DragMgr.h"
#include "exercises/text/TextLayout.h"

#include <QTimer>

class TVekEdit;

enum class TItemState
{
    None,
    Tentative,
    Confirmed
};

// Reads an exercise's MDATA for checking, with answers compared by their width in the exercise font.
// Throws EParserError.
std::shared_ptr<TExerciseData> ParseExerciseData(std::string_view data, TLanguage language);

class TVekControl : public TBaseExerciseControl
{
public:
    explicit TVekControl(QWidget* parent);
    ~TVekControl() override;

    TVekControlMode Mode = TVekControlMode::FillIn;
    // Absent data, or data of another type, counts as empty.
    std::shared_ptr<const TExerciseData> ExerciseData;
    // After solving, a click plays the track of the tile that lies in a gap, not that of the gap.
    bool ItemCodes = false;
    // After solving, a click on a sentence lets the learner speak it.
    bool ItemRecognition = false;
    // Item icons stand behind their items, and a word with the track "#" is its own sound.
    bool SoundItems = false;
    bool ClickInPreview = false;
    bool CycleChoices = false;
    // The gaps are filled by voice.
    bool SpeechInput = false;

    // With ClickInPreview. It may end the preview, but must not destroy the control.
    std::function<void()> OnClick;
    // With SpeechInput: what may be spoken.
    std::function<void(const QStringList& words)> OnWordList;
    std::function<void()> OnLayoutDone;

    // The text is laid out when it is first needed, and at the latest when the event loop next runs.
    void SetText(const QStringList& lines);
    // A single stop is a regular step.
    void SetTabStops(std::vector<int> stops);
    const TTextLayout& Layout();
    // Where the free tile with that text lies; empty for none.
    TRect TileRect(const QString& text);

    TExerciseResult Evaluate() override;
    TResultState GetResultState() override;
    void ReleaseMouse() override;
    // Lets all gliding tiles arrive at once.
    void ResetAnswers() override;

    void OpenEditor(int gap);
    void CloseEditor();
    // Blinks an item's icon.
    void SelectItem(int index, TItemState state);
    int SelectedItem() const { return selectedItem_; }
    TItemState SelectedItemState() const { return itemState_; }

    // Speaking
    int ActiveMicro() const { return activeMicro_; }
    void SetActiveMicro(int index);
    void AddMicroScore(int score);
    bool IsLastAttempt(int index) const;
    void SetMicroDone(int index, bool right);
    bool AllMicrosDone();
    struct TAverage
    {
        int Score = 0;
        int Count = 0;
    };
    TAverage GetAverageScore();
    // Keeps the score for the sentence clicked last, if better than its earlier ones. True once every sentence has
    // a score.
    bool FindResult(int score);
    // Fills the active gap with what was recognised.
    void SetGapText(const QString& text);

protected:
    void Paint() override;
    void HandleMessage(TMessage& message) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    void StateChanged(TExerciseControlState newFlags) override;
    bool ShowSolution(bool immediate) override;
    void PreviewChanged() override;
    void InputModeChanged() override;

private:
    struct TTile
    {
        QString Text;
        int OwnGap = NoItem; // the gap whose solution it is
        TRect Rect;          // its place among the free tiles
        int Gap = NoItem;    // the gap in which it lies
        // While it is dragged or glides, it is drawn by this and not by the control.
        TDragPicture Flight;
    };

    struct TErrorPlace
    {
        int Gap = NoItem;
        int Error = NoItem;

        bool operator==(const TErrorPlace&) const = default;
    };

    void RequestLayout();
    void SetEditorText(const QString& text);
    void StoreEditorText();
    QString EditorText() const;
    TPoint EntryOrigin(const TGapPos& gap) const;
    void EnsureLayout();
    QString WorkingText() const;
    QStringList ExtraTiles() const;
    void BuildTiles();
    void AnnounceSpokenWords();

    void PaintTexts(TCanvas& canvas) const;
    void PaintImages(TCanvas& canvas) const;
    void PaintMarks(TCanvas& canvas) const;
    void PaintCheckBoxes(TCanvas& canvas) const;
    void PaintTypedGap(TCanvas& canvas, int index) const;
    void PaintTiles(TCanvas& canvas) const;
    void PaintTile(TCanvas& canvas, const TTile& tile, const TRect& rect, bool raised) const;
    void PaintSpeechIcons(TCanvas& canvas) const;
    bool IsBlinking(bool flagged, bool wrong) const;
    bool IsErased(const TMarkWordPosition& mark) const;

    bool PressOnIcon(TPoint point);
    bool PressOnMicro(TPoint point);
    void PressAfterSolving(TPoint point);
    void PressToLookUp(TPoint point);
    void PressToAnswer(TPoint point);
    void ToggleMark(int index);
    void ToggleCheckBox(int index);
    void CycleChoice(int gap);
    void StepGap(bool backwards);
    void UpdateCursor(TPoint point);
    const TAudioTrack* TrackAt(TPoint point) const;
    QString SentenceOfTrack(char16_t letter) const;
    char16_t TrackOfPlacedTile(char16_t letter) const;

    TTile* TileAt(TPoint point);
    TTile* FindFreeTile(const std::function<bool(const TTile&)>& test);
    void StartDrag(TPoint point);
    void DragOver(TPoint point);
    void PutTile(TTile& tile, int gap);
    void GlideTile(TTile& tile, int gap);
    int Glide(TTile& tile, int delayMs);
    TRect PlaceOf(const TTile& tile) const;
    TBitmap TileBitmap(const TTile& tile) const;
    bool IsCorrectTile(const TGapPos& gap, const QString& text) const;

    int MicroAt(TPoint point) const;
    bool IsMicroOpen(int index) const;
    void StepMicro(bool backwards);
    void PlaceTileBySpeech(int gap, const QString& text);

    TExerciseResult EvaluateTiles();
    TExerciseResult EvaluateCheckBoxes();
    TExerciseResult EvaluateMarks();
    TExerciseResult EvaluateTyped();
    std::optional<TSentenceErrorInfo> CheckGap(const TGapPos& gap, const QString& typed, bool forSolution) const;
    bool SolveTyped(bool immediate);
    void SolveTiles(bool animated);
    void StartErrorBlink();
    void StopErrorBlink();
    TRect ErrorRect(TErrorPlace place) const;
    void HoverErrors(TPoint point);
    void HideErrorExplanation();

    QString text_;
    std::vector<int> tabStops_;
    bool layoutNeeded_ = false;
    TTextLayout layout_;
    std::vector<TTile> tiles_;
    // The grid of cells in which the free tiles are scattered.
    TRect tileArea_;

    TVekEdit* editor_;
    int currentGap_ = NoItem;
    int lastGap_ = 0;
    TTile* draggedTile_ = nullptr;
    TPoint grabOffset_;
    // The tick at which the last gliding tile arrives.
    std::int64_t glidesEnd_ = 0;

    // The last check of each typed gap that was wrong.
    std::map<int, TSentenceErrorInfo> errors_;
    TErrorPlace explained_;
    QTimer errorTimer_;
    bool errorBlinkOn_ = false;

    int activeMicro_ = NoItem;
    int selectedItem_ = NoItem;
    TItemState itemState_ = TItemState::None;
    QTimer itemTimer_;
    int itemTicks_ = 0;
    std::map<char16_t, int> itemScores_;
    char16_t currentItem_ = 0;
};
