#include "platform/gui/Font.h"

#include "platform/core/Numbers.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>

#include <cmath>
#include <map>
#include <tuple>

namespace {

constexpr int PixelsPerInch = 96;
constexpr int PointsPerInch = 72;
constexpr int MaxPixelSize = 2000;

constexpr struct
{
    const char* Face;
    const char* StandIn;
} StandIns[] = {
    {"Arial", "Liberation Sans"},         {"Arial Unicode MS", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"}, {"Microsoft Sans Serif", "Liberation Sans"},
    {"Segoe UI", "Liberation Sans"},      {"Tahoma", "Liberation Sans"},
    {"Verdana", "DejaVu Sans"},           {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},   {"Meiryo", "Noto Sans CJK JP"},
    {"MS UI Gothic", "Noto Sans CJK JP"}, {"Malgun Gothic", "Noto Sans CJK KR"},
    {"Gulim", "Noto Sans CJK KR"},        {"Microsoft YaHei", "Noto Sans CJK SC"},
    {"SimSun", "Noto Sans CJK SC"},
};
// Supplies the Thai letters that the stand-ins lack.
constexpr const char* ThaiFace = "Loma";

QString StandInFor(const QString& face)
{
    if (!QFontDatabase::hasFamily(face))
        for (const auto& [name, standIn] : StandIns)
            if (face.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return standIn;
    return face;
}

// Whether the database has a family is asked of fontconfig, whose substitution rules take milliseconds each time; the
// answer changes only when a font is installed.
std::map<QString, QString>& InstalledFaces()
{
    static std::map<QString, QString> faces;
    return faces;
}

QString InstalledFace(const QString& face)
{
    std::map<QString, QString>& faces = InstalledFaces();
    const auto known = faces.find(face);
    return known != faces.end() ? known->second : faces.emplace(face, StandInFor(face)).first->second;
}

QFont MakeFont(const TFont& font)
{
    QFont result;
    result.setFamilies({InstalledFace(font.Name), "Liberation Sans", ThaiFace});
    result.setPixelSize(std::clamp(font.PixelSize, 1, MaxPixelSize));
    result.setBold(font.Style.Has(FontStyle::Bold));
    result.setItalic(font.Style.Has(FontStyle::Italic));
    result.setUnderline(font.Style.Has(FontStyle::Underline));
    result.setStrikeOut(font.Style.Has(FontStyle::StrikeOut));
    // Text is often measured and drawn in pieces, whose widths must add up.
    result.setKerning(false);
    result.setStyleStrategy(QFont::NoSubpixelAntialias);
    return result;
}

struct TRealizedFont
{
    explicit TRealizedFont(const TFont& font) : Font(MakeFont(font)) {}

    QFont Font;
    QFontMetricsF Metrics{Font};
    int Ascent = int(std::ceil(Metrics.ascent()));
    int Descent = int(std::ceil(Metrics.descent()));
};

using TFontCache = std::map<std::tuple<int, unsigned, QString>, TRealizedFont>;

TFontCache& FontCache()
{
    static TFontCache cache;
    return cache;
}

const TRealizedFont& Realize(const TFont& font)
{
    TFontCache& cache = FontCache();
    if (cache.empty()) // Qt's fonts must not outlive its application object, nor what it knew of them.
        qAddPostRoutine([] {
            FontCache().clear();
            InstalledFaces().clear();
        });
    return cache.try_emplace({font.PixelSize, font.Style.Bits(), font.Name}, font).first->second;
}

} // namespace

TFont::TFont(QString name, int points, TFontStyles style, TColor color)
    : Name(std::move(name)), Style(style), Color(color)
{
    SetSize(points);
}

int TFont::Size() const
{
    return MulDiv(PixelSize, PointsPerInch, PixelsPerInch);
}

void TFont::SetSize(int points)
{
    PixelSize = MulDiv(points, PixelsPerInch, PointsPerInch);
}

int TFont::Ascent() const
{
    return Realize(*this).Ascent;
}

int TFont::Descent() const
{
    return Realize(*this).Descent;
}

int TFont::TextWidth(const QString& text) const
{
    return Round(Realize(*this).Metrics.horizontalAdvance(text));
}

QFont ToQFont(const TFont& font)
{
    return Realize(font).Font;
}

bool IsFontInstalled(const QString& face)
{
    return QFontDatabase::hasFamily(InstalledFace(face));
}

QStringList InstallFont(std::string_view bytes)
{
    const int id = QFontDatabase::addApplicationFontFromData(QByteArrayView(bytes).toByteArray());
    FontCache().clear();
    InstalledFaces().clear();
    return QFontDatabase::applicationFontFamilies(id);
}
