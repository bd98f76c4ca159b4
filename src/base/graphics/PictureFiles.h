// Pictures from the course's items and from memory: BMP, ICO, JPEG, PNG, GIF, TIFF, PPM, TGA, PCX, PSD and SGI.
// A picture with transparency comes as a 32-bit bitmap. The content, not the name, decides which decoder is used.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/gui/Bitmap.h"

#include <QString>

#include <string>
#include <string_view>

class TStream;

struct EInvalidGraphic : Exception
{
    using Exception::Exception;
};

// Empty for data of no known format. Throws when it is damaged, cut short or too large.
TBitmap DecodeGraphic(std::string_view bytes);

// Empties the target first. Damaged BMP and JPEG data throw; for the other formats a message box says so.
void LoadGraphicFromStream(TStream& stream, TBitmap& target);

enum class PictureOrigin
{
    Course,
    CourseOrDisk // never for a name that a course supplies
};

// False, with the target untouched, for an unknown extension and, after a message box, for a damaged picture.
// Throws when there is no such item.
bool LoadGraphicFromBag(const QString& fileName, TBitmap& target, PictureOrigin origin = PictureOrigin::Course);

enum class PlaceholderAlign
{
    TopLeft,
    TopRight,
    Center
};

struct TPictureRequest
{
    TSize Size;           // of the placeholder, and with Stretch of the picture
    bool Stretch = false; // a height of 0 keeps the picture's proportions
    TColor PlaceholderColor = clSilver;
    PlaceholderAlign Align = PlaceholderAlign::Center;
    PictureOrigin Origin = PictureOrigin::Course;
};

struct TLoadedPicture
{
    TBitmap Bitmap;
    TSize OwnSize; // before stretching; the wanted size for a placeholder
    bool IsPlaceholder = false;
};

// A missing or damaged picture gives a checkerboard with its name.
TLoadedPicture LoadPictureOrPlaceholder(const QString& fileName, const TPictureRequest& request);

// The bytes of a file.
std::string BitmapToPngWithAlpha(const TBitmap& bitmap);
std::string BitmapToBmp(const TBitmap& bitmap);
