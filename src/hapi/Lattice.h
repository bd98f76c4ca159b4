// A word lattice: nodes that hold a word or another lattice, and arcs with scores. It is changed only between
// Modify and Finalise, which fixes its start and end.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hapi {

class Dictionary;

class Lattice
{
public:
    struct Node
    {
        int word = 0;
        std::shared_ptr<const Lattice> sub;
        std::vector<int> following, preceding; // arc numbers
    };
    struct Arc
    {
        int from = 0, to = 0;
        float score = 0;
    };

    Lattice(std::shared_ptr<const Dictionary> dictionary, std::string name)
        : dictionary_(std::move(dictionary)), name_(std::move(name))
    {}

    void Modify();
    int AddNode(int word);
    int AddSublatNode(std::shared_ptr<const Lattice> sub);
    int AddArc(int from, int to);
    void SetArcScore(int arc, float score);
    void Finalise(int start, int end);

    bool Finalised() const { return finalised_; }
    const Dictionary& Words() const { return *dictionary_; }
    const std::string& Name() const { return name_; }
    int NodeCount() const { return int(nodes_.size()); }
    int ArcCount() const { return int(arcs_.size()); }
    const Node& NodeAt(int node) const;
    const Arc& ArcAt(int arc) const;
    int Start() const { return start_; }
    int End() const { return end_; }
    bool Contains(const Lattice& other) const; // other is this one or lies inside it

private:
    void CheckModifying() const;
    int FindEnd(bool start) const;

    std::shared_ptr<const Dictionary> dictionary_;
    std::string name_;
    bool modifying_ = false, finalised_ = false;
    std::vector<Node> nodes_;
    std::vector<Arc> arcs_;
    int start_ = 0, end_ = 0;
};

} // namespace hapi
