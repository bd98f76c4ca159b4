// The input is UTF-8: a course text, optionally followed by a form feed and a node's first result range, and by
// another form feed and its extro property. The helpers that reduce a text may only make it shorter.
#include "base/VekClasses.h"
#include "coursedata/course/TextExpansion.h"
#include "coursedata/course/TextMarkup.h"
#include "coursedata/course/WordVariants.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Failures that the helpers raise for texts they cannot read are fine.
template <class Action>
void Try(Action action)
{
    try {
        action();
    } catch (const Exception&) {
    }
}

class TNode final : public IResultNode
{
public:
    TNode(std::string range, std::string extro) : range_(std::move(range)), extro_(std::move(extro))
    {
        results_.SetCategory(TSkillCategory::Grammar, {60, 1, 0});
        results_.AddResult(9, 42);
    }

    std::string GetResultRange(int number) const override { return number == 1 ? range_ : std::string(); }
    std::string GetExtroProp(int number) const override { return number == 1 ? extro_ : std::string(); }
    const TCategoryFolderResultWrapper* GetCategoryResults() const override { return &results_; }

private:
    std::string range_, extro_;
    TCategoryFolderResultWrapper results_;
};

void Reduce(const QString& text)
{
    Try([&] { Require(ParseAlternatives(text).size() <= text.size()); });
    QString plain = text;
    StripMarkupInPlace(plain);
    Require(plain.size() <= text.size() && !plain.contains(u"  ") && !plain.startsWith(u' ') && !plain.endsWith(u' '));
    bool tildeFollows = false;
    Require(StripTildeArguments(text, tildeFollows).size() <= text.size());
    for (const bool markersOnly : {false, true})
        Require(StripBracketTags(text, markersOnly).size() <= text.size());
    Require(StripDoubleParenComments(text).size() <= text.size());
    for (const std::string& group : CollectTildeGroups(WideToAnsi(text)))
        Require(!group.empty() && std::ssize(group) <= text.size());
}

void Expand(const QString& text, const TNode& node)
{
    Try([&] { ExpandResultRanges(text, &node); });
    Try([&] { ExpandResultRanges(text, nullptr); });
    ExpandExtroProps(text, node);
    Try([&] { GetDelimitedInt(text, 1); });
    Require(GetBarPairPart(text, GetDaggerMark(text)).size() <= text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList parts = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\f');
    const QString& text = parts[0];
    const TNode node(WideToAnsi(parts.value(1)), WideToAnsi(parts.value(2)));
    Reduce(text);
    Expand(text, node);
    QString variant;
    int tried = 0;
    SearchWordVariants(
        text, variant, [&](const QString&) { return ++tried > 12; }, false);
    Require(tried <= 12);
    return 0;
}
