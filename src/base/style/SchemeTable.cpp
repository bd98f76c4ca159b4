#include "base/style/SchemeTable.h"

#include <QColor>

#include <algorithm>
#include <initializer_list>

namespace {

using enum SchemeColor;

constexpr int FirstBase = 1;
constexpr int FirstElement = 54;
constexpr int LastPreLinked = 111;
constexpr int LastElement = 140;

// The base colours that every scheme but the default one fills with the same meaning.
namespace Base {
constexpr SchemeColor Highlight{11};
constexpr SchemeColor Accent{12}; // dark enough for text, and for white text on it
constexpr SchemeColor PaleAccent{13};
constexpr SchemeColor Bar{14}; // carries both white and black text
constexpr SchemeColor White{15};
constexpr SchemeColor Alert{16};
constexpr SchemeColor NoColor{17};
constexpr SchemeColor Ink{18};
constexpr SchemeColor NoteEdge{19};
constexpr SchemeColor NoteSheet{20};
constexpr SchemeColor MutedInk{44};
constexpr SchemeColor GreenInk{45};
constexpr SchemeColor Poor{48};
constexpr SchemeColor Fair{49};
constexpr SchemeColor Good{50};
constexpr SchemeColor FadedAccent{51};
} // namespace Base

// Colours as designers write them: 0xRRGGBB.
constexpr TColor Web(int rgb)
{
    return RGB(rgb >> 16, rgb >> 8, rgb);
}

TColor ScaleLightness(TColor color, double factor)
{
    const QColor source(GetRValue(color), GetGValue(color), GetBValue(color));
    const auto lightness = float(std::clamp(source.lightnessF() * factor, 0.0, 1.0));
    const QColor scaled = QColor::fromHslF(source.hslHueF(), source.hslSaturationF(), lightness);
    return RGB(scaled.red(), scaled.green(), scaled.blue());
}

TColor Darken(TColor color, double fraction)
{
    return ScaleLightness(color, 1 - fraction);
}

TColor Lighten(TColor color, double fraction)
{
    return ScaleLightness(color, 1 + fraction);
}

struct TAccents
{
    TColor Accent;
    TColor Bar;
    TColor Faded;
    TColor Pale;
};

constexpr TAccents Blues{Web(0x0F4A80), Web(0x3B79B8), Web(0x9DBEDF), Web(0xDCE9F6)};
constexpr TAccents Greens{Web(0x1F5F2A), Web(0x3E8545), Web(0x9FC7A2), Web(0xDDEEDB)};
constexpr TAccents Grays{Web(0x34495E), Web(0x757575), Web(0xB8B8B8), Web(0xECEFF2)};
constexpr TAccents Oranges{Web(0x86370A), Web(0xB65E18), Web(0xE3B48C), Web(0xFCE9D4)};

class TSchemeBuilder
{
public:
    TSchemeBuilder()
    {
        for (int index = FirstBase; index < FirstElement; ++index)
            scheme_.Entries[index].Value = UndefinedSchemeColor;
        for (int index = FirstElement; index <= LastPreLinked; ++index)
            scheme_.Entries[index].Link = FirstBase;
    }

    const TScheme& Scheme() const { return scheme_; }
    TColor Value(int index) const { return scheme_.Entries[index].Value; }

    void Set(SchemeColor entry, TColor color) { SetRun(int(entry), {color}); }

    void SetRun(int first, std::initializer_list<TColor> colors)
    {
        for (const TColor color : colors)
            scheme_.Entries[first++].Value = color;
    }

    void SetShadesOf(TColor main)
    {
        Set(Main, main);
        for (int index = int(Shade3); index <= int(Shade10); ++index)
            SetRun(index, {Darken(main, 0.035 * index)});
    }

    void Link(std::initializer_list<SchemeColor> elements, SchemeColor base)
    {
        for (const SchemeColor element : elements)
            LinkRun(int(element), {int(base)});
    }

    void LinkRun(int first, std::initializer_list<int> targets)
    {
        for (const int target : targets)
            scheme_.Entries[first++].Link = std::uint8_t(target);
    }

    void Tint(SchemeTint entry, THlsShift shift) { scheme_.Entries[int(entry)].Tint = shift; }

private:
    TScheme scheme_;
};

TSchemeBuilder DefaultScheme()
{
    TSchemeBuilder scheme;
    scheme.SetRun(2, {0xE7F3F9, 0xDDE9EF, 0xD3DFE5, 0xC9D5DB, 0xBFCBD1, 0xB5C1C7, 0xABB7BD, 0x97A3A9, 0x747C80});
    scheme.SetRun(11, {0xFFD264, 0xB42800, 0xF6BCC8, 0xA36F51, clWhite, clRed, clNone, clBlack, 0xC1966B, 0xCCFFFF});
    scheme.SetRun(21, {0xACCED0, clGreen, 0x0500D7, 0xC4D0D6, 0xB0BCC2, 0xB6C2C8, 0x0001F6, 0x01E1E0, 0x01B901});
    scheme.SetRun(30, {0x873310, 0xE0E0E0, 0xD3DFE5, 0xCC2C00, 0xF0F0F0, 0xD3DFEF, 0xABB7BD, 0x8D999F});

    scheme.LinkRun(54, {2, 6, 9, 15, 3, 6});
    scheme.LinkRun(60, {9, 7, 4, 4, 4, 7, 15, 9, 13, 33});
    scheme.LinkRun(70, {11, 12, 2, 12, 12, 16, 12, 12, 9, 3});
    scheme.LinkRun(80, {5, 5, 3, 5, 17, 10, 12, 2, 14, 3});
    scheme.LinkRun(90, {3, 4, 10, 14, 15, 1, 19, 20, 7, 18});
    scheme.LinkRun(100, {9, 27, 28, 29, 1, 18, 2, 1, 18, 1});
    scheme.LinkRun(110, {22, 1, 23, 4, 7, 18, 24, 25, 26, 27});
    scheme.LinkRun(120, {28, 29, 30, 31, 32, 9, 33});
    scheme.LinkRun(131, {34, 0, 0, 15, 0, 16, 35, 36, 37});
    return scheme;
}

void SetBaseColors(TSchemeBuilder& scheme, const TAccents& accents)
{
    scheme.Set(Base::Accent, accents.Accent);
    scheme.Set(Base::Bar, accents.Bar);
    scheme.Set(Base::FadedAccent, accents.Faded);
    scheme.Set(Base::PaleAccent, accents.Pale);
    scheme.Set(Base::Highlight, Web(0xFFE58F));
    scheme.Set(Base::White, clWhite);
    scheme.Set(Base::Alert, Web(0xD13438));
    scheme.Set(Base::NoColor, clNone);
    scheme.Set(Base::Ink, Web(0x1B1F24));
    scheme.Set(Base::NoteEdge, Web(0xF7E08B));
    scheme.Set(Base::NoteSheet, Web(0xFFFAD9));
    scheme.Set(Base::MutedInk, Web(0x454B52));
    scheme.Set(Base::GreenInk, Web(0x125425));
    scheme.Set(Base::Poor, Web(0xE5484D));
    scheme.Set(Base::Fair, Web(0xF5B400));
    scheme.Set(Base::Good, Web(0x2FA84F));
}

void LinkElements(TSchemeBuilder& scheme)
{
    for (int index = FirstElement; index <= LastElement; ++index)
        scheme.Link({SchemeColor(index)}, Shade5);

    scheme.Link({Background, TestBackground, VocaroPanel, PlanBackground, DialogBackground, TitleBandBottom,
                 HelpTreeBackground},
                Main);
    scheme.Link({SlotFace, ResultBand, FolderItemFill, PrintBox}, Shade3);
    scheme.Link({InstructionBand, InstructionFill, RecognitionPanel, CardSentenceFill, GrammarHeader, ViewerBand},
                Base::PaleAccent);
    scheme.Link({HeaderBorder, Rule, ViewerFrame, GrammarFrame, TileShade, ResultRule}, Shade7);
    scheme.Link({TileFrame, PillNone}, Shade9);
    scheme.Link({TileFace, ViewerFill, GrammarFill, NavBarText}, Base::White);
    scheme.Link({NavBar, Selection, VocaroLevel, CardBullet, PrintTitleBar}, Base::Bar);
    scheme.Link({NavBarHighlight, NavBarLine, AnswerText, InsertionMarker, ExamText, Markup, Hyperlink, PrintLabel},
                Base::Accent);
    scheme.Link({NavBarDisabledText, ScoreBar}, Base::FadedAccent);
    scheme.Link({HeadingText, WordText}, Base::Ink);
    scheme.Link({PlanSecondaryText, DisabledText, PrintText}, Base::MutedInk);
    scheme.Link({WordFolderText}, Base::GreenInk);
    scheme.Link({MarkHighlight}, Base::Highlight);
    scheme.Link({SuggestionMark}, Base::Alert);
    scheme.Link({PlanGridLine}, Base::NoColor);
    scheme.Link({NotePaper}, Base::NoteSheet);
    scheme.Link({NoteBand}, Base::NoteEdge);
    scheme.Link({ScorePoor, PillPoor}, Base::Poor);
    scheme.Link({ScoreFair, PillFair}, Base::Fair);
    scheme.Link({ScoreGood, PillGood}, Base::Good);
}

TSchemeBuilder AccentedScheme(const TAccents& accents)
{
    TSchemeBuilder scheme;
    SetBaseColors(scheme, accents);
    LinkElements(scheme);
    return scheme;
}

TSchemeBuilder StartScheme(TColor main = 0xF6F3F1, const TAccents& accents = Blues)
{
    TSchemeBuilder scheme = AccentedScheme(accents);
    scheme.SetShadesOf(main);
    scheme.Tint(SchemeTint::Symbol, {141, 20, 20});
    scheme.Tint(SchemeTint::Control, {141, 0, 30});
    scheme.Tint(SchemeTint::ListIcon, {141, 10, 0});
    return scheme;
}

TSchemeBuilder SpecialScheme()
{
    TSchemeBuilder scheme = StartScheme();
    scheme.Link({NavBarDisabledText}, Shade10);
    scheme.Link({DialogBackground}, Base::PaleAccent);
    return scheme;
}

TSchemeBuilder AndavoScheme()
{
    TSchemeBuilder scheme = AccentedScheme(Greens);
    scheme.SetRun(int(Main),
                  {0xF1F7EF, 0xE7F1E5, 0xDDEBDB, 0xD3E5D1, 0xC8DEC6, 0xB8D4B6, 0x98C296, 0x92BE90, 0x8DBB8B});
    scheme.Tint(SchemeTint::Symbol, {70, 0, 20});
    scheme.Tint(SchemeTint::Control, {70, 0, 30});
    scheme.Tint(SchemeTint::ListIcon, {70, 10, 0});
    scheme.Tint(SchemeTint::DisabledGlyph, {THlsShift::KeepHue, 70, -100});
    return scheme;
}

TSchemeBuilder AmberScheme()
{
    constexpr SchemeColor bar{28}, accent{39}, paleAccent{42}, paleBar{46}, lightBar{47};

    TSchemeBuilder scheme = StartScheme(0xAAE6FF, Oranges);
    scheme.Set(bar, Oranges.Bar);
    scheme.Set(accent, Oranges.Accent);
    scheme.Set(Base::Highlight, Darken(scheme.Value(int(Main)), 0.05));
    scheme.Set(paleAccent, Lighten(Oranges.Accent, 0.6));
    scheme.Set(paleBar, Lighten(Oranges.Bar, 0.4));
    scheme.Set(lightBar, Lighten(Oranges.Bar, 0.2));
    return scheme;
}

TSchemeBuilder GrayScheme()
{
    TSchemeBuilder scheme = AccentedScheme(Grays);
    scheme.SetShadesOf(clWhite);
    return scheme;
}

TSchemeBuilder KellithScheme()
{
    TSchemeBuilder scheme = AccentedScheme(Oranges);
    scheme.SetRun(int(Main), {0xDAEDFB, 0xC1E1F8, 0xC1E1F8, 0x9BD1F8});
    scheme.SetRun(int(Shade6), {Web(0xF6C98E), Web(0xE0A45E), Web(0x743B10), Web(0x68350E), Web(0x582D0C)});
    scheme.Link({InstructionBand, InstructionFill, RecognitionPanel, GrammarHeader, ViewerBand}, Shade3);
    scheme.Link({TileFrame}, Shade7);
    scheme.Tint(SchemeTint::Symbol, {10, 0, 100});
    scheme.Tint(SchemeTint::Control, {1, 0, 0});
    return scheme;
}

TSchemeBuilder MintScheme()
{
    // The first of five base colours of its own.
    constexpr SchemeColor firstMint{34};

    TSchemeBuilder scheme = AccentedScheme(Greens);
    scheme.SetShadesOf(clWhite);
    scheme.SetRun(int(firstMint), {0xA9DCD1, 0x00CC99, 0x00B500, 0xA9DCD1, clSilver});
    scheme.Link({ViewerFill}, Shade3);
    return scheme;
}

TSchemeBuilder MintOnWhiteScheme()
{
    constexpr SchemeColor frame{35};
    TSchemeBuilder scheme = MintScheme();
    scheme.Set(frame, 0xCED3D6);
    scheme.Link({ViewerFill}, Base::White);
    scheme.Link({ViewerFrame}, frame);
    return scheme;
}

TSchemeBuilder FaceLiftScheme()
{
    constexpr SchemeColor sky{33}, band{35}, lightGray{37}, mist{38}, silver{39}, offWhite{40}, hairline{41};

    TSchemeBuilder scheme = AccentedScheme({Web(0x08629F), Web(0x0B72B5), Web(0x9CCBEA), Web(0xE6F2FA)});
    // Shade 8 is the ink of the plan's exercise icons.
    scheme.SetRun(int(Main), {clWhite, clWhite, Web(0xF3F8FC), Web(0xE8F1F8), Web(0xD8E7F3), 0x7A7773, Web(0x1D4266),
                              0xA4A4A4, Web(0x5A6068)});
    scheme.Set(sky, 0xCC8800);
    scheme.SetRun(int(band), {0xCCD0D3, 0xA88454, 0xE9E9E9, 0xEFDFCC, clSilver, Darken(clWhite, 0.05),
                              Darken(clWhite, 0.1), Darken(clWhite, 0.25), clGray});

    scheme.Link({TitleBandTop}, band);
    scheme.Link({TitleBandBottom, InstructionFill, RecognitionPanel, CardSentenceFill}, Base::White);
    scheme.Link({HeaderBorder, Rule, ViewerFrame, GrammarFrame, TileFrame, ResultRule}, silver);
    scheme.Link({HelpTreeBackground, SlotFace, GrammarHeader, PrintBox}, offWhite);
    scheme.Link({GuideLine, TileShade}, hairline);
    scheme.Link({InstructionBand}, lightGray);
    scheme.Link({ViewerBand}, mist);
    scheme.Link({NavBar}, Shade10);
    scheme.Link({VocaroLevel, CardBullet, InsertionMarker}, sky);
    scheme.Tint(SchemeTint::Symbol, {140, 20, 0});
    return scheme;
}

} // namespace

TSchemeTable InitColorSchemes()
{
    // In the order of ColorScheme; the Morvane edition wears the default colours.
    return {DefaultScheme().Scheme(), StartScheme().Scheme(),       DefaultScheme().Scheme(), AndavoScheme().Scheme(),
            AmberScheme().Scheme(),   GrayScheme().Scheme(),        KellithScheme().Scheme(), MintScheme().Scheme(),
            SpecialScheme().Scheme(), MintOnWhiteScheme().Scheme(), FaceLiftScheme().Scheme()};
}
