#include "speech/Networks.h"

#include "base/BFMisc.h"
#include "base/CharClasses.h"
#include "platform/core/Format.h"
#include "speech/Dictionary.h"
#include "speech/HapiBinding.h"

#include <algorithm>
#include <map>

namespace {

constexpr const char* NullWord = "!NULL";

void Unlink(std::vector<TNetworkNode*>& list, TNetworkNode* node)
{
    std::erase(list, node);
}

// A word of a text keeps the marks that belong to it there, such as the full stop of "nights."; the dictionary
// knows the word without them. A trailing "^" stays: it weighs the word.
QString SpokenWord(const QString& token)
{
    const bool weighted = token.endsWith('^');
    QStringView word = weighted ? QStringView(token).chopped(1) : QStringView(token);
    while (!word.isEmpty() && !IsLetterOrDigit(word.front()))
        word = word.mid(1);
    while (!word.isEmpty() && !IsLetterOrDigit(word.back()))
        word.chop(1);
    return word.toString() + (weighted ? "^" : "");
}

} // namespace

// Custom network

TCustomNetwork::TCustomNetwork(TNetworkContext& context, QString name) : context_(context), name_(std::move(name)) {}

TCustomNetwork::~TCustomNetwork()
{
    destroying_ = true;
    ReleaseNodes();
    ReleaseLattice();
}

void TCustomNetwork::ReleaseNodes()
{
    for (const auto& node : nodes_)
        if (node->SubNetwork)
            node->SubNetwork->RemoveUser(this);
    nodes_.clear();
}

void TCustomNetwork::ReleaseLattice()
{
    if (lattice_ && IsHapiLoaded())
        Hapi().hapiDeleteLatObject(lattice_);
    lattice_ = nullptr;
}

void TCustomNetwork::SetModified(bool modified)
{
    if (destroying_ || modified_ == modified)
        return;
    modified_ = modified;
    if (modified)
        for (TCustomNetwork* user : users_)
            user->SetModified(true);
}

void TCustomNetwork::AddUser(TCustomNetwork* user)
{
    if (std::ranges::find(users_, user) == users_.end())
        users_.push_back(user);
}

void TCustomNetwork::RemoveUser(TCustomNetwork* user)
{
    std::erase(users_, user);
}

int TCustomNetwork::GetNewId()
{
    const int id = nextId_;
    if (nextId_ == std::numeric_limits<int>::max())
        RaiseRecognizerError("custom network (GetNewID): ID's exhausted");
    ++nextId_;
    return id;
}

TNetworkNode* TCustomNetwork::AddWordNode(const QString& word, const QString& outSym)
{
    SetModified(true);
    auto node = std::make_unique<TNetworkNode>();
    node->Id = GetNewId();
    node->Word = word;
    if (word.endsWith('^')) {
        node->Word.chop(1);
        node->Weight = 2;
    }
    node->OutSym = outSym.endsWith('^') ? outSym.chopped(1) : outSym;
    node->WordId = context_.Dictionary->EnsureWordId(node->Word, node->OutSym);
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

TNetworkNode* TCustomNetwork::AddNullNode()
{
    SetModified(true);
    auto node = std::make_unique<TNetworkNode>();
    node->Id = GetNewId();
    node->Word = node->OutSym = NullWord;
    node->WordId = HapiNullWord;
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

TNetworkNode* TCustomNetwork::AddSubNode(TCustomNetwork& sub)
{
    if (&sub == this)
        RaiseRecognizerError("AddSubNode: attempt to add a network to itself");
    SetModified(true);
    auto node = std::make_unique<TNetworkNode>();
    node->Id = GetNewId();
    node->OutSym = sub.Name();
    node->SubNetwork = &sub;
    sub.AddUser(this);
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

void TCustomNetwork::AddLink(TNetworkNode* from, TNetworkNode* to)
{
    if (!from || !to)
        RaiseRecognizerError("AddLinkEx: invalid node");
    SetModified(true);
    if (std::ranges::find(from->Successors, to) != from->Successors.end())
        return;
    from->Successors.push_back(to);
    to->Predecessors.push_back(from);
}

void TCustomNetwork::RemoveLink(TNetworkNode* from, TNetworkNode* to)
{
    if (!from || !to)
        return;
    SetModified(true);
    Unlink(from->Successors, to);
    Unlink(to->Predecessors, from);
}

void TCustomNetwork::DeleteNode(TNetworkNode* node)
{
    if (!node)
        return;
    SetModified(true);
    for (TNetworkNode* next : node->Successors)
        Unlink(next->Predecessors, node);
    for (TNetworkNode* previous : node->Predecessors)
        Unlink(previous->Successors, node);
    TCustomNetwork* sub = node->SubNetwork;
    std::erase_if(nodes_, [node](const auto& owned) { return owned.get() == node; });
    if (sub && std::ranges::none_of(nodes_, [sub](const auto& other) { return other->SubNetwork == sub; }))
        sub->RemoveUser(this);
}

TNetworkNode* TCustomNetwork::InsertGarbage(TNetworkNode* from, TNetworkNode* to)
{
    RemoveLink(from, to);
    TNetworkNode* garbage = AddSubNode(*context_.Garbage);
    AddLink(from, garbage);
    AddLink(garbage, to);
    return garbage;
}

void TCustomNetwork::RemoveGarbage(TNetworkNode*& node)
{
    if (!node || !node->SubNetwork || !node->SubNetwork->IsGarbage())
        return;
    if (!node->Predecessors.empty() && !node->Successors.empty())
        AddLink(node->Predecessors.front(), node->Successors.front());
    DeleteNode(node);
    node = nullptr;
}

void TCustomNetwork::DeleteLattice()
{
    if (!lattice_)
        return;
    if (context_.IsPassRunning && context_.IsPassRunning())
        RaiseRecognizerError("Cannot delete lattice object if recognizer is still active.");
    for (TCustomNetwork* user : users_)
        user->DeleteLattice();
    SetModified(true);
    const HapiLat lattice = std::exchange(lattice_, nullptr);
    HapiCheck(Hapi().hapiDeleteLatObject, lattice);
}

void TCustomNetwork::Clear()
{
    SetModified(true);
    for (const auto& node : nodes_)
        if (node->SubNetwork)
            node->SubNetwork->RemoveUser(this);
    nodes_.clear();
    nextId_ = 1;
    if (!destroying_)
        DeleteLattice();
}

BuildStatus TCustomNetwork::Update()
{
    const BuildStatus status = BuildLattice();
    if (status == BuildStatus::Rebuilt)
        CommitSubNetworks();
    return status;
}

void TCustomNetwork::CommitSubNetworks()
{
    for (const auto& node : nodes_)
        if (node->SubNetwork && node->SubNetwork->Modified())
            node->SubNetwork->CommitSubNetworks();
    modified_ = false;
}

// Network

TNetwork::TNetwork(TNetworkContext& context, QString name) : TCustomNetwork(context, std::move(name)) {}

void TNetwork::CreateStartEnd()
{
    if (!startNode_)
        startNode_ = AddNullNode();
    if (!endNode_)
        endNode_ = AddNullNode();
}

void TNetwork::Clear()
{
    TCustomNetwork::Clear();
    startNode_ = endNode_ = nullptr;
    expectedFirstWord_ = 0;
    if (!destroying_)
        CreateStartEnd();
}

void TNetwork::AddSentence(const QString& text, bool canEndEarly, bool firstWordSkippable)
{
    expectedFirstWord_ = 0;
    if (context_.Trace)
        context_.Trace(Format("TNetwork.AddSentence: %s", text));
    CreateStartEnd();
    std::vector<QString> tokens;
    const bool phrase = text.startsWith('\\');
    if (phrase) {
        QString rest = text.mid(1);
        rest.replace(QChar(0xA0), ' ');
        tokens.push_back(rest);
    } else {
        for (const TPlacedWord& word : WideSplitWordsWithPos(text)) {
            // A "^" belongs to the word before it, which then counts double.
            if (word.Text.startsWith('^') && !tokens.empty() && WideHasAlphaNum(tokens.back())) {
                tokens.back() += '^';
                if (word.Text.size() > 1)
                    tokens.push_back(word.Text.mid(1));
            } else {
                tokens.push_back(word.Text);
            }
        }
    }
    TNetworkNode* previous = SentenceStart();
    bool first = true;
    bool endsEarly = false;
    for (const QString& token : tokens) {
        TNetworkNode* node;
        if (phrase || WideHasAlphaNum(token)) {
            const QString word = phrase ? token : SpokenWord(token);
            node = AddWordNode(word, word);
            if (first && firstWordSkippable)
                node->Skippable = true;
            if (first && canEndEarly)
                endsEarly = true;
            first = false;
        } else {
            node = AddNullNode();
        }
        node->CanEnd = endsEarly;
        AddLink(previous, node);
        previous = node;
    }
    AddLink(previous, SentenceEnd());
    SetModified(true);
}

bool TNetwork::RefreshWordIds()
{
    bool changed = false;
    for (const auto& node : Nodes()) {
        if (node->SubNetwork || node->WordId == HapiNullWord)
            continue;
        const int id = context_.Dictionary->DictWordIdOf(node->Word);
        if (id != node->WordId) {
            node->WordId = id;
            changed = true;
        }
    }
    if (changed)
        SetModified(true);
    return changed;
}

BuildStatus TNetwork::CheckGraph()
{
    int starts = 0;
    int ends = 0;
    for (const auto& node : Nodes()) {
        starts += node->Predecessors.empty();
        ends += node->Successors.empty();
    }
    return starts > 1 || ends > 1 ? BuildStatus::BadEnds : BuildStatus::Rebuilt;
}

BuildStatus TNetwork::BuildLattice()
{
    RefreshWordIds();
    if (CheckGraph() == BuildStatus::BadEnds)
        return BuildStatus::BadEnds;
    bool subRebuilt = false;
    std::set<TCustomNetwork*> built;
    for (const auto& node : Nodes()) {
        if (!node->SubNetwork || !built.insert(node->SubNetwork).second)
            continue;
        const BuildStatus status = node->SubNetwork->Update();
        if (status == BuildStatus::Rebuilt)
            subRebuilt = true;
        else if (status != BuildStatus::UpToDate)
            return status;
    }
    if (!Modified() && lattice_)
        return subRebuilt ? BuildStatus::Rebuilt : BuildStatus::UpToDate;
    DeleteLattice();
    if (Nodes().empty())
        return BuildStatus::Empty;
    lattice_ = HapiCheck(Hapi().hapiCreateLatObject, context_.Dictionary->Handle(), ToHapiText(Name()).c_str());
    try {
        HapiCheck(Hapi().hapiLatModify, lattice_);
        for (const auto& node : Nodes()) {
            node->LatticeNode = node->SubNetwork
                                    ? HapiCall(Hapi().hapiLatAddSublatNode, lattice_, node->SubNetwork->Lattice())
                                    : HapiCall(Hapi().hapiLatAddNode, lattice_, node->WordId, 0);
            if (node->LatticeNode < 0 || (!node->SubNetwork && node->WordId <= 0)) {
                HapiCall(Hapi().hapiDeleteLatObject, std::exchange(lattice_, nullptr));
                return BuildStatus::NodeRefused;
            }
        }
        std::set<std::pair<int, int>> arcs;
        AddArcs(startNode_, arcs);
        HapiCheck(Hapi().hapiLatFinalise, lattice_, startNode_->LatticeNode, endNode_->LatticeNode);
    } catch (...) {
        if (lattice_)
            Hapi().hapiDeleteLatObject(std::exchange(lattice_, nullptr));
        throw;
    }
    return BuildStatus::Rebuilt;
}

void TNetwork::AddArcs(TNetworkNode* node, std::set<std::pair<int, int>>& arcs)
{
    for (TNetworkNode* next : node->Successors) {
        if (!arcs.emplace(node->LatticeNode, next->LatticeNode).second)
            continue;
        HapiCheck(Hapi().hapiLatAddArc, lattice_, node->LatticeNode, next->LatticeNode);
        if (node->CanEnd && node != endNode_ && arcs.emplace(node->LatticeNode, endNode_->LatticeNode).second) {
            const int arc = HapiCheck(Hapi().hapiLatAddArc, lattice_, node->LatticeNode, endNode_->LatticeNode);
            HapiCheck(Hapi().hapiLatArcScore, lattice_, arc, int32_t(HapiArcScoreLm), -1.0f);
        }
        if (node->Skippable && !node->Predecessors.empty()) {
            expectedFirstWord_ = node->WordId;
            TNetworkNode* before = node->Predecessors.front();
            if (arcs.emplace(before->LatticeNode, next->LatticeNode).second) {
                const int arc = HapiCheck(Hapi().hapiLatAddArc, lattice_, before->LatticeNode, next->LatticeNode);
                HapiCheck(Hapi().hapiLatArcScore, lattice_, arc, int32_t(HapiArcScoreLm), -9.0f);
            }
        }
        AddArcs(next, arcs);
    }
}

void TNetwork::PlaceGarbageBetween(TNetworkNode*& garbage, bool wanted, TNetworkNode* from, TNetworkNode* to)
{
    if (wanted && !garbage) {
        garbage = InsertGarbage(from, to);
    } else if (!wanted) {
        RemoveGarbage(garbage);
        AddLink(from, to);
    }
}

// Main network

TMainNetwork::TMainNetwork(TNetworkContext& context, QString name) : TNetwork(context, std::move(name))
{
    CreateStartEnd();
    PlaceGarbage();
}

void TMainNetwork::CreateStartEnd()
{
    if (!startNode_)
        startNode_ = AddWordNode("<s>", "<s>");
    if (!endNode_)
        endNode_ = AddWordNode("</s>", "</s>");
    if (!innerStart_)
        innerStart_ = AddNullNode();
    if (!innerEnd_)
        innerEnd_ = AddNullNode();
}

void TMainNetwork::Clear()
{
    garbageBefore_ = garbageAfter_ = innerStart_ = innerEnd_ = nullptr;
    TNetwork::Clear();
    if (!destroying_)
        PlaceGarbage();
}

void TMainNetwork::PlaceGarbage()
{
    CreateStartEnd();
    PlaceGarbageBetween(garbageBefore_, GarbageOptions & GarbageBeforeSentence, startNode_, innerStart_);
    PlaceGarbageBetween(garbageAfter_, GarbageOptions & GarbageAfterSentence, innerEnd_, endNode_);
}

BuildStatus TMainNetwork::Update()
{
    if (context_.Vocaro && context_.Vocaro->Enabled())
        context_.Vocaro->Update();
    PlaceGarbage();
    // Without content the network still holds the garbage and the commands.
    if (innerStart_->Successors.empty())
        AddLink(innerStart_, innerEnd_);
    const BuildStatus status = BuildLattice();
    if (status == BuildStatus::Rebuilt) {
        BuildContentNet();
        CommitSubNetworks();
        BuildRecognitionNet();
        if (context_.Trace)
            context_.Trace("## RebuildNetwork ##");
    }
    return status;
}

void TMainNetwork::CommitSubNetworks()
{
    TNetwork::CommitSubNetworks();
    TVocaro* vocaro = context_.Vocaro;
    if (!vocaro || !vocaro->Enabled() || !vocaro->Lattice() || !lattice_)
        return;
    const int phones = ShortestContentPhones();
    HapiCheck(Hapi().hapiLatModify, lattice_);
    const int node = HapiCheck(Hapi().hapiLatAddSublatNode, lattice_, vocaro->Lattice());
    HapiCheck(Hapi().hapiLatAddArc, lattice_, startNode_->LatticeNode, node);
    const int leave = HapiCheck(Hapi().hapiLatAddArc, lattice_, node, endNode_->LatticeNode);
    if (phones > TVocaro::CommandPathFreePhones)
        HapiCheck(Hapi().hapiLatArcScore, lattice_, leave, int32_t(HapiArcScoreLm),
                  float(phones - TVocaro::CommandPathFreePhones) * TVocaro::CommandPathPhoneScore);
    HapiCheck(Hapi().hapiLatFinalise, lattice_, startNode_->LatticeNode, endNode_->LatticeNode);
}

// The fewest phones that say the content through, each word by its first pronunciation; 0 without content.
int TMainNetwork::ShortestContentPhones() const
{
    std::map<const TNetworkNode*, int> fewest;
    const std::function<int(const TNetworkNode*)> from = [&](const TNetworkNode* node) {
        if (node == innerEnd_)
            return 0;
        if (const auto known = fewest.find(node); known != fewest.end())
            return known->second;
        int own = 0;
        if (!node->SubNetwork && !node->IsNull() && node->WordId > 0)
            own = std::max(0, int(HapiCall(Hapi().hapiDictWordPron, context_.Dictionary->Handle(),
                                           int32_t(node->WordId), int32_t(1), static_cast<uint8_t*>(nullptr))));
        int rest = -1;
        for (const TNetworkNode* next : node->Successors)
            if (const int way = from(next); way >= 0 && (rest < 0 || way < rest))
                rest = way;
        return fewest[node] = rest < 0 ? -1 : own + rest;
    };
    return innerStart_ ? std::max(0, from(innerStart_)) : 0;
}

void TMainNetwork::BuildRecognitionNet()
{
    const HapiNet net = HapiCheck(Hapi().hapiBuildNetObject, int32_t(HapiObjectKind), context_.HmmSet,
                                  context_.Dictionary->Handle(), lattice_);
    if (context_.Net)
        HapiCheck(Hapi().hapiDeleteNetObject, context_.Net);
    context_.Net = net;
}

// Before the commands are spliced in.
void TMainNetwork::BuildContentNet()
{
    HapiNet net = nullptr;
    if (context_.Vocaro && context_.Vocaro->Enabled() && lattice_ && ShortestContentPhones() > 0)
        net = HapiCheck(Hapi().hapiBuildNetObject, int32_t(HapiObjectKind), context_.HmmSet,
                        context_.Dictionary->Handle(), lattice_);
    if (context_.ContentNet)
        HapiCheck(Hapi().hapiDeleteNetObject, context_.ContentNet);
    context_.ContentNet = net;
}

// Garbage model

TGarbageModel::TGarbageModel(TNetworkContext& context) : TCustomNetwork(context, "Garbage")
{
    TRecDictionary& dictionary = *context.Dictionary;
    const HapiDict dict = dictionary.Handle();
    HapiCheck(Hapi().hapiDictModify, dict);
    try {
        for (const QString& phone : dictionary.AllPhoneNames()) {
            if (phone.startsWith("sp") || phone.isEmpty())
                continue;
            const uint8_t phones[] = {uint8_t(HapiCall(Hapi().hapiDictPhoneId, dict, ToHapiText(phone).c_str())), 0};
            if (phones[0] > 0)
                HapiCheck(Hapi().hapiDictAddItem, dict, "#GB", phones, "<gb>");
        }
    } catch (...) {
        HapiCall(Hapi().hapiDictFinalise, dict);
        throw;
    }
    HapiCheck(Hapi().hapiDictFinalise, dict);
    garbageWord_ = dictionary.DictWordIdOf("#GB");
    lattice_ = HapiCheck(Hapi().hapiCreateLatObject, dict, "Garbage");
    HapiCheck(Hapi().hapiLatModify, lattice_);
    const int a = HapiCheck(Hapi().hapiLatAddNode, lattice_, int32_t(HapiNullWord), 0);
    const int b = HapiCheck(Hapi().hapiLatAddNode, lattice_, int32_t(HapiNullWord), 0);
    const int c = HapiCheck(Hapi().hapiLatAddNode, lattice_, int32_t(HapiNullWord), 0);
    const int g = HapiCheck(Hapi().hapiLatAddNode, lattice_, garbageWord_, 0);
    const int e = HapiCheck(Hapi().hapiLatAddNode, lattice_, int32_t(HapiNullWord), 0);
    HapiCheck(Hapi().hapiLatAddArc, lattice_, a, b);
    HapiCheck(Hapi().hapiLatAddArc, lattice_, b, c);
    const int toGarbage = HapiCheck(Hapi().hapiLatAddArc, lattice_, c, g);
    HapiCheck(Hapi().hapiLatArcScore, lattice_, toGarbage, int32_t(HapiArcScoreLm), -1.0f);
    HapiCheck(Hapi().hapiLatAddArc, lattice_, g, b);
    HapiCheck(Hapi().hapiLatAddArc, lattice_, c, e);
    HapiCheck(Hapi().hapiLatFinalise, lattice_, 0, 0);
    SetModified(false);
}
