// The exercises in which an order is restored: the words of sentences, or the cells in the columns of a table.
// Their text has plain lines, and between two "\S" lines those that become tiles.
#pragma once

#include "exercises/control/BaseExCtrl.h"
#include "exercises/control/DragMgr.h"
#include "exercises/ordering/ScrWords.h"

class TOrderingControl : public TBaseExerciseControl
{
public:
    using TBaseExerciseControl::TBaseExerciseControl;

    // The tab stops, which in a table are also the columns' positions. Call it before LoadData.
    void SetLines(std::vector<int> settings) { settings_ = std::move(settings); }
    void LoadData(const QStringList& lines);
    const std::vector<TScrambledWords>& Scrambled() const { return scrambled_; }

    TExerciseResult Evaluate() override;
    // Tells progress, not correctness.
    TResultState GetResultState() override;
    void ReleaseMouse() override;

protected:
    // These get the lines inside the sections, and then the end of the text. A line may name its track.
    virtual std::optional<char16_t> AddSectionLine(QString line, int top, bool firstColumns) = 0;
    virtual void FinishSections() {}

    const std::vector<int>& SettingsList() const { return settings_; }
    void AddScrambled(TScrambledWords words) { scrambled_.push_back(std::move(words)); }
    // Returns its width.
    int AddText(const QString& text, TPoint position, const TFont& font);
    int AddSpeaker(char16_t key, TPoint position);

    bool ShowSolution(bool immediate) override;
    void StateChanged(TExerciseControlState newFlags) override;
    void InputModeChanged() override;
    void Paint() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static constexpr char16_t NoKey = u'*';

    struct TLine
    {
        int Top = 0;
        int Bottom = 0;
        char16_t Key = NoKey;
    };
    struct TWord
    {
        TRect Rect;
        QString Text;
        TFont Font;
    };
    struct TSpeaker
    {
        TRect Rect;
        char16_t Key = NoKey;
    };
    struct TTileRef
    {
        TScrambledWords* Words = nullptr;
        int Index = TScrambledWords::NoTile;
    };

    void AddTextLine(QString line, int top);
    TTileRef TileAt(TPoint point);
    TTileRef MovableTileAt(TPoint point);
    const TSpeaker* SpeakerAt(TPoint point) const;
    void PlayLineAt(int y);
    void LookUpAt(TPoint point);

    std::vector<int> settings_;
    std::vector<TLine> lines_;
    std::vector<TWord> words_;
    std::vector<TRect> bullets_;
    std::vector<TSpeaker> speakers_;
    std::vector<TScrambledWords> scrambled_;

    TTileRef dragged_;
    int dropPlace_ = TScrambledWords::NoTile;
    TPoint grabOffset_;
    TDragPicture dragPicture_;
};

// Each section line is a sentence, whose words are scrambled.
class TScrambledArray : public TOrderingControl
{
public:
    using TOrderingControl::TOrderingControl;

private:
    std::optional<char16_t> AddSectionLine(QString line, int top, bool firstColumns) override;
    void FinishSections() override;

    std::vector<std::pair<int, QStringList>> rows_;
    int speakerWidth_ = 0;
};

// Each section line is a row of cells. Every second column is scrambled: from the first after "\SF", else the second.
class TScrambledTable : public TOrderingControl
{
public:
    using TOrderingControl::TOrderingControl;

private:
    std::optional<char16_t> AddSectionLine(QString line, int top, bool firstColumns) override;
    void FinishSections() override;

    std::array<QStringList, 6> columns_;
    std::optional<int> top_;
    bool firstColumns_ = false;
};
