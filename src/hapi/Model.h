// The acoustic model (HMM set): the phone list, the model files packed in one archive (MMF), and how acoustic
// evidence becomes a score from 0 to 1. Decoders on the model are lent to one recogniser at a time.
#pragma once

#include "hapi/Files.h"
#include "hapi/Phones.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct ps_decoder_s;
struct logmath_s;

namespace hapi {

// How acoustic evidence becomes a score, as data of the model. The goodness of a phone is how much worse, per frame
// in natural log units, the expected phone explains its frames than the best free phones do; with a knee, a deficit
// beyond it counts by its logarithm, so that one phone far off weighs as a phone that is wrong, not as many. It is
// measured against what speakers whom listeners find right reach with that phone (its mean and spread), and a logistic
// curve turns that into a phone's score. A word pools its phones' evidence: their mean and worst goodness, the
// share of phones squeezed to their shortest (most likely left out), how often the best free phone is the
// expected one, and how short its shortest phone is against that phone's usual length (in a word said alone,
// only the lengths that are the phones' own: not where a phone meets silence or garbage). Its score
// is the same kind of curve of that, drawn part of the way towards the pooled evidence of the whole utterance, whose
// words weigh by their phones: one word's frames are few, and the speaker's other words say much about how well this
// one was said. A word heard
// without others is drawn as far towards what learners' utterances reach on average.
struct Scoring
{
    double phoneSlope = 1.0;
    double phoneOffset = 2.0;
    double wordSlope = 1.0;
    double wordOffset = 2.0;
    double wordMeanWeight = -1; // below 0: 1 - wordMinimumWeight
    double wordMinimumWeight = 0.0;
    double shortPhonePenalty = 0.0; // times the share of the word's phones that was squeezed to the shortest
    double shortPhoneMs = 30;
    double wordAgreementWeight = 0.0; // times the share of frames where the best free phone is the expected one
    double wordDurationWeight = 0.0;  // times the standardised log length of the word's relatively shortest phone
    double goodnessKnee = 0;          // above 0: a goodness g below 0 counts as -knee ln(1 - g / knee)
    double utteranceWeight = 0.0;     // how far a word is drawn towards the utterance, 0..1
    // Above 0: a word of n phones is drawn towards the utterance by utterancePhones / (utterancePhones + n) in place
    // of utteranceWeight, as if the utterance weighed as much as that many phones of the word's own evidence.
    double utterancePhones = 0;
    // What a word heard without others is drawn towards in their place: the pooled evidence that the utterances of
    // the learners whom the scoring was fitted on reach on average. Not a number: the word's own, so not drawn.
    double aloneUtterance = std::nan("");
    // Above 0: each word that a learner sees scores times s^strayExponent, where s is the share of the utterance's
    // speech (its seen words' phones and the garbage's phones other than silence) that the seen words' phones took.
    // What the expected words do not explain, garbage takes, and their phones are fitted into what is left.
    double strayExponent = 0;
    double phoneFloor = -30.0; // a worse goodness counts as this
    double phoneCeiling = 0;   // and a better one as this
    double silenceProbability = 0.005;
    // How many of the best Gaussians of each state's codebook score a frame, in every pass.
    double gaussians = 2;
    // Above 0: how many hear an utterance again where the first hearing took words of a lattice spliced whole into
    // the network's (Network::WordInstance::spliced), such as the Player's voice commands; what that hears stands.
    // 0: as many as gaussians.
    double splicedGaussians = 0;
    // How many of the best Gaussians score a frame for what a spliced network's words may take.
    int SplicedGaussians() const { return int(splicedGaussians > 0 ? splicedGaussians : gaussians); }
    double freePhonePenalty = 0; // natural log, for each phone of the best free phones
    // Natural log, for each phone of a word that a network lets repeat in a loop (a garbage model of any phones),
    // beyond what the network's own arcs charge. How well a run of free phones fits any speech, however poorly it
    // matches what was expected, depends on the acoustic model: without this, a loop of them takes the place of a
    // sentence that a learner says with faults.
    double loopPhonePenalty = 0;
    // Natural log, once for each run of a loop's words, however many, where a word heard alone is heard again: a
    // charge by the phone alone lets a run of one or two long free phones take the start or end of a word that its
    // own phones explain only a little worse. 0: the word keeps the alignment it was heard with.
    double loopEntryPenalty = 0;
    struct Norm
    {
        double mean = 0, spread = 1;
        double durationMean = 0, durationSpread = 0; // of the natural log of its length in ms; spread 0: none
    };
    std::map<std::string, Norm> phones; // by the model's phone name

    // What a word's score rests on, phone by phone.
    struct PhoneEvidence
    {
        std::string modelPhone;
        double goodness = 0;
        double ms = 0;
        double agreement = 0;
        bool edge = false; // of a word said alone, it meets silence or garbage: its length is not its own
    };

    double Standardised(double goodness, const std::string& modelPhone) const;
    double PhoneScore(double standardised) const;
    // The word's pooled evidence, on the scale of a phone's standardised goodness.
    double WordEvidence(const std::vector<PhoneEvidence>& phones) const;
    // How far a word of that many phones is drawn towards its utterance.
    double UtteranceWeight(size_t phones) const;
    // utterance: the pooled evidence of the utterance's words, each weighing by its phones.
    double WordScore(double evidence, double utterance, size_t phones) const;
    // The score of a word heard without others beside it.
    double AloneWordScore(double evidence, size_t phones) const;
    // The score of the word's own evidence, drawn towards nothing: whether it was said at all, where others beside it
    // say nothing of that.
    double OwnWordScore(double evidence) const;
    // What the seen words' scores are multiplied by where their phones took spokenMs of the speech and garbage the
    // rest, strayMs.
    double Explained(double spokenMs, double strayMs) const;
};

// A private folder where a decoder that decodes whole utterances writes each utterance's senone scores, so that
// its later passes over the same utterance read them rather than scoring the acoustic model again.
class ScoreFolder
{
public:
    // In the user's folder for running programs' files, else among the temporary files; without either, none.
    // Each frame's scores take at most a few bytes for each of the model's senones.
    static std::unique_ptr<ScoreFolder> Create(int senones);
    ~ScoreFolder();
    ScoreFolder(const ScoreFolder&) = delete;
    ScoreFolder& operator=(const ScoreFolder&) = delete;

    const std::string& Path() const { return path_; }
    // The scores that the last utterance left, open for reading; null when it left none.
    std::FILE* OpenLast() const;
    // Empties the folder, and makes it again where something removed it, as a cleaner of old temporary files may.
    // False when what stands at its path is not this user's private folder, as when another user took the name in
    // the meantime: the decoder would write the scores where others may change them.
    bool Clear() const;
    // Whether what stands at its path is still this user's private folder.
    bool Own() const;
    // Takes the room on the disk for the scores of an utterance of that many frames, which the decoder has begun to
    // write: it cannot go on where it cannot write them. False where the room is not to be had.
    bool Reserve(int frames) const;

private:
    ScoreFolder(std::string path, int senones) : path_(std::move(path)), senones_(senones) {}
    std::vector<std::string> Files() const;

    std::string path_;
    int senones_;
};

struct Decoder;

class Model
{
public:
    Model() = default;
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void OverrideFile(const std::string& name) { fileName_ = name; }
    void Initialise();
    bool Initialised() const { return initialised_; }

    const PhoneList& Phones() const { return phones_; }
    const Scoring& Scores() const { return scoring_; }

    class Lease
    {
    public:
        Lease(Model& model, Decoder* decoder) : model_(&model), decoder_(decoder) {}
        Lease(Lease&& other) noexcept : model_(other.model_), decoder_(other.decoder_) { other.decoder_ = nullptr; }
        ~Lease();
        Decoder& operator*() const { return *decoder_; }
        Decoder* operator->() const { return decoder_; }

    private:
        Model* model_;
        Decoder* decoder_;
    };
    // Decoders that decode live are kept apart from those that decode whole utterances, and from those that decode
    // an utterance again from the senone scores that a decoder of whole utterances left.
    enum Use
    {
        Whole,
        Live,
        Again,
        Plain // from the cepstra alone, where the disk has no room for an utterance's senone scores
    };
    // gaussians: how many of the best Gaussians of each codebook score a frame; 0: as many as the scoring says.
    Lease Borrow(Use use, int gaussians = 0);

private:
    void Unpack(const std::string& archive);
    void ReadScoring(const std::string& text);
    Decoder* CreateDecoder(Use use, int gaussians);
    std::vector<std::string> DecoderArguments(const ScoreFolder* scores, int gaussians) const;
    void CheckGaussians(double count, const char* key) const;
    void Return(Decoder* decoder);

    std::string fileName_;
    bool initialised_ = false;
    PhoneList phones_;
    Scoring scoring_;
    std::map<std::string, std::unique_ptr<MemoryFile>> files_;
    std::vector<std::string> featureArguments_;
    int senones_ = 0;   // as the model's definition gives them; 0 where it cannot be read
    int gaussians_ = 0; // in each codebook, as the means give them; 0 where they cannot be read
    std::unique_ptr<MemoryFile> emptyDictionary_;
    std::mutex lock_;
    std::map<std::pair<Use, int>, std::vector<Decoder*>> idle_; // by use and Gaussians
    std::vector<std::unique_ptr<Decoder>> decoders_;
};

// Per frame of an utterance: what the best free phones score there, and which phone they have there.
struct FreePhones
{
    std::vector<double> scores;
    std::vector<std::string> phones;
};

struct Decoder
{
    Model::Use use = Model::Whole;
    int gaussians = 0; // of each codebook that score a frame
    ps_decoder_s* ps = nullptr;
    logmath_s* logmath = nullptr;
    std::vector<float> initialMean;
    std::unique_ptr<ScoreFolder> scores; // of a decoder of whole utterances; null where there is no folder for them
    // The free phones of the last utterance that the folder took the senone scores of, the cepstra that they were
    // scored from, and the scores, open though gone from the folder. The same sound heard again against another
    // network, as a saying that the voice commands took is heard against the sentence alone, rests on them alike.
    struct Scored
    {
        std::vector<float> cepstra;
        FreePhones free;
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> scores{nullptr, &std::fclose};
    };
    std::unique_ptr<Scored> lastScored;
};

} // namespace hapi
