// The order of word folders, and how many words they may take.
#include "PlanFixture.h"

#include "plan/model/NodeFactory.h"

using testing::ElementsAreArray;

namespace {

class WordOrder : public Plan
{
protected:
    WordOrder() { Build(WordFolders()); }

    struct TWord
    {
        QString caption;
        int pronunciation = NoResult;
    };
    static constexpr int NoResult = -1;

    // Fills the learner's words with the words in this order, and sorts them.
    std::vector<QString> Sorted(const std::vector<TWord>& words, const QString& descriptor)
    {
        TPlanNode& folder = Node(51);
        plan.DeleteChildren(folder);
        int id = 800100;
        for (const auto& [caption, pronunciation] : words) {
            TPlanNode& word = plan.AddChild(folder, MakeWord(id++, caption, false));
            if (pronunciation != NoResult) {
                word.Proxy.PronunciationResultSum = pronunciation;
                word.Proxy.PronunciationResultCount = 1;
                word.Proxy.PronunciationAvailableCount = 1;
            }
        }
        folder.Proxy.SortDescriptor = descriptor;
        plan.ApplySortDescriptor(folder);
        std::vector<QString> captions;
        for (const TPlanNode* child : folder.Children())
            captions.push_back(child->Proxy.CaptionText);
        return captions;
    }
};

} // namespace

TEST_F(WordOrder, SortsByTheDescriptorsColumnsInTurn)
{
    const struct
    {
        std::vector<TWord> words;
        QString descriptor;
        std::vector<QString> order;
    } cases[] = {
        // Accents after their letter, before the next; case and sentence marks do not count.
        {{{"Zebra"}, {"Äpfel"}, {"Apfel"}, {"ab"}}, "0A", {"ab", "Apfel", "Äpfel", "Zebra"}},
        {{{"Zebra"}, {"Äpfel"}, {"Apfel"}, {"ab"}}, "0D", {"Zebra", "Äpfel", "Apfel", "ab"}},
        {{{"b!"}, {"A."}, {"c?"}, {"a.b?"}}, "0A", {"A.", "a.b?", "b!", "c?"}},
        // An article is part of the caption.
        {{{"die Katze"}, {"der Hund"}, {"das Auto"}}, "0A", {"das Auto", "der Hund", "die Katze"}},
        // Words without a result come last either way; equal results fall to the caption.
        {{{"c"}, {"x", 20}, {"b", 80}, {"a", 80}}, "2D0A", {"a", "b", "x", "c"}},
        {{{"c"}, {"x", 20}, {"b", 80}, {"a", 80}}, "2A0D", {"x", "b", "a", "c"}},
        // A column past the date is no column; a folder that is never sorted keeps its order.
        {{{"b"}, {"a"}}, "5A0A", {"a", "b"}},
        {{{"b"}, {"a"}}, "*", {"b", "a"}},
    };
    for (const auto& [words, descriptor, order] : cases) {
        SCOPED_TRACE(descriptor.toStdString());
        EXPECT_THAT(Sorted(words, descriptor), ElementsAreArray(order));
    }
}

TEST_F(WordOrder, PutsWordFoldersFirstAndKeepsEqualCaptions)
{
    TPlanNode& folder = Node(51);
    plan.AddChild(folder, MakeWord(800100, "aa", false));
    plan.AddChild(folder, MakeWord(800101, "Hund!", false));
    TPlanNode& review = plan.AddChild(folder, MakeFolder(inWordFolder, {}, false));
    review.Proxy.Name = "zz";
    plan.AddChild(folder, MakeWord(800102, "hund", false));
    for (const QString descriptor : {"0A", "0D"}) {
        folder.Proxy.SortDescriptor = descriptor;
        plan.ApplySortDescriptor(folder);
        EXPECT_EQ(folder.FirstChild(), &review);
        EXPECT_EQ(folder.ChildCount(), 4);
    }
    EXPECT_EQ(CompareWordCaptions("Hund!", "hund", Qt::CaseInsensitive), 0);
    EXPECT_NE(CompareWordCaptions("Hund!", "hund", Qt::CaseSensitive), 0);
}

// The global dictionary's limit holds for every section, the learner's words included.
TEST_F(WordOrder, NoWordIsAddedOnceTheGlobalDictionaryIsFull)
{
    const int known = plan.GlobalDictionary()->ChildCount();
    ASSERT_GT(known, 0);
    Settings().MaxWordNodes = known;
    EXPECT_FALSE(plan.AddWordToSection(FirstWord, Node(51)));
    EXPECT_EQ(Node(51).ChildCount(), 0);
    Settings().MaxWordNodes = known + 1;
    EXPECT_TRUE(plan.AddWordToSection(FirstWord, Node(51)));
    EXPECT_FALSE(plan.AddWordToSection(FirstWord, Node(51)));
    EXPECT_EQ(Node(51).ChildCount(), 1);
    Settings().MaxWordNodes = 0;
}
