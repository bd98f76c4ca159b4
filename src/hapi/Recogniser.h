// Decodes utterances against a network and scores what was heard. Each utterance is found by its level,
// decoded as it arrives for partial results, and decoded again as a whole for the final one, whose every phone
// is weighed against the best free phone over the same frames.
#pragma once

#include "hapi/Hapi.h"
#include "hapi/Model.h"
#include "hapi/Network.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hapi {

class Coder;
struct Frame;

struct ResultPhone
{
    int phone = 0;
    double startMs = 0, endMs = 0;
    float score = 0;
};

struct ResultWord
{
    int word = 0;
    std::string outSym;
    double startMs = 0, endMs = 0;
    float score = 0;
    float ownScore = 0; // from the word's own evidence, not drawn towards the utterance
    std::vector<ResultPhone> phones;
};

class Result
{
public:
    Result(int mask) : mask_(mask) {}

    void Clear();
    void SetAttachment(void* attachment) { attachment_ = attachment; }
    void* Attachment() const { return attachment_; }
    int Mask() const { return mask_; }

    std::vector<ResultWord> words;
    std::string trace;
    std::string evidence;             // what each phone's score rests on, for fitting the scoring
    std::vector<const char*> outSyms; // for hapiResAllOutSyms

    const ResultWord& WordAt(int index) const;
    const ResultPhone& PhoneAt(int word, int phone) const;

private:
    int mask_;
    void* attachment_ = nullptr;
};

class Recogniser
{
public:
    explicit Recogniser(std::shared_ptr<Model> model) : model_(std::move(model)) {}

    void Initialise();
    // 0 once an utterance has been decoded or the audio ended.
    int Recognise(const Network& network, Coder& coder, Result* final, int interval, Result* partial,
                  HapiRecCallback callback);

private:
    struct Segment
    {
        std::string word;
        int start = 0, end = 0; // frames, inclusive
        int score = 0;          // acoustic
    };

    void SetUpFreePhones(Decoder& decoder);
    // Searching the graph where each word keeps its own first phone, for a search whose path may break off.
    // beam: how far, in natural log, a path may fall behind the best one in the same frame; 0 keeps every path.
    void UseNetwork(Decoder& decoder, const Network& network, bool apart, double beam);
    static void AddWords(Decoder& decoder, const Network& network);
    void StartLivePass(Decoder& live);
    void FeedLive(const Frame& frame);
    void EndLivePass();
    static std::string LiveTrace(const Decoder& live, const Network& network);
    void Finish(Decoder& decoder, const Network& network, const std::vector<int16_t>& samples, Result& result);
    static std::vector<Segment> Segments(const Decoder& decoder);
    // The path through a network, each phone reported as one of its word's.
    static std::vector<Segment> Segments(const Decoder& decoder, const Network& network);
    // The network as the decoder's search of that name, charging the loop's entry where the graph marks one.
    void SetGrammar(Decoder& decoder, const char* search, const Network& network, const Network::Graph& graph,
                    double beam) const;
    // An utterance's cepstra, computed once for all passes over it, and their mean.
    struct Cepstra
    {
        int size = 0, frames = 0;
        std::vector<float> values; // frame after frame
        std::vector<float> mean;
    };
    static Cepstra Features(Decoder& decoder, const std::vector<int16_t>& samples);
    static std::vector<float> MeanOf(const Decoder& decoder, const Cepstra& cepstra);
    static void Decode(Decoder& decoder, const Cepstra& cepstra);
    void DecodeAgain(Decoder& decoder, const Cepstra& cepstra, std::FILE* scores);
    struct Heard
    {
        int words = 0;           // said, counting a word again each time it was said
        bool freePhones = false; // other than silence
        bool spliced = false;    // a word that a learner sees, of a lattice spliced into the network's own
    };
    Heard WhatWasHeard(const Network& network, const std::vector<Segment>& path) const;
    void HearAgainChargingLoops(Decoder& decoder, const Network& network, const Cepstra& cepstra, std::FILE* scores,
                                std::vector<Segment>& path);
    std::optional<FreePhones> FreePhoneScores(Decoder& decoder, const Cepstra& cepstra);
    // One that scores a frame from as many Gaussians as the decoder of whole utterances given.
    Decoder& PlainDecoder(const Network& network, const Decoder& whole);
    bool Hear(Decoder& decoder, const Network& network, const Cepstra& cepstra, Result& result);
    // Whether a hearing may seek its path keeping every path, where the beam's search reached no end; and whether it
    // had to.
    struct EveryPath
    {
        bool allowed = true;
        bool needed = false;
    };
    // spliced: whether what was heard holds words of a spliced lattice.
    bool HearFrom(Decoder& decoder, const Network& network, const Cepstra& cepstra, Result& result, bool& spliced,
                  EveryPath& everyPath);
    Decoder& SplicedDecoder(const Network& network);
    void ScoreAloneAtEveryPhase(Decoder& decoder, const Network& network, const std::vector<int16_t>& samples,
                                Result& result);
    bool HearScoresAgain(Decoder& again, const char* search, const Network& network, const Cepstra& cepstra,
                         std::FILE* scores, std::vector<Segment>& path);
    bool HearNetwork(Decoder& again, const Network& network, const Cepstra& cepstra, std::FILE* scores,
                     const Decoder& whole, EveryPath& everyPath, std::vector<Segment>& path);
    void SetMean(Decoder& decoder, const std::vector<float>& mean);
    void BuildResult(const Decoder& decoder, const Network& network, const std::vector<Segment>& path, bool complete,
                     const FreePhones& free, Result& result) const;
    class ResultBuilder;
    struct Utterance;
    Decoder* SetUpSearches(Decoder& decoder, const Network& network, bool partials);
    void SetUpSearches(Decoder& whole, const Network& network);
    // What the network's passes after the free phones of a decoder of whole utterances run on: a decoder of their own
    // where it leaves senone scores, else that one.
    Decoder& NetworkDecoder(Decoder& whole);
    Utterance Listen(const Network& network, Coder& coder, Decoder* live, int interval, Result* partial,
                     HapiRecCallback callback);

    std::shared_ptr<Model> model_;
    std::optional<Model::Lease> decoder_;      // for whole utterances
    std::optional<Model::Lease> liveDecoder_;  // for partial results
    std::optional<Model::Lease> againDecoder_; // for the passes after the first, where it leaves senone scores
    // For whole utterances, from as many Gaussians as hear a spliced lattice's words, where that is another number.
    std::optional<Model::Lease> splicedDecoder_;
    std::map<int, Model::Lease> plainDecoders_; // by Gaussians, where the disk has no room for the senone scores
    uint64_t session_ = 0;
    std::vector<float> sessionMean_;
    Decoder* livePass_ = nullptr; // the live decoder while it decodes an utterance
    std::string silencePhone_;    // the model's
};

} // namespace hapi
