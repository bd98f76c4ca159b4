#include "plan/window/PropertyTree.h"

#include "support/common/Replacements.h"

#include <gmock/gmock.h>

namespace {

// Each row of the array "List" has one child row an element.
class PropertyTreeFixture : public testing::Test
{
protected:
    PropertyTreeFixture()
    {
        TypeDefinitions().SetDefinitions("TBytes = array [3] of Byte;");
        trustee.SetDefinitions("List: TBytes; Size: Byte;");
        std::cerr << "props " << trustee.Properties().size() << " " << (trustee.FindNode("List") != nullptr)
                  << (trustee.FindNode("Size") != nullptr) << "\n";
        if (!boxes.Texts.isEmpty())
            ADD_FAILURE() << boxes.Texts.join("\n").toStdString();
        tree.Trustees = {&trustee};
        tree.OnInitRow = [this](QTreeWidgetItem& row) { row.setText(1, QString::number(++initialised)); };
        tree.OnCreateChildren = [this](QTreeWidgetItem& row) {
            if (&row == list)
                for (int i = 0; i < 3; ++i)
                    new QTreeWidgetItem(&row, {QString::number(i)});
        };
        list = new QTreeWidgetItem(&tree, {"List"});
        size = new QTreeWidgetItem(&tree, {"Size"});
        tree.SetRowEditor(*list, std::make_unique<TStringProperty>(
                                     &tree, std::vector{TEditedProperty{&trustee, &trustee.Properties().at("List")}}));
        tree.SetRowEditor(*size, std::make_unique<TIntegerProperty>(
                                     &tree, std::vector{TEditedProperty{&trustee, trustee.FindNode("Size")}}));
        list->setExpanded(true);
    }

    TMessageBoxLog boxes;
    TPropertyTrustee trustee;
    TPropertyTree tree;
    QTreeWidgetItem* list = nullptr;
    QTreeWidgetItem* size = nullptr;
    int initialised = 0;
};

TEST_F(PropertyTreeFixture, FindsTheEditorOfARowAndTellsItsOwner)
{
    EXPECT_EQ(GetPropertyNodeData(tree, nullptr), nullptr);
    EXPECT_EQ(GetPropertyNodeData(tree, tree.invisibleRootItem()), nullptr);
    EXPECT_TRUE(MatchNodeEditor(tree, *size, tree.RowEditor(size)));
    EXPECT_FALSE(MatchNodeEditor(tree, *list, tree.RowEditor(size)));

    QStringList told;
    tree.OnText = [&](const QString& text) { told << text; };
    tree.RowEditor(size)->SetValue("9");
    EXPECT_EQ(told, QStringList{"Size"});
    EXPECT_EQ(trustee.GetValue("Size").AsInteger(), 9);
}

TEST_F(PropertyTreeFixture, RefreshingAfterAnArrayEditorMakesItsRowsAnew)
{
    QTreeWidgetItem* old = list->child(1);
    tree.setCurrentItem(old);
    tree.IsShiftDown = [] { return true; };
    tree.RefreshPropertyTree(tree.RowEditor(list));
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_TRUE(list->isExpanded());
    EXPECT_EQ(tree.currentItem(), list->child(1));

    // Other editors leave the rows, and none reinitialises the top rows alone.
    const int before = initialised;
    tree.RefreshPropertyTree(tree.RowEditor(size));
    EXPECT_EQ(initialised, before);
    tree.RefreshPropertyTree(nullptr);
    EXPECT_EQ(initialised, before + 2);
}

} // namespace
