#include "frame/fonts/FontBase.h"

#include "coursedata/container/Bag.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/gui/Font.h"

#include <QFontDatabase>

namespace {

TEmbeddedFonts& Installed()
{
    static TEmbeddedFonts fonts;
    return fonts;
}

// A font file has no underline or strike-out of its own.
unsigned char StyleOf(const QString& family, const QString& style)
{
    unsigned char flags = 0;
    if (QFontDatabase::weight(family, style) != QFont::Normal)
        flags |= EmbeddedBold;
    if (QFontDatabase::italic(family, style))
        flags |= EmbeddedItalic;
    return flags;
}

} // namespace

bool IsFontPresent(const QString& name, unsigned char style)
{
    for (const QString& family : QFontDatabase::families())
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            for (const QString& face : QFontDatabase::styles(family))
                if (StyleOf(family, face) == style)
                    return true;
    return false;
}

void InstallFonts(const TEmbeddedFonts& fonts)
{
    for (const TEmbeddedFont& font : fonts) {
        if (font.Name.isEmpty())
            continue;
        if (!font.ItemName.isEmpty() && !Baggage().FileExists(font.ItemName))
            throw Exception(Format("InstallFonts: File %s is missing!", font.ItemName));
        if (font.ItemName.isEmpty() && !font.Data)
            throw Exception(Format("InstallFonts: Data for %s is missing!", font.Name));
        if (IsFontPresent(font.Name, font.Style))
            continue;
        Installed().push_back(font);
        InstallFont(font.ItemName.isEmpty() ? font.Data.value_or(std::string()) : Baggage().ReadItem(font.ItemName));
    }
}

const TEmbeddedFonts& InstalledFonts()
{
    return Installed();
}
