// The voice-command network: its activator and commands, and what it makes of a result.
#include "speech/Networks.h"

#include "platform/core/Format.h"
#include "speech/Dictionary.h"
#include "speech/HapiBinding.h"
#include "speech/RecognitionResults.h"

#include <algorithm>

namespace {

constexpr const char* NullWord = "!NULL";
// The acoustic model's pause, which the garbage model may take between words.
constexpr const char* SilencePhone = "sil";
// Words' times are whole frames of 10 ms: two words closer than half of one meet.
constexpr double MeetingMs = 5;
// A learner who gives a command stops after it: speech that runs on from its last word for this long is more of what
// was said. The words of a sentence passed for a command with more after them ("I have a house for three days." as
// "start again" and 490 ms of stray speech); of 549 commands said by synthetic voices and taken, 3 ran on for 300 to
// 310 ms, the others for at most 280 (473 for none).
constexpr double LongestRunOnMs = 300;

} // namespace

TVocaro::TVocaro(TNetworkContext& context, QString name) : TNetwork(context, std::move(name))
{
    CreateStartEnd();
}

TVocaro::~TVocaro()
{
    // The command networks go last: the nodes and the lattice of this one refer to them.
    destroying_ = true;
    ReleaseLattice();
    ReleaseNodes();
    commands_.clear();
}

void TVocaro::CreateStartEnd()
{
    TNetwork::CreateStartEnd();
    const bool fresh = !activatorNode_;
    if (!activatorNode_)
        activatorNode_ = AddNullNode();
    if (!commandStart_)
        commandStart_ = AddNullNode();
    if (!commandEnd_)
        commandEnd_ = AddNullNode();
    if (fresh) {
        AddLink(startNode_, activatorNode_);
        AddLink(activatorNode_, commandStart_);
        AddLink(commandEnd_, endNode_);
    }
}

void TVocaro::PlaceGarbage()
{
    PlaceGarbageBetween(garbageAtStart_, Options & GarbageBeforeActivator, startNode_, activatorNode_);
    PlaceGarbageBetween(garbageAfterActivator_, Options & GarbageAfterActivator, activatorNode_, commandStart_);
    PlaceGarbageBetween(garbageAtEnd_, Options & GarbageAfterCommands, commandEnd_, endNode_);
}

void TVocaro::Clear()
{
    enabled_ = false;
    activatorNode_ = commandStart_ = commandEnd_ = nullptr;
    garbageAtStart_ = garbageAfterActivator_ = garbageAtEnd_ = nullptr;
    TNetwork::Clear();
    commands_.clear();
}

QString TVocaro::GetActivator() const
{
    return activatorNode_ && activatorNode_->WordId != HapiNullWord ? activatorNode_->Word : QString();
}

void TVocaro::SetActivator(const QString& word)
{
    if (word.isEmpty() || word == GetActivator())
        return;
    const int id = context_.Dictionary->EnsureWord(word);
    if (id > 0) {
        activatorNode_->Word = activatorNode_->OutSym = word;
        activatorNode_->WordId = id;
    } else {
        activatorNode_->Word = activatorNode_->OutSym = NullWord;
        activatorNode_->WordId = HapiNullWord;
        ShowRecognizerMessage("Activator name '" + word + "' is not in Dictionary");
    }
    SetModified(true);
    if (enabled_)
        UpdateMainNetwork();
}

int TVocaro::AddCommand(const QString& text)
{
    if (text.isEmpty())
        return NoCommand;
    auto command = std::make_unique<TNetwork>(context_, Format("Command%d", int(commands_.size())));
    command->AddSentence(text, false, false);
    TNetworkNode* node = AddSubNode(*command);
    node->CommandText = text;
    AddLink(commandStart_, node);
    AddLink(node, commandEnd_);
    commands_.push_back(std::move(command));
    return int(commands_.size()) - 1;
}

void TVocaro::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    if (activatorNode_ && activatorNode_->WordId != HapiNullWord && !commands_.empty()) {
        enabled_ = enabled;
        PlaceGarbage();
        SetModified(true);
    }
    UpdateMainNetwork();
}

// The main network holds this one: what the next pass listens for changes with it.
void TVocaro::UpdateMainNetwork()
{
    if (!context_.Main)
        return;
    context_.Main->SetModified(true);
    context_.Main->Update();
}

void TVocaro::AddIgnoredWord(const QString& word)
{
    int id = context_.Dictionary->DictWordIdOf(word);
    if (id <= 0)
        id = context_.Dictionary->EnsureWord(word);
    const std::lock_guard lock(ignoredLock_);
    ignoredWords_.insert(id);
}

struct TVocaro::TWalk
{
    std::vector<size_t> positions; // of the words that count, in the result
    const std::vector<int>* words = nullptr;
    std::vector<const TNetworkNode*>* matched = nullptr;
    std::vector<const TNetworkNode*> outer; // command nodes whose networks the walk is inside
};

bool TVocaro::Walk(const TNetworkNode* node, size_t position, TWalk& walk) const
{
    if (node->SubNetwork && !node->SubNetwork->IsGarbage()) {
        const auto* command = static_cast<const TNetwork*>(node->SubNetwork);
        walk.outer.push_back(node);
        const bool found = Walk(command->StartNode(), position, walk);
        walk.outer.pop_back();
        return found;
    }
    size_t next = position;
    const bool isWord = !node->SubNetwork && !node->IsNull();
    if (isWord) {
        if (position >= walk.positions.size() || (*walk.words)[walk.positions[position]] != node->WordId)
            return false;
        (*walk.matched)[walk.positions[position]] = node;
        ++next;
    }
    bool found = false;
    if (node->Successors.empty()) {
        if (walk.outer.empty()) {
            found = next == walk.positions.size();
        } else {
            const TNetworkNode* outer = walk.outer.back();
            walk.outer.pop_back();
            for (const TNetworkNode* after : outer->Successors) {
                found = Walk(after, next, walk);
                if (found)
                    break;
            }
            walk.outer.push_back(outer);
        }
    } else {
        for (const TNetworkNode* after : node->Successors) {
            found = Walk(after, next, walk);
            if (found)
                break;
        }
    }
    if (!found && isWord)
        (*walk.matched)[walk.positions[position]] = nullptr;
    return found;
}

int TVocaro::MatchCommand(const std::vector<int>& words, const std::vector<bool>& skip, int& activatorPosition,
                          std::vector<const TNetworkNode*>& matched) const
{
    activatorPosition = 0;
    matched.assign(words.size(), nullptr);
    const int garbage = context_.Garbage ? context_.Garbage->GarbageWordId() : -1;
    TWalk walk;
    walk.words = &words;
    walk.matched = &matched;
    for (size_t i = 1; i < words.size(); ++i)
        if (words[i] != HapiNullWord && words[i] != garbage && !(i < skip.size() && skip[i]))
            walk.positions.push_back(i);
    if (walk.positions.empty() || !activatorNode_ || words[walk.positions.front()] != activatorNode_->WordId ||
        activatorNode_->WordId == HapiNullWord)
        return NoCommand;
    activatorPosition = int(walk.positions.front());
    matched[size_t(activatorPosition)] = activatorNode_;
    int index = 0;
    for (const TNetworkNode* node : commandStart_->Successors) {
        if (!node->SubNetwork || node->SubNetwork->IsGarbage())
            continue;
        if (Walk(node, 1, walk)) {
            const auto found = std::ranges::find_if(
                commands_, [node](const auto& command) { return command.get() == node->SubNetwork; });
            return found != commands_.end() ? int(found - commands_.begin()) : index;
        }
        ++index;
    }
    return NoCommand;
}

VocaroStatus TVocaro::JudgeCommand(const std::vector<THeardCommandWord>& words, double strayMs, float threshold,
                                   float& score)
{
    float sum = 0;
    float weights = 0;
    double spokenMs = 0;
    for (const THeardCommandWord& word : words) {
        sum += float(word.Weight) * word.Score;
        weights += float(word.Weight);
        spokenMs += word.Ms;
    }
    if (weights <= 0) {
        score = 0;
        return VocaroStatus::NoCommandWord;
    }
    score = sum / weights;
    return score >= threshold && strayMs <= spokenMs ? VocaroStatus::CommandAccepted : VocaroStatus::CommandRejected;
}

// A pause that the garbage model took is no stray speech.
bool TVocaro::IsSilence(HapiRes result, int position) const
{
    const int phone = HapiCall(Hapi().hapiResPhoneId, result, position, 1);
    const char* name = phone > 0 ? HapiCall(Hapi().hapiDictPhoneName, context_.Dictionary->Handle(), phone) : nullptr;
    return name && FromHapiText(name).compare(SilencePhone, Qt::CaseInsensitive) == 0;
}

// Whether one phone of the word at `position` lasts as long as a held sound and takes much of the word, pauses left
// out.
bool TVocaro::HoldsOneSound(HapiRes result, int position) const
{
    const int count = HapiCall(Hapi().hapiResAllPhoneIds, result, position, static_cast<int32_t*>(nullptr));
    double wordMs = 0;
    double longestMs = 0;
    for (int phone = 1; phone <= count; ++phone) {
        const int id = HapiCall(Hapi().hapiResPhoneId, result, position, phone);
        const char* name = id > 0 ? HapiCall(Hapi().hapiDictPhoneName, context_.Dictionary->Handle(), id) : nullptr;
        double start = 0;
        double end = 0;
        if ((name && FromHapiText(name) == ShortPausePhone) ||
            HapiCall(Hapi().hapiResPhoneTimes, result, position, phone, &start, &end) < 0)
            continue;
        wordMs += end - start;
        longestMs = std::max(longestMs, end - start);
    }
    return longestMs >= HeldSoundMs && longestMs >= wordMs * HeldPhoneShare;
}

// Whether the word at `position` begins where speech that the garbage model took ends, with no pause between. A
// learner says the activator to begin a command, after a pause when something else came first; amid a sentence a few
// of its phones pass for it ("I have a house for three days." was heard as stray speech, the activator and "start
// again", the learner's shown score wiped).
bool TVocaro::FollowsSpeech(HapiRes result, const std::vector<int>& words, size_t position) const
{
    const int garbage = context_.Garbage ? context_.Garbage->GarbageWordId() : -1;
    size_t before = position - 1;
    while (before > 0 && words[before] == HapiNullWord)
        --before;
    if (before == 0 || words[before] != garbage || IsSilence(result, int32_t(before)))
        return false;
    double speechStart = 0, speechEnd = 0, start = 0, end = 0;
    HapiCall(Hapi().hapiResWordTimes, result, int32_t(before), &speechStart, &speechEnd);
    HapiCall(Hapi().hapiResWordTimes, result, int32_t(position), &start, &end);
    return start - speechEnd < MeetingMs;
}

// The garbage's speech, pauses aside, beside the activator's and the matched command words' time.
TVocaro::TStraySpeech TVocaro::MeasureStraySpeech(HapiRes result, const std::vector<int>& words,
                                                  const std::vector<const TNetworkNode*>& matched) const
{
    const int garbage = context_.Garbage ? context_.Garbage->GarbageWordId() : -1;
    TStraySpeech measured;
    bool afterActivator = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const bool stray = words[i] == garbage && !IsSilence(result, int32_t(i));
        if (!stray && !matched[i])
            continue;
        double start = 0;
        double end = 0;
        HapiCall(Hapi().hapiResWordTimes, result, int32_t(i), &start, &end);
        (stray ? measured.Ms : measured.CommandMs) += end - start;
        measured.Phones += stray ? 1 : 0;
        measured.AfterActivatorMs += stray && afterActivator ? end - start : 0;
        afterActivator = afterActivator || matched[i] == activatorNode_;
    }
    return measured;
}

// Set against the activator and the command's words, not against the whole saying: a learner's sentence, said with
// faults, may leave a few phones that pass for the activator and a short command and the garbage all the rest, while
// a word said straight before a command ("Yes Vocaro next") is the smaller part. A longer one ("Well okay yes Vocaro
// next") may be the larger, and then only what follows the activator tells them apart: a learner who says the
// activator well and then the command alone meant a command, while amid a sentence speech goes on after the few
// phones that passed for them, or the activator was hardly said at all.
bool TVocaro::IsMostlyStraySpeech(const TStraySpeech& stray) const
{
    const bool saidAsACommand = ActivatorScore >= ActivatorThreshold && stray.AfterActivatorMs <= 0;
    return stray.Ms > 0 && stray.Ms >= stray.CommandMs && !saidAsACommand;
}

// How long speech that the garbage model took runs on from the word at `position`, from its end with no pause
// between.
double TVocaro::RunOnMs(HapiRes result, const std::vector<int>& words, size_t position) const
{
    const int garbage = context_.Garbage ? context_.Garbage->GarbageWordId() : -1;
    double start = 0;
    double end = 0;
    HapiCall(Hapi().hapiResWordTimes, result, int32_t(position), &start, &end);
    double runOnMs = 0;
    for (size_t after = position + 1; after < words.size(); ++after) {
        if (words[after] == HapiNullWord)
            continue;
        double speechStart = 0;
        double speechEnd = 0;
        HapiCall(Hapi().hapiResWordTimes, result, int32_t(after), &speechStart, &speechEnd);
        if (words[after] != garbage || IsSilence(result, int32_t(after)) || speechStart - end >= MeetingMs)
            break;
        runOnMs += speechEnd - speechStart;
        end = speechEnd;
    }
    return runOnMs;
}

// Word numbers and output symbols from position 1 on, as MatchCommand takes them; empty without words.
TVocaro::TResultWords TVocaro::ReadWords(HapiRes result) const
{
    const int count = HapiCall(Hapi().hapiResAllWordIds, result, static_cast<int32_t*>(nullptr));
    if (count <= 0)
        return {};
    TResultWords read{std::vector<int>(size_t(count) + 1), std::vector<const char*>(size_t(count) + 1), {}};
    HapiCall(Hapi().hapiResAllWordIds, result, reinterpret_cast<int32_t*>(read.Words.data()));
    HapiCall(Hapi().hapiResAllOutSyms, result, read.Symbols.data());
    read.Skip.assign(read.Words.size(), false);
    for (size_t i = 1; i < read.Words.size(); ++i)
        read.Skip[i] = context_.Dictionary->IsSpecialWord(FromHapiText(read.Symbols[i]));
    return read;
}

bool TVocaro::CheckCommand(HapiRes result, TRecognitionResults& results)
{
    const TResultWords read = ReadWords(result);
    if (read.Words.empty())
        return false;

    const std::lock_guard lock(ignoredLock_);
    Status = VocaroStatus::NothingEvaluated;
    int activator = 0;
    std::vector<const TNetworkNode*> matched;
    MatchedCommand = MatchCommand(read.Words, read.Skip, activator, matched);
    // Whether the activator was said at all: a few phones of another word may pass for it, and how well the command's
    // words were said tells nothing of that.
    ActivatorScore = activator > 0 ? HapiCall(Hapi().hapiResWordScore, result, activator, int32_t(HapiScoreOwn)) : 0.0f;
    const TStraySpeech stray = activator > 0 ? MeasureStraySpeech(result, read.Words, matched) : TStraySpeech{};
    MostlyStraySpeech = activator > 0 && IsMostlyStraySpeech(stray);
    StrayPhoneMs = stray.Phones > 0 ? stray.Ms / stray.Phones : 0;
    ActivatorHeld = activator > 0 && HoldsOneSound(result, activator);
    if (activator > 0 &&
        (ActivatorScore < ActivatorThreshold || ActivatorHeld || FollowsSpeech(result, read.Words, size_t(activator))))
        Status = VocaroStatus::ActivatorRejected;
    if (MatchedCommand >= 0 && Status != VocaroStatus::ActivatorRejected)
        JudgeCommandWords(result, read, matched, size_t(activator), results);
    return activator > 0;
}

// The words after the activator: those of the command are scored and added to `results`, and the garbage among
// them counts against the command.
void TVocaro::JudgeCommandWords(HapiRes result, const TResultWords& read,
                                const std::vector<const TNetworkNode*>& matched, size_t activator,
                                TRecognitionResults& results)
{
    const std::vector<int>& words = read.Words;
    RecognisedText = FromHapiText(read.Symbols[activator]) + ", ";
    const int garbage = context_.Garbage ? context_.Garbage->GarbageWordId() : -1;
    double strayMs = 0;
    size_t lastWord = 0;
    std::vector<THeardCommandWord> heard;
    for (size_t i = activator + 1; i < words.size(); ++i) {
        const TNetworkNode* node = matched[i];
        if (!node) {
            double start = 0;
            double end = 0;
            if (words[i] == garbage && !IsSilence(result, int32_t(i)))
                HapiCall(Hapi().hapiResWordTimes, result, int32_t(i), &start, &end);
            strayMs += end - start;
            continue;
        }
        if (words[i] > HapiNullWord && !ignoredWords_.contains(words[i])) {
            double start = 0;
            double end = 0;
            // By the word's own sound, as the activator's: drawn towards the utterance, as a sentence's words are,
            // a word never said took half marks from a well said activator ("next" heard as "check" scored 0.64, by
            // its own sound 0.31).
            const float score = HapiCall(Hapi().hapiResWordScore, result, int32_t(i), int32_t(HapiScoreOwn));
            HapiCall(Hapi().hapiResWordTimes, result, int32_t(i), &start, &end);
            results.Add(node->Word, {}, score, start, end);
            heard.push_back({score, node->Weight, end - start});
            lastWord = i;
        }
        if (!context_.Dictionary->IsSpecialWord(node->Word))
            RecognisedText += node->Word + ' ';
    }
    Status = JudgeCommand(heard, strayMs, CommandThreshold, CommandScore);
    if (Status == VocaroStatus::CommandAccepted && RunOnMs(result, words, lastWord) >= LongestRunOnMs)
        Status = VocaroStatus::CommandRejected;
}
