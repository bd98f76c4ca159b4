#include "hapi/Model.h"

#include "hapi/Config.h"
#include "hapi/Status.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include <pocketsphinx.h>

#include <cmn.h>
#include <err.h>
#include <feat.h>

namespace hapi {

namespace {

// The model archive is a ustar file of the model's files.
std::map<std::string, std::string> ReadArchive(const std::string& bytes)
{
    std::map<std::string, std::string> files;
    for (size_t at = 0; at + 512 <= bytes.size();) {
        const char* header = bytes.data() + at;
        if (header[0] == '\0')
            break;
        if (std::memcmp(header + 257, "ustar", 5) != 0)
            Fail("The acoustic model is no model archive", HapiErrorFormat);
        const std::string name(header, strnlen(header, 100));
        const size_t size = std::strtoull(std::string(header + 124, 12).c_str(), nullptr, 8);
        at += 512;
        if (at + size > bytes.size())
            Fail("The acoustic model archive is cut short", HapiErrorFormat);
        if (header[156] == '0' || header[156] == '\0')
            files[name.substr(name.rfind('/') + 1)] = bytes.substr(at, size);
        at += (size + 511) / 512 * 512;
    }
    return files;
}

double Logistic(double x)
{
    return 1.0 / (1.0 + std::exp(-x));
}

} // namespace

double Scoring::Standardised(double goodness, const std::string& modelPhone) const
{
    const auto found = phones.find(modelPhone);
    const Norm norm = found == phones.end() ? Norm{} : found->second;
    return (std::clamp(goodness, phoneFloor, phoneCeiling) - norm.mean) / norm.spread;
}

double Scoring::PhoneScore(double standardised) const
{
    return Logistic(phoneSlope * standardised + phoneOffset);
}

double Scoring::WordEvidence(const std::vector<PhoneEvidence>& evidence) const
{
    if (evidence.empty())
        return phoneFloor;
    double sum = 0, worst = 0, agreement = 0, shortest = 0;
    int squeezed = 0, measured = 0;
    for (size_t p = 0; p < evidence.size(); ++p) {
        const PhoneEvidence& phone = evidence[p];
        const double value = Standardised(phone.goodness, phone.modelPhone);
        sum += value;
        worst = p == 0 ? value : std::min(worst, value);
        agreement += phone.agreement;
        if (phone.edge)
            continue;
        squeezed += phone.ms <= shortPhoneMs ? 1 : 0;
        const auto found = phones.find(phone.modelPhone);
        const double length =
            found == phones.end() || found->second.durationSpread <= 0
                ? 0
                : (std::log(std::max(phone.ms, 1.0)) - found->second.durationMean) / found->second.durationSpread;
        shortest = measured++ == 0 ? length : std::min(shortest, length);
    }
    const double count = double(evidence.size());
    const double meanWeight = wordMeanWeight < 0 ? 1 - wordMinimumWeight : wordMeanWeight;
    return meanWeight * sum / count + wordMinimumWeight * worst - shortPhonePenalty * squeezed / std::max(measured, 1) +
           wordAgreementWeight * agreement / count + wordDurationWeight * shortest;
}

double Scoring::WordScore(double evidence, double utterance) const
{
    const double drawn = (1 - utteranceWeight) * evidence + utteranceWeight * utterance;
    return Logistic(wordSlope * drawn + wordOffset);
}

Model::~Model()
{
    for (auto& decoder : decoders_)
        ps_free(decoder->ps);
}

void Model::Initialise()
{
    if (initialised_)
        Fail("The acoustic model is initialised already");
    phones_ = PhoneList::Read();
    const std::string name = fileName_.empty() ? Config::Instance().String("MMF") : fileName_;
    if (name.empty())
        Fail("The configuration names no acoustic model (MMF)", HapiErrorConfig);
    Unpack(ReadDataFile(name));
    Return(CreateDecoder(false));
    initialised_ = true;
}

void Model::Unpack(const std::string& archive)
{
    auto contents = ReadArchive(archive);
    for (const char* required : {"mdef", "means", "variances", "transition_matrices", "noisedict", "feat.params"})
        if (!contents.count(required))
            Fail(std::string("The acoustic model lacks its \"") + required + "\"", HapiErrorFormat);
    for (const auto& [fileName, bytes] : contents)
        if (fileName != "feat.params" && fileName != "scoring")
            files_[fileName] = std::make_unique<MemoryFile>(fileName, bytes);
    std::istringstream words(contents["feat.params"]);
    for (std::string word; words >> word;)
        featureArguments_.push_back(word);
    if (featureArguments_.size() % 2 != 0)
        Fail("The acoustic model's feature parameters are damaged", HapiErrorFormat);
    const std::string scoring = Config::Instance().String("SCORING");
    ReadScoring(scoring.empty() ? contents["scoring"] : ReadDataFile(scoring));
    emptyDictionary_ = std::make_unique<MemoryFile>("dictionary", "");
    for (int id = 1; id <= phones_.Count(); ++id)
        if (phones_.At(id).modelName.empty())
            Fail("A phone has no model", HapiErrorFormat);
}

void Model::ReadScoring(const std::string& text)
{
    const std::pair<const char*, double Scoring::*> rows[] = {
        {"phone-slope", &Scoring::phoneSlope},
        {"phone-offset", &Scoring::phoneOffset},
        {"word-slope", &Scoring::wordSlope},
        {"word-offset", &Scoring::wordOffset},
        {"word-mean-weight", &Scoring::wordMeanWeight},
        {"word-minimum-weight", &Scoring::wordMinimumWeight},
        {"short-phone-penalty", &Scoring::shortPhonePenalty},
        {"short-phone-ms", &Scoring::shortPhoneMs},
        {"word-agreement-weight", &Scoring::wordAgreementWeight},
        {"word-duration-weight", &Scoring::wordDurationWeight},
        {"utterance-weight", &Scoring::utteranceWeight},
        {"phone-floor", &Scoring::phoneFloor},
        {"phone-ceiling", &Scoring::phoneCeiling},
        {"silence-probability", &Scoring::silenceProbability},
        {"free-phone-penalty", &Scoring::freePhonePenalty},
        {"loop-phone-penalty", &Scoring::loopPhonePenalty},
        {"loop-entry-penalty", &Scoring::loopEntryPenalty},
    };
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string key, name;
        if (!(fields >> key))
            continue;
        if (key == "phone")
            fields >> name;
        // The rest of the line is numbers and nothing else.
        std::vector<double> numbers;
        for (double number = 0; fields >> number;)
            numbers.push_back(number);
        const bool clean = fields.eof();
        const auto damaged = [&] {
            Fail("The acoustic model's scoring line \"" + line + "\" is damaged", HapiErrorFormat);
        };
        if (key == "phone") {
            // Its mean and spread, optionally followed by the mean and spread of the log of its length.
            if (!clean || (numbers.size() != 2 && numbers.size() != 4) || numbers[1] <= 0 ||
                (numbers.size() == 4 && numbers[3] <= 0))
                damaged();
            Scoring::Norm norm;
            norm.mean = numbers[0];
            norm.spread = numbers[1];
            if (numbers.size() == 4) {
                norm.durationMean = numbers[2];
                norm.durationSpread = numbers[3];
            }
            scoring_.phones[name] = norm;
            continue;
        }
        if (clean && numbers.empty())
            Fail("The acoustic model's scoring line \"" + line + "\" has no number", HapiErrorFormat);
        if (!clean || numbers.size() != 1)
            damaged();
        bool known = false;
        for (const auto& [row, field] : rows)
            if (key == row) {
                scoring_.*field = numbers[0];
                known = true;
            }
        if (!known)
            Fail("The acoustic model's scoring names an unknown value \"" + key + "\"", HapiErrorFormat);
    }
    if (scoring_.utteranceWeight < 0 || scoring_.utteranceWeight > 1)
        Fail("The acoustic model's utterance-weight lies outside 0..1", HapiErrorFormat);
    if (scoring_.phoneFloor > scoring_.phoneCeiling)
        Fail("The acoustic model's phone-floor lies above its phone-ceiling", HapiErrorFormat);
}

Decoder* Model::CreateDecoder(bool live)
{
    const Config& config = Config::Instance();
    const auto beam = [](double nats) { return std::to_string(std::exp(-nats)); };
    std::vector<std::string> arguments = featureArguments_;
    const std::pair<const char*, const char*> models[] = {
        {"-mdef", "mdef"},       {"-mean", "means"},      {"-var", "variances"},       {"-tmat", "transition_matrices"},
        {"-fdict", "noisedict"}, {"-sendump", "sendump"}, {"-mixw", "mixture_weights"}};
    for (const auto& [option, fileName] : models)
        if (const auto found = files_.find(fileName); found != files_.end())
            arguments.insert(arguments.end(), {option, found->second->Path()});
    arguments.insert(arguments.end(), {"-dict",
                                       emptyDictionary_->Path(),
                                       "-cmn",
                                       "live",
                                       "-remove_silence",
                                       "no",
                                       "-pl_window",
                                       "0",
                                       "-compallsen",
                                       "no",
                                       "-topn",
                                       "2",
                                       "-bestpath",
                                       "no",
                                       "-fsgusefiller",
                                       "no",
                                       "-allphone_ci",
                                       "yes",
                                       "-wip",
                                       "1.0",
                                       "-pip",
                                       "1.0",
                                       "-beam",
                                       beam(config.Number("MAINBEAM", 110)),
                                       "-pbeam",
                                       beam(config.Number("MAINBEAM", 110)),
                                       "-wbeam",
                                       beam(config.Number("WORDBEAM", 65)),
                                       "-maxhmmpf",
                                       std::to_string(int(config.Number("MAXBEAM", 30000))),
                                       "-logfn",
                                       "/dev/null"});
    std::vector<char*> argv{const_cast<char*>("hapi")};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    err_set_logfp(nullptr);
    cmd_ln_t* options = cmd_ln_parse_r(nullptr, ps_args(), int32(argv.size()), argv.data(), FALSE);
    if (!options)
        Fail("The acoustic model's options are refused", HapiErrorModel);
    ps_decoder_t* ps = ps_init(options);
    cmd_ln_free_r(options);
    if (!ps)
        Fail("The acoustic model cannot be loaded", HapiErrorModel);
    auto decoder = std::make_unique<Decoder>();
    decoder->live = live;
    decoder->ps = ps;
    decoder->logmath = ps_get_logmath(ps);
    feat_t* features = ps_get_feat(ps);
    decoder->initialMean.resize(size_t(feat_cepsize(features)));
    cmn_live_get(features->cmn_struct, decoder->initialMean.data());
    std::lock_guard guard(lock_);
    decoders_.push_back(std::move(decoder));
    return decoders_.back().get();
}

Model::Lease Model::Borrow(Use use)
{
    {
        std::lock_guard guard(lock_);
        std::vector<Decoder*>& idle = use == Live ? idleLive_ : idle_;
        if (!idle.empty()) {
            Decoder* decoder = idle.back();
            idle.pop_back();
            return Lease(*this, decoder);
        }
    }
    return Lease(*this, CreateDecoder(use == Live));
}

void Model::Return(Decoder* decoder)
{
    std::lock_guard guard(lock_);
    (decoder->live ? idleLive_ : idle_).push_back(decoder);
}

Model::Lease::~Lease()
{
    if (decoder_)
        model_->Return(decoder_);
}

} // namespace hapi
