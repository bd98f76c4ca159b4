#include "hapi/Lattice.h"

#include "hapi/Dictionary.h"
#include "hapi/Status.h"

namespace hapi {

void Lattice::Modify()
{
    modifying_ = true;
    finalised_ = false;
}

void Lattice::CheckModifying() const
{
    if (!modifying_)
        Fail("The lattice \"" + name_ + "\" is not being modified");
}

int Lattice::AddNode(int word)
{
    CheckModifying();
    if (word < 1 || word > dictionary_->WordCount())
        Fail("The lattice \"" + name_ + "\" cannot hold the unknown word " + std::to_string(word));
    nodes_.push_back({word, nullptr, {}, {}});
    return int(nodes_.size());
}

int Lattice::AddSublatNode(std::shared_ptr<const Lattice> sub)
{
    CheckModifying();
    if (sub->Contains(*this))
        Fail("The lattice \"" + name_ + "\" cannot hold itself");
    if (!sub->finalised_)
        Fail("The lattice \"" + sub->name_ + "\" is not finalised");
    if (sub->dictionary_ != dictionary_)
        Fail("The lattice \"" + sub->name_ + "\" belongs to another dictionary");
    nodes_.push_back({0, std::move(sub), {}, {}});
    return int(nodes_.size());
}

int Lattice::AddArc(int from, int to)
{
    CheckModifying();
    NodeAt(from);
    NodeAt(to);
    arcs_.push_back({from, to, 0});
    const int arc = int(arcs_.size());
    nodes_[size_t(from - 1)].following.push_back(arc);
    nodes_[size_t(to - 1)].preceding.push_back(arc);
    return arc;
}

void Lattice::SetArcScore(int arc, float score)
{
    CheckModifying();
    ArcAt(arc);
    arcs_[size_t(arc - 1)].score = score;
}

int Lattice::FindEnd(bool start) const
{
    int found = 0;
    for (int node = 1; node <= NodeCount(); ++node)
        if ((start ? NodeAt(node).preceding : NodeAt(node).following).empty()) {
            if (found != 0)
                Fail("The lattice \"" + name_ + "\" has more than one " + (start ? "start" : "end"));
            found = node;
        }
    if (found == 0)
        Fail("The lattice \"" + name_ + "\" has no " + std::string(start ? "start" : "end"));
    return found;
}

void Lattice::Finalise(int start, int end)
{
    CheckModifying();
    if (nodes_.empty())
        Fail("The lattice \"" + name_ + "\" is empty");
    start = start == 0 ? FindEnd(true) : start;
    end = end == 0 ? FindEnd(false) : end;
    NodeAt(start);
    NodeAt(end);
    for (const Node& node : nodes_)
        if (node.sub && !node.sub->finalised_)
            Fail("The lattice \"" + node.sub->name_ + "\" inside \"" + name_ + "\" is not finalised");
    start_ = start;
    end_ = end;
    modifying_ = false;
    finalised_ = true;
}

const Lattice::Node& Lattice::NodeAt(int node) const
{
    if (node < 1 || node > NodeCount())
        Fail("The lattice \"" + name_ + "\" has no node " + std::to_string(node));
    return nodes_[size_t(node - 1)];
}

const Lattice::Arc& Lattice::ArcAt(int arc) const
{
    if (arc < 1 || arc > ArcCount())
        Fail("The lattice \"" + name_ + "\" has no arc " + std::to_string(arc));
    return arcs_[size_t(arc - 1)];
}

bool Lattice::Contains(const Lattice& other) const
{
    if (this == &other)
        return true;
    for (const Node& node : nodes_)
        if (node.sub && node.sub->Contains(other))
            return true;
    return false;
}

} // namespace hapi
