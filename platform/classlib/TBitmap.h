#pragma once
// A picture kept as the bitmap file it was read from (an OS/2 or Windows bitmap file), as form
// data holds a glyph. A new bitmap is empty: it has no image.

#include "ComponentState.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

class TFormWriter;

class TBitmap : public TComponentStateHolder {
public:
    TBitmap() = default;

    // A new bitmap with the same image; the component state is not copied.
    std::unique_ptr<TBitmap> Copy() const;
    bool HasImage() const { return !image_.isNull(); }
    const QImage& Image() const { return image_; }
    QByteArray BitmapFile() const { return file_; }

    // Takes the resource "rnBitmap": the data is one whole bitmap file (raises EFormDataError
    // when it is not one). False for any other name.
    bool ReadFormResource(const QString& name, const QByteArray& data);
    // Writes the image as one whole OS/2 bitmap file under name (a Windows file is written
    // anew in that format); without an image it writes nothing and succeeds.
    bool WriteFormResource(TFormWriter& writer, const QString& name) const;

private:
    QByteArray file_;
    QImage image_;
};
