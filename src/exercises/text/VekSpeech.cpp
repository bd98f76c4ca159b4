// The control's side of speaking: which place is to be spoken, how it was scored, and gaps filled by voice.
#include "exercises/text/VekCtrl.h"

#include "coursedata/dictionary/DictIF2.h"
#include "platform/core/StringList.h"

namespace {

constexpr int AttemptsAllowed = 3;

// A word without a transcription stands for itself, or any two such words would sound alike.
QStringList Sounds(const QString& text)
{
    QStringList words = SplitCommaText(text);
    for (QString& word : words) {
        QString phones = DictionaryInterface().GetPhoneTranscription(word, true);
        if (const qsizetype variant = phones.indexOf(u'_'); variant > 0)
            phones.remove(variant - 1, 4);
        word = phones == "sil" ? u'=' + WideLowerCase(word) : phones;
    }
    return words;
}

} // namespace

void TVekControl::AnnounceSpokenWords()
{
    if (!OnWordList)
        return;
    QStringList words;
    for (const TTile& tile : tiles_)
        words << tile.Text;
    if (Mode == TVekControlMode::FillIn) {
        for (const TGapPos& gap : layout_.Gaps)
            words += gap.Alternatives;
        words.removeIf([](const QString& word) { return word.startsWith(u'\''); });
    }
    PostMessage(this, Mode == TVekControlMode::FillIn ? AppMessage::EditFirstGap : AppMessage::SelectFirstMicro);
    OnWordList(words);
}

void TVekControl::SetActiveMicro(int index)
{
    if (index != NoItem && Layout().Micros.empty())
        return;
    activeMicro_ = index < std::ssize(layout_.Micros) ? std::max(index, NoItem) : 0;
    Invalidate();
    if (activeMicro_ != NoItem && !SpeechInput)
        SendToForm(AppMessage::RecognizeAgain, layout_.Micros[activeMicro_].Word);
}

bool TVekControl::IsMicroOpen(int index) const
{
    if (SpeechInput && index < std::ssize(layout_.Gaps))
        return layout_.Gaps[index].Entry.isEmpty();
    return !layout_.Micros[index].Done;
}

int TVekControl::MicroAt(TPoint point) const
{
    for (int index = 0; index < std::ssize(layout_.Micros); ++index) {
        const TMicroPos& micro = layout_.Micros[index];
        if ((SpeechInput ? micro.Rect : micro.WordRect).Contains(point) && IsMicroOpen(index))
            return index;
    }
    return NoItem;
}

void TVekControl::StepMicro(bool backwards)
{
    if (activeMicro_ == NoItem)
        return;
    const int count = int(layout_.Micros.size());
    for (int step = 1; step <= count; ++step) {
        if (const int index = (activeMicro_ + (backwards ? count - step : step)) % count; IsMicroOpen(index))
            return SetActiveMicro(index);
    }
    SetActiveMicro(NoItem);
}

void TVekControl::AddMicroScore(int score)
{
    if (activeMicro_ == NoItem)
        return;
    TMicroPos& micro = layout_.Micros[activeMicro_];
    ++micro.Attempts;
    micro.BestScore = std::max(micro.BestScore, score);
}

bool TVekControl::IsLastAttempt(int index) const
{
    return index >= 0 && index < std::ssize(layout_.Micros) && layout_.Micros[index].Attempts == AttemptsAllowed;
}

void TVekControl::SetMicroDone(int index, bool right)
{
    if (index < 0 || index >= std::ssize(layout_.Micros))
        return;
    layout_.Micros[index].Done = true;
    layout_.Micros[index].Result = right;
    Invalidate();
}

bool TVekControl::AllMicrosDone()
{
    return std::ranges::all_of(Layout().Micros, &TMicroPos::Done);
}

TVekControl::TAverage TVekControl::GetAverageScore()
{
    EnsureLayout();
    TAverage total;
    const auto add = [&](int score) { total = {total.Score + std::max(score, 0), total.Count + 1}; };
    if (ItemRecognition)
        std::ranges::for_each(itemScores_ | std::views::values, add);
    else
        std::ranges::for_each(layout_.Micros, add, &TMicroPos::BestScore);
    return {total.Count > 0 ? total.Score / total.Count : 0, total.Count};
}

bool TVekControl::FindResult(int score)
{
    if (const auto item = itemScores_.find(currentItem_); item != itemScores_.end())
        item->second = std::max(item->second, score);
    return std::ranges::none_of(itemScores_, [](const auto& item) { return item.second < 0; });
}

void TVekControl::SetGapText(const QString& text)
{
    if (Mode == TVekControlMode::DragDrop && !draggedTile_ && activeMicro_ != NoItem &&
        activeMicro_ < std::ssize(layout_.Gaps))
        return PlaceTileBySpeech(activeMicro_, text);
    if (Mode != TVekControlMode::FillIn || currentGap_ == NoItem)
        return;
    const QStringList heard = Sounds(text);
    for (const QString& alternative : layout_.Gaps[currentGap_].Alternatives) {
        if (Sounds(alternative) == heard) {
            SetEditorText(ShownText(alternative));
            return StepGap(false);
        }
    }
}

// Of two tiles that differ only in case, the one that the gap wants is taken.
void TVekControl::PlaceTileBySpeech(int gap, const QString& text)
{
    const QString solution = layout_.Gaps[gap].Solution();
    const bool isSolution = text == WideLowerCase(solution);
    TTile* tile =
        FindFreeTile([&](const TTile& free) { return isSolution ? free.Text == solution : SameText(free.Text, text); });
    if (tile && layout_.Gaps[gap].Entry.isEmpty())
        GlideTile(*tile, gap);
}
