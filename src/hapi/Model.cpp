#include "hapi/Model.h"

#include "hapi/Config.h"
#include "hapi/Status.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <thread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pocketsphinx.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmn.h>
#include <err.h>
#include <feat.h>

namespace hapi {

namespace {

// Where a ustar header keeps what the model archive needs; all its blocks are this long.
namespace Ustar {
constexpr size_t Block = 512;
constexpr size_t NameSize = 100;
constexpr size_t SizeAt = 124, SizeSize = 12; // octal digits
constexpr size_t TypeAt = 156;
constexpr size_t MagicAt = 257;
constexpr std::string_view Magic = "ustar";
} // namespace Ustar

// The model archive is a ustar file of the model's files.
std::map<std::string, std::string> ReadArchive(const std::string& bytes)
{
    std::map<std::string, std::string> files;
    for (size_t at = 0; at + Ustar::Block <= bytes.size();) {
        const char* header = bytes.data() + at;
        if (header[0] == '\0')
            break;
        if (std::string_view(header + Ustar::MagicAt, Ustar::Magic.size()) != Ustar::Magic)
            Fail("The acoustic model is no model archive", HapiErrorFormat);
        const std::string name(header, strnlen(header, Ustar::NameSize));
        const size_t size = std::strtoull(std::string(header + Ustar::SizeAt, Ustar::SizeSize).c_str(), nullptr, 8);
        at += Ustar::Block;
        if (at + size > bytes.size())
            Fail("The acoustic model archive is cut short", HapiErrorFormat);
        // A plain file, in the old way or the new.
        if (header[Ustar::TypeAt] == '0' || header[Ustar::TypeAt] == '\0')
            files[name.substr(name.rfind('/') + 1)] = bytes.substr(at, size);
        at += (size + Ustar::Block - 1) / Ustar::Block * Ustar::Block;
    }
    return files;
}

// The files of a model archive that the decoder reads, with the option that names each.
struct ModelFile
{
    const char* option;
    const char* name;
    bool required;
};
constexpr ModelFile ModelFiles[] = {
    {"-mdef", "mdef", true},
    {"-mean", "means", true},
    {"-var", "variances", true},
    {"-tmat", "transition_matrices", true},
    {"-fdict", "noisedict", true},
    {"-sendump", "sendump", false},
    {"-mixw", "mixture_weights", false},
};
// The archive's members that are no decoder file: the feature options, and how evidence becomes a score.
constexpr const char* FeatureFile = "feat.params";
constexpr const char* ScoringFile = "scoring";

// The number of tied states that a model definition gives, in its binary form or as text; 0 where it gives none.
int SenoneCount(const std::string& definition)
{
    const auto number = [&](size_t at, bool swapped) {
        if (at + 4 > definition.size())
            return int32_t(-1);
        uint32_t value = 0;
        std::memcpy(&value, definition.data() + at, 4);
        return int32_t(swapped ? __builtin_bswap32(value) : value);
    };
    const std::string_view magic = std::string_view(definition).substr(0, 4);
    if (magic == "BMDF" || magic == "FDMB") {
        const bool swapped = magic == "FDMB";
        const int32_t description = number(8, swapped);
        if (description < 0)
            return 0;
        // After the description: the base phones, all phones, emitting states, base senones, then all senones.
        return std::max(0, int(number(12 + size_t(description) + 16, swapped)));
    }
    const size_t at = definition.find(" n_tied_state");
    if (at == std::string::npos)
        return 0;
    const size_t start = definition.find_last_not_of("0123456789", at - 1);
    const std::string digits = definition.substr(start + 1, at - start - 1);
    return digits.empty() || digits.size() > 9 ? 0 : std::stoi(digits);
}

// The number of Gaussians in each codebook of a means file: after its header's end, a word that tells the byte order,
// then the numbers of codebooks, of feature streams and of Gaussians. 0 where it gives none.
int GaussianCount(const std::string& means)
{
    static constexpr std::string_view End = "endhdr\n";
    static constexpr uint32_t ByteOrder = 0x11223344;
    const size_t at = means.find(End);
    if (at == std::string::npos || at + End.size() + 16 > means.size())
        return 0;
    uint32_t words[4];
    std::memcpy(words, means.data() + at + End.size(), sizeof words);
    const bool swapped = words[0] == __builtin_bswap32(ByteOrder);
    if (!swapped && words[0] != ByteOrder)
        return 0;
    return std::max(0, int32_t(swapped ? __builtin_bswap32(words[3]) : words[3]));
}

// The decoder decodes what it is given as it comes, keeps silence, lets the recogniser weigh words and phones, and
// writes no log. How many of the best Gaussians of each state's codebook score a frame is the scoring's: the sample's
// model hears and scores from 8, and hears the voice commands from 2. Hearing from 2 and scoring the phones heard from
// 8 on a decoder of their own followed learners whom no fit saw no more closely than 2 alone; hearing from 8 as well
// did.
constexpr const char* SearchOptions[] = {
    "-cmn",      "live", "-remove_silence", "no",        "-pl_window",   "0",   "-compallsen", "no",
    "-bestpath", "no",   "-fsgusefiller",   "no",        "-allphone_ci", "yes", "-wip",        "1.0",
    "-pip",      "1.0",  "-logfn",          "/dev/null",
};

// The values of a model's scoring that one line sets by name.
const std::pair<const char*, double Scoring::*> ScoringRows[] = {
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
    {"goodness-knee", &Scoring::goodnessKnee},
    {"utterance-weight", &Scoring::utteranceWeight},
    {"utterance-phones", &Scoring::utterancePhones},
    {"alone-utterance", &Scoring::aloneUtterance},
    {"stray-exponent", &Scoring::strayExponent},
    {"phone-floor", &Scoring::phoneFloor},
    {"phone-ceiling", &Scoring::phoneCeiling},
    {"silence-probability", &Scoring::silenceProbability},
    {"gaussians", &Scoring::gaussians},
    {"spliced-gaussians", &Scoring::splicedGaussians},
    {"free-phone-penalty", &Scoring::freePhonePenalty},
    {"loop-phone-penalty", &Scoring::loopPhonePenalty},
    {"loop-entry-penalty", &Scoring::loopEntryPenalty},
};

// A line of the scoring: a key ("phone" followed by the phone's name), then numbers and nothing else, up to a "#".
struct ScoringLine
{
    std::string key, phone;
    std::vector<double> numbers;
    bool clean = false; // nothing but numbers followed the key
};

ScoringLine SplitScoringLine(const std::string& line)
{
    ScoringLine result;
    std::istringstream fields(line.substr(0, line.find('#')));
    if (!(fields >> result.key))
        return result;
    if (result.key == "phone")
        fields >> result.phone;
    for (double number = 0; fields >> number;)
        result.numbers.push_back(number);
    result.clean = fields.eof();
    return result;
}

[[noreturn]] void FailDamagedScoring(const std::string& line)
{
    Fail("The acoustic model's scoring line \"" + line + "\" is damaged", HapiErrorFormat);
}

// A phone's mean and spread, optionally followed by the mean and spread of the log of its length.
Scoring::Norm ReadPhoneNorm(const ScoringLine& fields, const std::string& line)
{
    const std::vector<double>& numbers = fields.numbers;
    if (!fields.clean || (numbers.size() != 2 && numbers.size() != 4) || numbers[1] <= 0 ||
        (numbers.size() == 4 && numbers[3] <= 0))
        FailDamagedScoring(line);
    Scoring::Norm norm;
    norm.mean = numbers[0];
    norm.spread = numbers[1];
    if (numbers.size() == 4) {
        norm.durationMean = numbers[2];
        norm.durationSpread = numbers[3];
    }
    return norm;
}

// The value that a line of one number sets.
double Scoring::*ScoringValue(const ScoringLine& fields, const std::string& line)
{
    if (fields.clean && fields.numbers.empty())
        Fail("The acoustic model's scoring line \"" + line + "\" has no number", HapiErrorFormat);
    if (!fields.clean || fields.numbers.size() != 1)
        FailDamagedScoring(line);
    for (const auto& [row, field] : ScoringRows)
        if (fields.key == row)
            return field;
    Fail("The acoustic model's scoring names an unknown value \"" + fields.key + "\"", HapiErrorFormat);
}

double Logistic(double x)
{
    return 1.0 / (1.0 + std::exp(-x));
}

cmd_ln_t* ParseDecoderOptions(std::vector<std::string>& arguments)
{
    std::vector<char*> argv{const_cast<char*>("hapi")};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    err_set_logfp(nullptr);
    return cmd_ln_parse_r(nullptr, ps_args(), int32(argv.size()), argv.data(), FALSE);
}

// The decoder's loader ends the whole process on many a damaged model file, and crashes on others. So the
// model is loaded once in a child process first: only what loads there is loaded here.
bool LoadsApart(std::vector<std::string> arguments)
{
    constexpr int EndedByTheLoader = 3;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return true; // no room for a trial: loaded as it stands
    if (child == 0) {
        // Runs first of what exit runs, so that none of the parent's handlers does.
        std::atexit([] { _exit(EndedByTheLoader); });
        for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(signal, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (cmd_ln_t* options = ParseDecoderOptions(arguments))
            ps_init(options);
        _exit(0);
    }
    // A child that neither loads nor fails in this time (a lock it inherited held for ever, say) is ended,
    // and the model is loaded as it stands.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR)
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

double Scoring::Standardised(double goodness, const std::string& modelPhone) const
{
    const auto found = phones.find(modelPhone);
    const Norm norm = found == phones.end() ? Norm{} : found->second;
    const double clamped = std::clamp(goodness, phoneFloor, phoneCeiling);
    const double counted =
        goodnessKnee > 0 && clamped < 0 ? -goodnessKnee * std::log(1 - clamped / goodnessKnee) : clamped;
    return (counted - norm.mean) / norm.spread;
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

double Scoring::UtteranceWeight(size_t phones) const
{
    return utterancePhones > 0 ? utterancePhones / (utterancePhones + double(phones)) : utteranceWeight;
}

double Scoring::WordScore(double evidence, double utterance, size_t phones) const
{
    const double weight = UtteranceWeight(phones);
    const double drawn = (1 - weight) * evidence + weight * utterance;
    return Logistic(wordSlope * drawn + wordOffset);
}

double Scoring::AloneWordScore(double evidence, size_t phones) const
{
    return WordScore(evidence, std::isnan(aloneUtterance) ? evidence : aloneUtterance, phones);
}

double Scoring::Explained(double spokenMs, double strayMs) const
{
    return strayExponent > 0 && spokenMs + strayMs > 0 ? std::pow(spokenMs / (spokenMs + strayMs), strayExponent) : 1.0;
}

double Scoring::OwnWordScore(double evidence) const
{
    return Logistic(wordSlope * evidence + wordOffset);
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
    if (!LoadsApart(DecoderArguments(nullptr, int(scoring_.gaussians))))
        Fail("The acoustic model is damaged: its decoder cannot load it", HapiErrorFormat);
    Return(CreateDecoder(Whole, int(scoring_.gaussians)));
    initialised_ = true;
}

void Model::Unpack(const std::string& archive)
{
    auto contents = ReadArchive(archive);
    for (const ModelFile& file : ModelFiles)
        if (file.required && !contents.count(file.name))
            Fail(std::string("The acoustic model lacks its \"") + file.name + "\"", HapiErrorFormat);
    if (!contents.count(FeatureFile))
        Fail(std::string("The acoustic model lacks its \"") + FeatureFile + "\"", HapiErrorFormat);
    for (const auto& [fileName, bytes] : contents)
        if (fileName != FeatureFile && fileName != ScoringFile)
            files_[fileName] = std::make_unique<MemoryFile>(fileName, bytes);
    senones_ = SenoneCount(contents["mdef"]);
    gaussians_ = GaussianCount(contents["means"]);
    std::istringstream words(contents[FeatureFile]);
    for (std::string word; words >> word;)
        featureArguments_.push_back(word);
    if (featureArguments_.size() % 2 != 0)
        Fail("The acoustic model's feature parameters are damaged", HapiErrorFormat);
    const std::string scoring = Config::Instance().String("SCORING");
    ReadScoring(scoring.empty() ? contents[ScoringFile] : ReadDataFile(scoring));
    emptyDictionary_ = std::make_unique<MemoryFile>("dictionary", "");
    for (int id = 1; id <= phones_.Count(); ++id)
        if (phones_.At(id).modelName.empty())
            Fail("A phone has no model", HapiErrorFormat);
}

void Model::ReadScoring(const std::string& text)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const ScoringLine fields = SplitScoringLine(line);
        if (fields.key.empty())
            continue;
        if (fields.key == "phone") {
            scoring_.phones[fields.phone] = ReadPhoneNorm(fields, line);
        } else {
            // Checked first: the line may hold no number.
            double Scoring::*const value = ScoringValue(fields, line);
            scoring_.*value = fields.numbers[0];
        }
    }
    if (scoring_.utteranceWeight < 0 || scoring_.utteranceWeight > 1)
        Fail("The acoustic model's utterance-weight lies outside 0..1", HapiErrorFormat);
    if (scoring_.phoneFloor > scoring_.phoneCeiling)
        Fail("The acoustic model's phone-floor lies above its phone-ceiling", HapiErrorFormat);
    if (scoring_.utterancePhones < 0)
        Fail("The acoustic model's utterance-phones lies below 0", HapiErrorFormat);
    if (scoring_.strayExponent < 0)
        Fail("The acoustic model's stray-exponent lies below 0", HapiErrorFormat);
    if (scoring_.goodnessKnee < 0)
        Fail("The acoustic model's goodness-knee lies below 0", HapiErrorFormat);
    CheckGaussians(scoring_.gaussians, "gaussians");
    if (scoring_.splicedGaussians != 0)
        CheckGaussians(scoring_.splicedGaussians, "spliced-gaussians");
}

void Model::CheckGaussians(double count, const char* key) const
{
    if (count < 1 || count != std::floor(count))
        Fail(std::string("The acoustic model's ") + key + " is no whole number of at least 1", HapiErrorFormat);
    if (gaussians_ > 0 && count > gaussians_)
        Fail(std::string("The acoustic model's ") + key + " is more than its codebooks' " + std::to_string(gaussians_),
             HapiErrorFormat);
}

Decoder* Model::CreateDecoder(Use use, int gaussians)
{
    std::unique_ptr<ScoreFolder> scores = use == Whole && senones_ > 0 ? ScoreFolder::Create(senones_) : nullptr;
    std::vector<std::string> arguments = DecoderArguments(scores.get(), gaussians);
    cmd_ln_t* options = ParseDecoderOptions(arguments);
    if (!options)
        Fail("The acoustic model's options are refused", HapiErrorModel);
    ps_decoder_t* ps = ps_init(options);
    cmd_ln_free_r(options);
    if (!ps)
        Fail("The acoustic model cannot be loaded", HapiErrorModel);
    auto decoder = std::make_unique<Decoder>();
    decoder->use = use;
    decoder->gaussians = gaussians;
    decoder->ps = ps;
    decoder->logmath = ps_get_logmath(ps);
    decoder->scores = std::move(scores);
    feat_t* features = ps_get_feat(ps);
    decoder->initialMean.resize(size_t(feat_cepsize(features)));
    cmn_live_get(features->cmn_struct, decoder->initialMean.data());
    std::lock_guard guard(lock_);
    decoders_.push_back(std::move(decoder));
    return decoders_.back().get();
}

// The model's files, then how the decoder searches. A search keeps every path unless the recogniser gives it a beam,
// as it does to the network's pass over the senone scores that the free phones left: those were scored on every
// path, so pruning leaves each path's scores as they were. MAXBEAM caps the models alive in one frame, narrowing
// the beam of a search that has one.
// A decoder of whole utterances writes the senone scores of each utterance into its folder, for the passes after
// the first to read.
std::vector<std::string> Model::DecoderArguments(const ScoreFolder* scores, int gaussians) const
{
    static constexpr const char* KeepEveryPath = "0";
    std::vector<std::string> arguments = featureArguments_;
    for (const ModelFile& file : ModelFiles)
        if (const auto found = files_.find(file.name); found != files_.end())
            arguments.insert(arguments.end(), {file.option, found->second->Path()});
    arguments.insert(arguments.end(), {"-dict", emptyDictionary_->Path()});
    arguments.insert(arguments.end(), std::begin(SearchOptions), std::end(SearchOptions));
    arguments.insert(arguments.end(), {"-topn", std::to_string(gaussians)});
    arguments.insert(arguments.end(), {"-beam", KeepEveryPath, "-pbeam", KeepEveryPath, "-wbeam", KeepEveryPath,
                                       "-maxhmmpf", std::to_string(int(Config::Instance().Number("MAXBEAM", 30000)))});
    if (scores)
        arguments.insert(arguments.end(), {"-senlogdir", scores->Path()});
    return arguments;
}

namespace {

// A folder that only its owner, this process's user, may enter.
bool OwnFolder(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The user's folder for the files of running programs, which the session empties when the user logs out, so that
// a process that was killed leaves nothing behind for long; else the folder for temporary files.
std::filesystem::path ScoreParent(std::error_code& error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && OwnFolder(runtime))
        return runtime;
    return std::filesystem::temp_directory_path(error);
}

} // namespace

std::unique_ptr<ScoreFolder> ScoreFolder::Create(int senones)
{
    std::error_code error;
    const std::filesystem::path parent = ScoreParent(error);
    if (error)
        return nullptr;
    std::string pattern = (parent / "hapi-scores-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return nullptr;
    return std::unique_ptr<ScoreFolder>(new ScoreFolder(pattern, senones));
}

ScoreFolder::~ScoreFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScoreFolder::Files() const
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_, error))
        files.push_back(entry.path().string());
    return files;
}

// The decoder names an utterance's scores by its number, in digits of one width.
std::FILE* ScoreFolder::OpenLast() const
{
    const std::vector<std::string> files = Files();
    const auto last = std::max_element(files.begin(), files.end());
    return last == files.end() ? nullptr : std::fopen(last->c_str(), "rb");
}

bool ScoreFolder::Clear() const
{
    for (const std::string& file : Files())
        std::remove(file.c_str());
    mkdir(path_.c_str(), S_IRWXU);
    return Own();
}

bool ScoreFolder::Own() const
{
    return OwnFolder(path_);
}

// A frame holds the number of its active senones, then at most every senone's score and place, with a place for
// each long gap between them. The file's header names the model's definition.
bool ScoreFolder::Reserve(int frames) const
{
    const off_t bytes = off_t(frames) * (8 + 4 * off_t(senones_)) + 65536;
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(bytes) > limit.rlim_cur)
        return false;
    const std::vector<std::string> files = Files();
    const auto last = std::max_element(files.begin(), files.end());
    if (last == files.end())
        return false;
    const int file = open(last->c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0)
        return false;
    const int reserved = fallocate(file, FALLOC_FL_KEEP_SIZE, 0, bytes);
    const int error = errno;
    close(file);
    if (reserved == 0)
        return true;
    if (error != EOPNOTSUPP)
        return false;
    // A file system that cannot reserve: the room that is free now.
    struct statvfs room;
    return statvfs(path_.c_str(), &room) == 0 && uintmax_t(room.f_bavail) * room.f_frsize >= uintmax_t(bytes);
}

Model::Lease Model::Borrow(Use use, int gaussians)
{
    if (gaussians <= 0)
        gaussians = int(scoring_.gaussians);
    {
        std::lock_guard guard(lock_);
        std::vector<Decoder*>& idle = idle_[{use, gaussians}];
        if (!idle.empty()) {
            Decoder* decoder = idle.back();
            idle.pop_back();
            return Lease(*this, decoder);
        }
    }
    return Lease(*this, CreateDecoder(use, gaussians));
}

void Model::Return(Decoder* decoder)
{
    std::lock_guard guard(lock_);
    idle_[{decoder->use, decoder->gaussians}].push_back(decoder);
}

Model::Lease::~Lease()
{
    if (decoder_)
        model_->Return(decoder_);
}

} // namespace hapi
