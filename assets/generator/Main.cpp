// make_artwork MANIFEST OUTPUT: writes everything that the manifest lists as one small-files collection, each picture
// also at double scale.

#include "Pictures.h"
#include "Sounds.h"
#include "base/images/collection/ArtworkNames.h"
#include "base/images/collection/SmallCol.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"

#include <QGuiApplication>

#include <iostream>

namespace {

bool IsPicture(const TAsset& asset)
{
    return asset.Treatment != "font" && asset.Treatment != "chime";
}

std::string Make(const TManifest& manifest, const TAsset& asset, int scale = 1)
{
    try {
        if (asset.Treatment == "font")
            return ReadFileBytes(FONT_FILE);
        return (asset.Treatment == "chime" ? MakeChime(asset) : MakePicture(manifest, asset, scale)).toStdString();
    } catch (const std::exception& error) {
        throw Exception(asset.Name + ": " + MessageOf(error));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Usage: make_artwork MANIFEST OUTPUT\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "minimal");
    qputenv("QT_LOGGING_RULES", "default.warning=false");
    const QGuiApplication application(argc, argv);
    try {
        const TManifest manifest(argv[1]);
        TSmallFilesCollection collection;
        for (const TAsset& asset : manifest.Assets) {
            collection.Add(asset.Name, Make(manifest, asset));
            if (IsPicture(asset))
                collection.Add(DoubleScaleName(asset.Name), Make(manifest, asset, ArtworkDoubleScale));
        }
        TMemoryStream file;
        collection.WriteData(file);
        SafeSave(argv[2], file.Bytes());
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
