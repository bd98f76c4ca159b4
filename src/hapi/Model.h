// The acoustic model (HMM set): the phone list, the model files packed in one archive (MMF), and how acoustic
// evidence becomes a score from 0 to 1. Decoders on the model are lent to one recogniser at a time.
#pragma once

#include "hapi/Files.h"
#include "hapi/Phones.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct ps_decoder_s;
struct logmath_s;

namespace hapi {

// How acoustic evidence becomes a score, as data of the model. The goodness of a phone is how much worse, per frame
// in natural log units, the expected phone explains its frames than the best free phone does. It is measured
// against what native speakers reach with that phone (its mean and spread), and a logistic curve turns that
// into a phone's score; a word's score is the same curve of its phones' mean, leaning towards its worst phone and
// lowered for phones squeezed to their shortest, which the learner most likely left out.
struct Scoring
{
    double phoneSlope = 1.0;
    double phoneOffset = 2.0;
    double wordSlope = 1.0;
    double wordOffset = 2.0;
    double wordMinimumWeight = 0.0;
    double shortPhonePenalty = 0.0; // taken off a word for each of its phones that was squeezed to the shortest
    double shortPhoneMs = 30;
    double phoneFloor = -30.0; // a worse goodness counts as this
    double phoneCeiling = 0;   // and a better one as this
    double silenceProbability = 0.005;
    double freePhonePenalty = 0; // natural log, for each phone of the best free phones
    struct Norm
    {
        double mean = 0, spread = 1;
    };
    std::map<std::string, Norm> phones; // by the model's phone name

    double Standardised(double goodness, const std::string& modelPhone) const;
    double PhoneScore(double standardised) const;
    // shortPhones: the share of the word's phones that lasted no longer than shortPhoneMs.
    double WordScore(const std::vector<double>& standardised, double shortPhones) const;
};

struct Decoder
{
    ps_decoder_s* ps = nullptr;
    logmath_s* logmath = nullptr;
    std::vector<float> initialMean;
};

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
    int SampleRate() const { return 16000; }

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
    Lease Borrow();

private:
    void Unpack(const std::string& archive);
    void ReadScoring(const std::string& text);
    Decoder* CreateDecoder();
    void Return(Decoder* decoder);

    std::string fileName_;
    bool initialised_ = false;
    PhoneList phones_;
    Scoring scoring_;
    std::map<std::string, std::unique_ptr<MemoryFile>> files_;
    std::vector<std::string> featureArguments_;
    std::unique_ptr<MemoryFile> emptyDictionary_;
    std::mutex lock_;
    std::vector<Decoder*> idle_;
    std::vector<std::unique_ptr<Decoder>> decoders_;
};

} // namespace hapi
