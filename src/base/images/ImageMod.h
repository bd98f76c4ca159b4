// The Player's store of small pictures, sounds and its font: the embedded collection, the image lists and the shared
// bitmaps. Main creates the one instance before the main form; the frame has it load once the colour scheme is known.
#pragma once

#include "base/images/ImageIndex.h"
#include "base/images/ImageList.h"
#include "base/images/SharedImage.h"
#include "base/images/collection/SmallCol.h"

#include <map>
#include <optional>

class TImageModule
{
public:
    // While it lives, it is what ImageModule() returns.
    TImageModule();
    ~TImageModule();
    TImageModule(const TImageModule&) = delete;
    TImageModule& operator=(const TImageModule&) = delete;

    // Nothing when the extension is not that of a picture. A missing or empty file raises an exception.
    std::optional<QImage> GetImageData(const QString& name) const;
    TBitmap GetBitmap(const QString& name, bool transparent = false, bool premultiply = false) const;

    void LoadLogoImages();
    // Empties the lists and prepares the shared bitmaps; LoadImageLists follows it.
    void ReloadImageLists();
    void LoadImageLists();

    // Sort arrows and drop marks for trees, loaded on first use.
    const TImageList& GetUtilityImageList();

    TSmallFilesCollection Collection;
    // Pictures come with this many pixels each way for one logical pixel where the collection has them: at first,
    // as many as the screen shows. Image lists and shared bitmaps follow it when they are next loaded.
    int PictureScale = 1;

    TImageList ExerciseImageList;
    TImageList StateImageList{{10, 16}};
    TImageList StateImageList3{{3, 16}};
    TImageList TextImageList;
    TImageList AudioImages;
    TImageList CheckImageList;
    TImageList ScanStateImageList{{8, 16}};
    TImageList DictionaryStateImageList{{10, 16}};
    TImageList MainImageList24{{24, 24}};
    TImageList MainImageList16;
    TImageList WaveTaggerImageList{{18, 18}};
    TImageList ResultImageListVariant;
    TImageList ToolImageList14{{14, 14}};
    TImageList DesignerImageList{{24, 24}};
    TMenuBlendImageList MenuImageList;

private:
    class TDecodeOnce;
    friend const TBitmap& SharedBitmap(SharedImage image);
    friend const TBitmap& PronTrainBitmap(RatingImage rating);
    friend const TBitmap& ScoreDotBitmap(RatingImage rating);

    void ClearImageLists();
    void LoadSharedImages();
    void LoadRatingImages();
    TBitmap& Shared(SharedImage image);

    // While lists and shared bitmaps load, by the name asked for: many of them show the same picture.
    mutable std::optional<std::map<QString, QImage, TLessText>> decoded_;
    std::vector<TBitmap> shared_;
    std::vector<TBitmap> pronTrainBitmaps_;
    std::vector<TBitmap> scoreDotBitmaps_;
    TImageList utilityImages_;
};

// Raises EInvalidOperation when there is none.
TImageModule& ImageModule();
