// Small pictures of one size, addressed by index. They are kept with an alpha channel, so Qt's views and menus can
// show them as they are.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

#include <QImage>

#include <vector>

class QIcon;
class TBitmap;
class TCanvas;

class TImageList
{
public:
    explicit TImageList(TSize size = {16, 16}) : size_(size) {}
    virtual ~TImageList() = default;

    int Width() const { return size_.Width; }
    int Height() const { return size_.Height; }
    int Count() const { return int(images_.size()); }

    // The picture is cut or padded to the list's size; the key colour becomes transparent.
    void AddMasked(const QImage& picture, TColor key = clFuchsia);
    void Clear() { images_.clear(); }

    // An index outside the list gives a null image and icon, and draws nothing.
    QImage Image(int index, bool enabled = true) const;
    QIcon Icon(int index) const;
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;

protected:
    // An embossed silhouette.
    virtual QImage Disabled(const QImage& image) const;

private:
    TSize size_;
    std::vector<QImage> images_;
};

// For menus, where a disabled picture is only paler.
class TMenuBlendImageList : public TImageList
{
protected:
    QImage Disabled(const QImage& image) const override;
};
