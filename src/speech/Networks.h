// What the recognizer may hear, as word graphs that become the speech library's lattices when they change: the
// main network (the expected sentence, or a list of items), the voice-command network (an activator word and one
// of the commands) and the garbage model (any run of single phones, which soaks up noise and stray speech).
#pragma once

#include "hapi/Hapi.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class TCustomNetwork;
class TGarbageModel;
class TMainNetwork;
class TRecDictionary;
class TRecognitionResults;
class TVocaro;

struct TNetworkNode
{
    // "!NULL" for a null node, empty for a sub-network node.
    QString Word;
    // For a sub-network node the sub-network's name.
    QString OutSym;
    QString CommandText;
    // 2 for a word given with a trailing "^": it counts double in a command's score.
    int Weight = 1;
    int WordId = 0;
    int LatticeNode = 0;
    TCustomNetwork* SubNetwork = nullptr;
    int Id = 0;
    std::vector<TNetworkNode*> Predecessors, Successors;
    bool CanEnd = false;
    bool Skippable = false;

    bool IsNull() const { return !SubNetwork && WordId == HapiNullWord; }
};

// Status of a build.
enum class BuildStatus
{
    Rebuilt = 0,
    Empty = 1,
    BadEnds = 2,
    UpToDate = 3,
    NodeRefused = 4
};

// What every network needs of the engine.
struct TNetworkContext
{
    TRecDictionary* Dictionary = nullptr;
    HapiHMMSet HmmSet = nullptr;
    TGarbageModel* Garbage = nullptr;
    TVocaro* Vocaro = nullptr;
    TMainNetwork* Main = nullptr;
    std::function<void(const QString&)> Trace;
    // While a pass runs, lattices cannot be deleted.
    std::function<bool()> IsPassRunning;
    // The main network's compiled form, which the passes use.
    HapiNet Net = nullptr;
    // While the voice commands are on, the same without them, for a saying that their path took and that was no
    // command; none without content.
    HapiNet ContentNet = nullptr;
};

class TCustomNetwork
{
public:
    TCustomNetwork(TNetworkContext& context, QString name);
    virtual ~TCustomNetwork();
    TCustomNetwork(const TCustomNetwork&) = delete;
    TCustomNetwork& operator=(const TCustomNetwork&) = delete;

    const QString& Name() const { return name_; }
    HapiLat Lattice() const { return lattice_; }
    bool Modified() const { return modified_; }
    void SetModified(bool modified);
    const std::vector<std::unique_ptr<TNetworkNode>>& Nodes() const { return nodes_; }

    virtual BuildStatus Update();
    virtual void Clear();

    TNetworkNode* AddWordNode(const QString& word, const QString& outSym);
    TNetworkNode* AddNullNode();
    TNetworkNode* AddSubNode(TCustomNetwork& sub);
    void AddLink(TNetworkNode* from, TNetworkNode* to);
    void RemoveLink(TNetworkNode* from, TNetworkNode* to);
    void DeleteNode(TNetworkNode* node);
    TNetworkNode* InsertGarbage(TNetworkNode* from, TNetworkNode* to);
    void RemoveGarbage(TNetworkNode*& node);

    void AddUser(TCustomNetwork* user);
    void RemoveUser(TCustomNetwork* user);
    bool IsGarbage() const { return name_.compare("Garbage", Qt::CaseInsensitive) == 0; }

protected:
    virtual BuildStatus BuildLattice() = 0;
    virtual void CommitSubNetworks();
    void DeleteLattice();
    // For destructors: without asking the users, and without marks.
    void ReleaseNodes();
    void ReleaseLattice();
    int GetNewId();

    TNetworkContext& context_;
    HapiLat lattice_ = nullptr;
    bool destroying_ = false;

private:
    QString name_;
    bool modified_ = true;
    std::vector<std::unique_ptr<TNetworkNode>> nodes_;
    int nextId_ = 1;
    std::vector<TCustomNetwork*> users_;
};

class TNetwork : public TCustomNetwork
{
public:
    TNetwork(TNetworkContext& context, QString name);

    // A text beginning with "\" is one dictionary word, its non-breaking spaces read as blanks.
    void AddSentence(const QString& text, bool canEndEarly, bool firstWordSkippable);
    void Clear() override;

    TNetworkNode* StartNode() const { return startNode_; }
    TNetworkNode* EndNode() const { return endNode_; }
    // The word number of a skippable first word, 0 when none.
    int ExpectedFirstWord() const { return expectedFirstWord_; }

protected:
    BuildStatus BuildLattice() override;
    virtual TNetworkNode* SentenceStart() const { return startNode_; }
    virtual TNetworkNode* SentenceEnd() const { return endNode_; }
    virtual void CreateStartEnd();
    // Garbage before and after, as the options say.
    virtual void PlaceGarbage() {}
    void PlaceGarbageBetween(TNetworkNode*& garbage, bool wanted, TNetworkNode* from, TNetworkNode* to);

    TNetworkNode* startNode_ = nullptr;
    TNetworkNode* endNode_ = nullptr;
    int expectedFirstWord_ = 0;

private:
    bool RefreshWordIds();
    BuildStatus CheckGraph();
    void AddArcs(TNetworkNode* node, std::set<std::pair<int, int>>& arcs);
};

class TMainNetwork : public TNetwork
{
public:
    enum : uint8_t
    {
        GarbageBeforeSentence = 1,
        GarbageAfterSentence = 2
    };

    TMainNetwork(TNetworkContext& context, QString name);
    BuildStatus Update() override;
    void Clear() override;

    uint8_t GarbageOptions = GarbageBeforeSentence | GarbageAfterSentence;

protected:
    TNetworkNode* SentenceStart() const override { return innerStart_; }
    TNetworkNode* SentenceEnd() const override { return innerEnd_; }
    void CreateStartEnd() override;
    void PlaceGarbage() override;
    void CommitSubNetworks() override;

private:
    void BuildRecognitionNet();
    void BuildContentNet();
    int ShortestContentPhones() const;

    TNetworkNode* garbageBefore_ = nullptr;
    TNetworkNode* garbageAfter_ = nullptr;
    TNetworkNode* innerStart_ = nullptr;
    TNetworkNode* innerEnd_ = nullptr;
};

class TGarbageModel : public TCustomNetwork
{
public:
    explicit TGarbageModel(TNetworkContext& context);
    int GarbageWordId() const { return garbageWord_; }

protected:
    BuildStatus BuildLattice() override { return BuildStatus::UpToDate; }

private:
    int garbageWord_ = 0;
};

// How a voice command was heard.
enum class VocaroStatus
{
    NothingEvaluated = 0,
    NoCommandWord = 1,
    ActivatorRejected = 2,
    CommandRejected = 3,
    CommandAccepted = 4
};

// A word of a command as it was heard.
struct THeardCommandWord
{
    float Score = 0;
    int Weight = 1;
    double Ms = 0;
};

class TVocaro : public TNetwork
{
public:
    enum : uint8_t
    {
        GarbageBeforeActivator = 1,
        GarbageAfterActivator = 2,
        GarbageAfterCommands = 8
    };

    TVocaro(TNetworkContext& context, QString name);
    ~TVocaro() override;

    void SetActivator(const QString& word);
    QString GetActivator() const;
    // The index of no command.
    static constexpr int NoCommand = -1;

    // NoCommand for an empty text.
    int AddCommand(const QString& text);
    int CommandCount() const { return int(commands_.size()); }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void AddIgnoredWord(const QString& word);
    void Clear() override;

    // Evaluates a final result as a command; true when its path went through this network. The activator and the
    // command's words are judged by their own sound; an activator that stray speech runs straight into is rejected,
    // and so is a command that stray speech runs on from. Heard command words are added to `results`.
    bool CheckCommand(HapiRes result, TRecognitionResults& results);
    // The matching alone, over the result's word numbers (index 0 unused); null words, garbage and the positions
    // marked in `skip` are passed over. Answers the command's index or NoCommand, the activator's position (0 for none)
    // and the matched node per position.
    int MatchCommand(const std::vector<int>& words, const std::vector<bool>& skip, int& activatorPosition,
                     std::vector<const TNetworkNode*>& matched) const;
    // The weighted mean of the command's words against the threshold. The command is rejected all the same when the
    // garbage model took more speech after the activator than the command's words took: then something else was
    // said, and a word of it passed for a short command.
    static VocaroStatus JudgeCommand(const std::vector<THeardCommandWord>& words, double strayMs, float threshold,
                                     float& score);

    // What leaving the command path costs beside something to say, for each phone of the shortest way through it
    // beyond the first few. A learner who says the expected words with faults fits them worse than free phones do,
    // and the garbage around the activator would take all of such a saying but a few phones that pass for the
    // activator and a short command. The longer the content, the more such a saying can lose against it, and the
    // more a real command wins by; a word of a phone or two has no room for that.
    static constexpr float CommandPathPhoneScore = -0.6f;
    static constexpr int CommandPathFreePhones = 2;

    float CommandThreshold = 0.75f;
    float ActivatorThreshold = 0.5f;
    float ActivatorScore = 0;
    // Of a saying with the activator, the garbage model took at least as much speech, pauses aside, as the activator
    // and the command's words took: most of it was something other than a command.
    bool MostlyStraySpeech = false;
    // How long each of the garbage's phones of speech lasted on average; 0 without any. The sound of speech changes
    // several times a second, while noise or a hum holds one, which the garbage takes as a phone or two held far
    // longer than any that is said.
    double StrayPhoneMs = 0;
    // Stray speech held this long a phone was no speech. Learners' sentences taken for a refused activator left the
    // garbage 140 to 280 ms a phone, synthetic voices' 110 to 170; brown noise, hums and a whistle that passed for it
    // 585 ms and more.
    static constexpr double HeldSoundMs = 400;
    bool StrayIsAHeldSound() const { return StrayPhoneMs >= HeldSoundMs; }
    // One phone of the activator held a single sound, as long as the garbage's held sounds, through much of it, its
    // other phones squeezed around it: a hum that passed for it, which its own score does not tell, since the free
    // phones fit a hum no better. Said by ten voices, slowly and fast too, its longest phone took at most 470 ms, and
    // where it took 400 ms or more at most 0.40 of the word; in hums that passed for it 510 to 1190 ms and 0.52 to
    // 0.88 of it. A learner's sentence whose few phones passed for it may hold one as long: the command is refused,
    // and the sentence heard again as ever.
    bool ActivatorHeld = false;
    static constexpr double HeldPhoneShare = 0.45;
    float CommandScore = 0;
    int MatchedCommand = NoCommand;
    // Written by the pass, read by the notification that a stopped pass sends while it may still be finishing.
    std::atomic<VocaroStatus> Status = VocaroStatus::NothingEvaluated;
    QString RecognisedText;
    uint8_t Options = GarbageBeforeActivator | GarbageAfterActivator | GarbageAfterCommands;

protected:
    void CreateStartEnd() override;
    void PlaceGarbage() override;

private:
    struct TWalk;
    struct TResultWords
    {
        std::vector<int> Words;
        std::vector<const char*> Symbols;
        std::vector<bool> Skip; // the special words
    };

    TResultWords ReadWords(HapiRes result) const;
    // Called with ignoredLock_ held.
    void JudgeCommandWords(HapiRes result, const TResultWords& read, const std::vector<const TNetworkNode*>& matched,
                           size_t activator, TRecognitionResults& results);
    void UpdateMainNetwork();
    bool IsSilence(HapiRes result, int position) const;
    bool HoldsOneSound(HapiRes result, int position) const;
    bool FollowsSpeech(HapiRes result, const std::vector<int>& words, size_t position) const;
    struct TStraySpeech
    {
        double Ms = 0; // the garbage's, pauses aside
        int Phones = 0;
        double AfterActivatorMs = 0;
        double CommandMs = 0; // the activator's and the matched command words'
    };
    TStraySpeech MeasureStraySpeech(HapiRes result, const std::vector<int>& words,
                                    const std::vector<const TNetworkNode*>& matched) const;
    bool IsMostlyStraySpeech(const TStraySpeech& stray) const;
    double RunOnMs(HapiRes result, const std::vector<int>& words, size_t position) const;
    bool Walk(const TNetworkNode* node, size_t position, TWalk& walk) const;

    TNetworkNode* activatorNode_ = nullptr;
    TNetworkNode* commandStart_ = nullptr;
    TNetworkNode* commandEnd_ = nullptr;
    TNetworkNode* garbageAtStart_ = nullptr;
    TNetworkNode* garbageAfterActivator_ = nullptr;
    TNetworkNode* garbageAtEnd_ = nullptr;
    bool enabled_ = false;
    std::vector<std::unique_ptr<TNetwork>> commands_;
    mutable std::mutex ignoredLock_;
    std::set<int> ignoredWords_;
};
