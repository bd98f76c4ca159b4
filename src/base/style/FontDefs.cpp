#include "base/style/FontDefs.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/ColorSchemes.h"
#include "platform/core/Text.h"

namespace {

constexpr int IdMask = 0x7F;
constexpr TColor DarkGray = 0x404040;

TFontSpecifier Arial(int size, TColor color = clBlack, TFontStyles style = {})
{
    return {.Name = "Arial", .Size = size, .Color = color, .Style = style};
}

TFontSpecifier BoldArial(int size, TColor color = clBlack)
{
    return Arial(size, color, FontStyle::Bold);
}

TFontSpecifier WithColors(TFontSpecifier font, TColor second, TColor third = clBlack)
{
    font.Color2 = second;
    font.Color3 = third;
    return font;
}

} // namespace

TFontSpecifier GetFontDef(FontId id)
{
    const bool faceLift = Settings().FaceLiftStyle;
    const bool thai = FrameState().ThaiTranslation;
    switch (FontId(int(id) & IdMask)) {
    case FontId::ViewerTitle:
        return faceLift ? Arial(11) : BoldArial(8, GetSchemeColor(SchemeColor::HeadingText));
    case FontId::ViewerText:
    case FontId::GrammarText:
        return Arial(thai ? 10 : 8);
    case FontId::GrammarWords:
        return Arial(8, DarkGray, FontStyle::Italic);
    case FontId::Instruction:
        return faceLift ? Arial(10, clGray) : BoldArial(8);
    case FontId::ExerciseText:
        return faceLift ? Arial(11) : BoldArial(10);
    case FontId::ExerciseHeading:
    case FontId::QueryHeading:
        return faceLift ? Arial(17, clGray) : BoldArial(12);
    case FontId::FolderCaption:
        return faceLift ? Arial(11, clGray) : BoldArial(8);
    case FontId::Score:
        return faceLift ? WithColors(Arial(11, clGray), clSilver) : WithColors(Arial(8), clGray);
    case FontId::NavCaption:
        return faceLift ? WithColors(Arial(thai ? 10 : 9, clSilver), clBlack, clWhite) : TFontSpecifier{};
    case FontId::Bubble:
        return faceLift ? Arial(thai ? 12 : 13) : BoldArial(10);
    case FontId::PlanTree:
    case FontId::HelpTree:
        return Arial(faceLift ? 9 : 8);
    case FontId::PlanHeader:
        return faceLift ? Arial(9, clWhite) : Arial(8);
    case FontId::FilterTree:
        return Arial(faceLift ? 11 : 8);
    case FontId::TrainerLabel:
        return faceLift ? Arial(14, clGray) : BoldArial(12);
    case FontId::NavTimer:
        return faceLift ? Arial(17, clSilver) : BoldArial(12);
    case FontId::CalibrationHint:
        return faceLift ? Arial(12) : BoldArial(12);
    case FontId::CardWord:
        return faceLift ? Arial(17, clGray) : BoldArial(13);
    case FontId::CardText:
        return Arial(faceLift ? 11 : 10);
    case FontId::ResultCaption:
        return faceLift ? Arial(9, clGray) : BoldArial(8);
    }
    return {};
}

TFont GetFont(FontId id)
{
    const TFontSpecifier definition = GetFontDef(id);
    if (definition.Name.empty())
        return {};
    return {AnsiToWide(definition.Name), definition.Size, definition.Style, definition.Color};
}

int GetFontTextHeight(FontId id)
{
    return GetFont(id).LineHeight();
}
