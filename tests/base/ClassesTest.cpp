#include "base/Lists.h"
#include "base/VekClasses.h"
#include "platform/core/ScopeExit.h"
#include "support/common/Printers.h"

#include <gmock/gmock.h>

#include <climits>
#include <thread>

using testing::ElementsAre;
using testing::ThrowsMessage;

TEST(SortedList, EqualItemsFollowThePolicyOneByOneAndInBulk)
{
    const auto fill = [](TSortedList<QString, TLessText>& list, bool inBulk) {
        list.Add("ab");
        const std::vector<QString> more = {"c", "Ab", "AB", "a"};
        if (inBulk)
            list.AddList(more);
        else
            std::ranges::for_each(more, [&](const QString& item) { list.Add(item); });
    };
    for (const bool inBulk : {false, true}) {
        TSortedList<QString, TLessText> ignoring(dupIgnore), accepting(dupAccept), refusing(dupError);
        fill(ignoring, inBulk);
        EXPECT_THAT(ignoring.Items(), ElementsAre("a", "ab", "c"));
        fill(accepting, inBulk);
        EXPECT_THAT(accepting.Items(), ElementsAre("a", "AB", "Ab", "ab", "c"));
        EXPECT_THAT([&] { fill(refusing, inBulk); }, ThrowsMessage<EListError>("Duplicate Entry"));
        EXPECT_THAT(refusing.Items(), ElementsAre("ab", "c")) << "in bulk: " << inBulk;
    }
}

TEST(SortedList, FindStopsAtTheFirstEqualItemItMeetsUnlessEqualsAreAccepted)
{
    TSortedList<int> list(dupAccept);
    for (const int item : {1, 2, 2, 2, 3})
        list.Add(item);
    const struct
    {
        TDuplicates duplicates;
        int item;
        bool found;
        int index;
    } cases[] = {
        {dupAccept, 2, true, 1}, {dupIgnore, 2, true, 2},  {dupError, 2, true, 2},
        {dupIgnore, 3, true, 4}, {dupAccept, 0, false, 0}, {dupIgnore, 4, false, 5},
    };
    for (const auto& [duplicates, item, found, index] : cases) {
        list.Duplicates = duplicates;
        int foundAt = -1;
        EXPECT_EQ(list.Find(item, foundAt), found) << item;
        EXPECT_EQ(foundAt, index) << item << " under " << duplicates;
    }
    list.Duplicates = dupIgnore;
    EXPECT_EQ(list.Add(2), 2);
    EXPECT_EQ(list.Count(), 5);
}

TEST(SortedIDList, OrdersFarApartIDsAndKeepsThoseBeforeABadItem)
{
    TSortedIDList ids;
    ids.SetCommaText("5, 2147483647,\"3\" -2147483648,5");
    EXPECT_THAT(ids.Items(), ElementsAre(INT_MIN, 3, 5, INT_MAX));
    EXPECT_EQ(ids.Add(5), 2);
    EXPECT_THROW(ids.Delete(4), EListError);
    EXPECT_THROW(ids.SetCommaText("2,1,,3"), EConvertError);
    EXPECT_EQ(ids.GetCommaText(), "1,2");
    EXPECT_THROW(ids.SetCommaText("4,3,"), EConvertError);
    EXPECT_EQ(ids.GetCommaText(), "3,4");
}

TEST(SortedPointerIDList, SetsReplacesAndRemovesValuesByID)
{
    TSortedPointerIDList<int> values;
    EXPECT_EQ(values.SetValue(5, 50), 0);
    EXPECT_EQ(values.SetValue(1, 10), 0);
    EXPECT_EQ(values.SetValue(5, 55), 1);
    EXPECT_EQ(values.Count(), 2);
    EXPECT_EQ(values.GetValue(5), 55);
    EXPECT_EQ(values.GetValue(7), 0);
    values.RemoveID(7);
    values.RemoveID(1);
    ASSERT_EQ(values.Count(), 1);
    EXPECT_EQ(values[0].ID, 5);
    EXPECT_EQ(values.SetValue(INT_MIN, 1), 0);
    EXPECT_EQ(values.SetValue(INT_MAX, 2), 2);
    EXPECT_THAT([&] { values.Add({5, 0}); }, ThrowsMessage<EListError>("Duplicate Entry"));
    EXPECT_EQ(values.GetValue(5), 55);
}

TEST(SortedThreadList, IndexOperationsLeaveTheOrderToTheCallerAndReleaseTheLock)
{
    TSortedThreadList<int> list;
    list.Add(1);
    list.Add(2);
    list.Insert(2, 0);
    list.Exchange(0, 2);
    EXPECT_THROW(list.Insert(4, 9), EListError);
    EXPECT_THROW(list.Exchange(0, 3), EListError);
    EXPECT_THROW(list.Add(2), EListError);
    std::jthread([&] { list.Insert(0, 7); }).join();
    EXPECT_THAT(list.LockList()->Items(), ElementsAre(7, 0, 2, 1));
    EXPECT_EQ(list.IndexOf(1), 3);
    EXPECT_EQ(list.IndexOf(5), -1);
}

TEST(SortedThreadList, OnCompareMayChangeTheOrder)
{
    TSortedThreadList<int> list;
    list.OnCompare = [](int, int, int& result) { result = -result; };
    for (const int item : {3, INT_MIN, 2, INT_MAX})
        list.Add(item);
    EXPECT_THAT(list.LockList()->Items(), ElementsAre(INT_MAX, 3, 2, INT_MIN));
    int index = -1;
    EXPECT_TRUE(list.Find(2, index));
    EXPECT_EQ(index, 2);
    EXPECT_THROW(list.Add(3), EListError);
}

TEST(SortedThreadList, ThreadsFillOneList)
{
    TSortedThreadList<int> list(dupIgnore);
    const auto fill = [&] {
        for (int i = 0; i < 2000; ++i)
            list.Add(i);
    };
    {
        const std::jthread other(fill);
        fill();
    }
    const auto locked = list.LockList();
    EXPECT_EQ(locked->Count(), 2000);
    EXPECT_EQ(list.IndexOf(1999), 1999);
}

TEST(ThreadWideStringList, KeepsTheOrderOfAddingUntilSorted)
{
    TThreadWideStringList words;
    for (const char* word : {"b", "a", "B"})
        words.Add(word);
    EXPECT_THAT(words.LockList()->Items(), ElementsAre("b", "a", "B"));
    EXPECT_EQ(words.IndexOf("A"), 1);
    EXPECT_EQ(words.IndexOf("c"), -1);
    words.SetDuplicates(dupIgnore);
    words.SetSorted(true);
    EXPECT_THAT(words.LockList()->Items(), ElementsAre("a", "b", "B"));
    words.Add("A");
    words.Add("c");
    EXPECT_THAT(words.LockList()->Items(), ElementsAre("a", "b", "B", "c"));
    int index = -1;
    EXPECT_TRUE(words.Find("C", index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(words.IndexOf("C"), 3);
    words.SetDuplicates(dupError);
    EXPECT_THAT([&] { words.Add("C"); }, ThrowsMessage<EListError>("Duplicate Entry"));
}

TEST(MultiLangText, LoadsThroughTheHookAndMarksMissingLanguages)
{
    TMultiLangText::SetLoader([](TMultiLangText& target, int textID, bool) {
        target.AddStrings({"Text", QString::number(textID), ""}, LANG_GERMAN);
        target.AddStrings({"hidden"}, LANG_GERMAN);
    });
    const TScopeExit removeLoader([] { TMultiLangText::SetLoader({}); });
    TMultiLangText text;
    text.LoadText(7);
    EXPECT_EQ(text.GetText(LANG_GERMAN), "Text\r\n7");
    EXPECT_EQ(text.GetText(LANG_THAI), "«empty|Thai»");
    text.LoadText(0);
    EXPECT_EQ(text.Count(), 0);
}

TEST(CategoryResults, AverageIsOverTheChosenCategories)
{
    TCategoryFolderResultWrapper results;
    EXPECT_EQ(results.GetAverage(AllSkillCategories), -1);
    results.SetCategory(TSkillCategory::Grammar, {7, 2});
    results.SetCategory(TSkillCategory::None, {3, 3});
    EXPECT_EQ(results.GetAverage(AllSkillCategories), 2);
    EXPECT_EQ(results.GetAverage(ToSkillBit(TSkillCategory::Grammar)), 3);
    EXPECT_THAT([&] { results.GetCategory(TSkillCategory(8)); }, ThrowsMessage<Exception>("Category out of bounds!"));
}

TEST(CommentList, ATakenCommentIsGoneButItsKeyStays)
{
    TCommentList comments;
    comments.SetComments("Good", "Bravo");
    comments.SetComments("GOOD", "");
    EXPECT_EQ(comments.TakeRandomComment("good", false), "Bravo");
    EXPECT_EQ(comments.TakeRandomComment("good", true), "Bravo");
    EXPECT_EQ(comments.TakeRandomComment("good", true), "");
    EXPECT_TRUE(comments.HasKey("good"));

    comments.SetComments("Bad", "Oh\r\nNo");
    comments.SetComments("BAD", "Again\n");
    EXPECT_EQ(comments.TakeRandomComment("bad", true), "Again");
    EXPECT_EQ(comments.TakeRandomComment("bad", true), "");
}

TEST(HelpTipList, OnlyAStrictListRefusesUnknownTopics)
{
    EXPECT_EQ(THelpTipList(true).GetTip("tsphowto").File, "SagiPlan.swf");
    EXPECT_EQ(THelpTipList().GetTip("X").HelpContext, 0);
    EXPECT_THAT([] { THelpTipList(true).GetTip("X"); }, ThrowsMessage<Exception>("Unknown index X!"));
}

TEST(StringCycle, RepeatsEachLineAndStartsOver)
{
    TStringCycle cycle;
    cycle.RepeatCount = 2;
    cycle.SetText("1\n2\nx\n3");
    cycle.RemoveStrings("x\ny");
    QString served;
    for (int i = 0; i < 8; ++i)
        served += cycle.Next();
    EXPECT_EQ(served, "11223311");

    // New lines start from the first, but the count of the line being served goes on.
    EXPECT_EQ(cycle.Next(), "2");
    cycle.SetText("a\nb");
    EXPECT_EQ(cycle.Next(), "a");
    EXPECT_EQ(cycle.Next(), "b");
    cycle.RemoveStrings("B\nb");
    EXPECT_EQ(cycle.Next(), "");
}

TEST(PosList, RightAndBottomEdgesAreOutside)
{
    TPosList<TPosition> places;
    places.assign({{0, 0, 10, 10}, {10, 0, 10, 10}});
    EXPECT_EQ(places.IndexOfPoint(10, 9), 1);
    EXPECT_FALSE(places.ContainsPoint(5, 10));
}
