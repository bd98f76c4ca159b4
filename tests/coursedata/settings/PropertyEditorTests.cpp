#include "coursedata/settings/PropertyEditors.h"

#include "platform/core/Color.h"
#include "support/common/Replacements.h"
#include "support/common/WaitFor.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gmock/gmock.h>

#include <optional>

using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

class Inspector : public IPropertyInspector
{
public:
    void NotifyPropertyTree(const QString& text) override { Notified << text; }
    void RefreshPropertyTree(TPropertyEditor* editor) override { Refreshed.push_back(editor); }

    QStringList Notified;
    std::vector<TPropertyEditor*> Refreshed;
};

class PropertyEditor : public testing::Test
{
protected:
    PropertyEditor()
    {
        trustee.SetDefinitions("B: Byte = 7; L: Longword; C: TColor = clRed; K: TCursor; S: TShortcut;"
                               "T: WideString; SL: TStringList; V: TVideoList; IL: TIntegerList;"
                               "LL: TLanguageList; P: TPercentage; D: TDate; Tm: TTime; DT: TDateTime; X: Blob;");
    }

    // The editor that the registry gives for the property.
    std::unique_ptr<TPropertyEditor> Editor(const QString& name)
    {
        TPropertyInfo* node = trustee.FindNode(name);
        std::unique_ptr<TPropertyEditor> editor = TypeDefinitions().PropertyEditors().Create(
            *node->Type, PropertyTrusteeClass, name, &inspector, {{&trustee, node}});
        if (editor)
            return editor;
        const std::vector<TEditedProperty> entries{{&trustee, node}};
        if (node->Type->Kind == TypeKind::WideString)
            return std::make_unique<TStringProperty>(&inspector, entries);
        return std::make_unique<TIntegerProperty>(&inspector, entries);
    }

    TVariant Value(const QString& name) { return trustee.GetValue(name); }

    TMessageBoxLog boxes;
    Inspector inspector;
    TPropertyTrustee trustee;
};

TEST_F(PropertyEditor, RegistersAnEditorForEachSpecialType)
{
    EXPECT_EQ(TypeDefinitions().PropertyEditors().Count(), 12);
    const struct
    {
        QString property;
        int attributes;
    } cases[] = {{"C", 141}, {"K", 169}, {"S", 137}, {"D", 136}, {"Tm", 136}, {"DT", 136}, {"X", 72}, {"T", 136}};
    for (const auto& [property, attributes] : cases)
        EXPECT_EQ(Editor(property)->GetAttributes(), attributes) << property.toStdString();
    EXPECT_NE(dynamic_cast<TColorProperty*>(Editor("C").get()), nullptr);
    EXPECT_NE(dynamic_cast<TLanguageListProperty*>(Editor("LL").get()), nullptr);
    EXPECT_THAT([] { TPropertyEditorRegistry().Register(nullptr, {}, {}, {}); },
                ThrowsMessage<EPropertyError>(HasSubstr("unknown type")));
}

TEST_F(PropertyEditor, KeepsIntegersInTheirRange)
{
    TIntegerProperty byte(&inspector, {{&trustee, trustee.FindNode("B")}});
    EXPECT_EQ(byte.GetValue(), "7");
    EXPECT_THAT([&] { byte.SetValue("256"); }, ThrowsMessage<EPropertyError>(HasSubstr("between 0 and 255")));
    EXPECT_THROW(byte.SetValue("abc"), EConvertError);
    EXPECT_EQ(Value("B").AsInteger(), 7);
    byte.SetValue("255");
    EXPECT_EQ(Value("B").AsInteger(), 255);
    EXPECT_EQ(inspector.Notified, QStringList{"B"});
    ASSERT_EQ(inspector.Refreshed.size(), 1u);
    byte.SetValue("");
    EXPECT_TRUE(Value("B").IsEmpty());
    EXPECT_EQ(byte.GetVisualValue(), "«unassigned»");

    TIntegerProperty longword(&inspector, {{&trustee, trustee.FindNode("L")}});
    longword.SetValue("4294967295");
    EXPECT_EQ(longword.GetValue(), "4294967295");
}

TEST_F(PropertyEditor, NamesColoursCursorsAndShortcuts)
{
    const auto colour = Editor("C");
    EXPECT_EQ(colour->GetValue(), "clRed");
    colour->SetValue("clBlue");
    EXPECT_EQ(Value("C").AsInteger(), int(clBlue));
    colour->SetValue("$00123456");
    EXPECT_EQ(colour->GetValue(), "$00123456");
    QStringList names;
    colour->GetValues(names);
    EXPECT_TRUE(names.contains("clYellow"));

    const auto cursor = Editor("K");
    cursor->SetValue("crHandPoint");
    EXPECT_EQ(Value("K").AsInteger(), -21);
    EXPECT_EQ(cursor->GetValue(), "crHandPoint");

    const auto shortcut = Editor("S");
    EXPECT_EQ(shortcut->GetValue(), "(None)");
    shortcut->SetValue("Ctrl+S");
    EXPECT_EQ(shortcut->GetValue(), "Ctrl+S");
    shortcut->SetValue("shift+ctrl+F5");
    EXPECT_EQ(shortcut->GetValue(), "Shift+Ctrl+F5");
    shortcut->SetValue("(none)");
    EXPECT_EQ(Value("S").AsInteger(), 0);
    EXPECT_THAT([&] { shortcut->SetValue("Ctrl+Nothing"); },
                ThrowsMessage<EPropertyError>(HasSubstr("Invalid property value")));
    QStringList shortcuts;
    shortcut->GetValues(shortcuts);
    EXPECT_EQ(shortcuts.size(), 109);
}

TEST_F(PropertyEditor, TakesAHexadecimalColourOfThirtyTwoBitsOnly)
{
    const auto colour = Editor("C");
    const struct
    {
        QString text;
        std::optional<int> stored;
    } cases[] = {
        {"$FFFFFFFF", -1},     {"$00123456", 0x123456}, {"$ff", 0xFF}, {"$123456789", std::nullopt},
        {"$-1", std::nullopt}, {"$", std::nullopt},
    };
    for (const auto& [text, stored] : cases) {
        trustee.SetValue("C", TVariant(std::int64_t(clRed)));
        if (stored) {
            colour->SetValue(text);
            EXPECT_EQ(Value("C").AsInteger(), *stored) << text.toStdString();
        } else {
            EXPECT_THROW(colour->SetValue(text), EConvertError) << text.toStdString();
            EXPECT_EQ(Value("C").AsInteger(), int(clRed)) << text.toStdString();
        }
    }
}

TEST_F(PropertyEditor, EditingStepsThroughTheValueList)
{
    const auto shortcut = Editor("S");
    shortcut->Edit();
    EXPECT_EQ(shortcut->GetValue(), "Ctrl+A");
    shortcut->Edit();
    EXPECT_EQ(shortcut->GetValue(), "Ctrl+B");
    TColorProperty colour(&inspector, {{&trustee, trustee.FindNode("C")}});
    TColor offered = clNone;
    colour.ChooseColor = [&](TColor current) -> std::optional<TColor> { return offered = current, clLime; };
    colour.Edit();
    EXPECT_EQ(offered, clRed);
    EXPECT_EQ(Value("C").AsInteger(), int(clLime));
}

TEST_F(PropertyEditor, ChecksListsOfTexts)
{
    const struct
    {
        QString property, text;
        bool accepted;
        QString stored;
    } cases[] = {
        {"SL", "a\nb", true, "a\nb"},
        {"SL", "*", false, {}},
        {"V", "A1,B+*,C", true, "A1,B+*,C"},
        {"V", "A-1", false, {}},
        {"IL", "1,-2,3", true, "1,-2,3"},
        {"IL", "1,,3", false, {}},
        {"IL", "1,x", false, {}},
        {"IL", "", true, ""},
        {"LL", "english,german", true, "English,German"},
        {"LL", "english, german", false, {}},
        {"LL", "", true, ""},
        {"P", "50%", true, "50%"},
        {"P", "7", true, "7"},
        {"P", "abc", false, {}},
    };
    for (const auto& [property, text, accepted, stored] : cases) {
        trustee.SetValue(property, TVariant());
        const auto editor = Editor(property);
        if (accepted) {
            editor->SetValue(text);
            EXPECT_EQ(Value(property).AsString(), stored) << text.toStdString();
        } else {
            EXPECT_THAT([&] { editor->SetValue(text); }, ThrowsMessage<EPropertyError>(HasSubstr("Invalid property")))
                << text.toStdString();
            EXPECT_TRUE(Value(property).IsEmpty() || Value(property).AsString().isEmpty()) << text.toStdString();
        }
    }
    EXPECT_EQ(Editor("T")->GetEditLimit(), std::numeric_limits<int>::max());
    EXPECT_EQ(Editor("B")->GetEditLimit(), 63);
}

TEST_F(PropertyEditor, ShowsDatesAndTimes)
{
    const auto date = Editor("D");
    EXPECT_EQ(date->GetValue(), "");
    date->SetFloatValue(3.75);
    EXPECT_EQ(Value("D").AsReal(), 3);
    date->SetValue("31/12/2010");
    EXPECT_EQ(date->GetValue(), "31/12/2010");
    date->SetValue("");
    EXPECT_EQ(Value("D").AsReal(), 0);
    EXPECT_THROW(date->SetValue("31/02/2010"), EConvertError);

    const auto time = Editor("Tm");
    time->SetValue("22:30:05");
    EXPECT_EQ(time->GetValue(), "22:30:05");
    const auto moment = Editor("DT");
    moment->SetValue("31/12/2010 22:00:00");
    EXPECT_EQ(moment->GetValue(), "31/12/2010 22:00:00");
    EXPECT_EQ(moment->GetEditControlClass(), PropertyEditControl::DateTimePicker);
    EXPECT_EQ(Editor("X")->GetValue(), "");
}

TEST_F(PropertyEditor, OpensTheCalendarOfADateAtTheRightEdgeOfItsPicker)
{
    QDateTimeEdit picker;
    picker.setGeometry(200, 100, 300, 24);
    Editor("D")->InitEditControl(picker);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.setFocus();
    QStyleOptionComboBox arrow;
    arrow.initFrom(&picker);
    arrow.editable = true;
    arrow.subControls = QStyle::SC_All;
    QTest::mouseClick(
        &picker, Qt::LeftButton, {},
        picker.style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, &picker).center());
    QWidget* calendar = picker.calendarWidget()->window();
    ASSERT_TRUE(WaitFor([&] { return calendar->isVisible(); }, 3000));

    // Aligned, not mirrored: the date reads left to right, and the week starts on the left.
    EXPECT_EQ(picker.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(picker.calendarWidget()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(calendar->frameGeometry().right() + 1, picker.mapToGlobal(QPoint(picker.width(), 0)).x());
    EXPECT_GE(calendar->frameGeometry().top(), picker.mapToGlobal(QPoint(0, picker.height() - 1)).y());
}

} // namespace
