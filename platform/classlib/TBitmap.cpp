/*
 * Holds a picture both as a decoded image and as its file bytes, read from "rnBitmap" and written
 * back as an OS/2 bitmap file.
 */
#include "TBitmap.h"

#include "BitmapFile.h"
#include "FormWriter.h"

std::unique_ptr<TBitmap> TBitmap::Copy() const {
    auto copy = std::make_unique<TBitmap>();
    copy->file_ = file_;
    copy->image_ = image_;
    return copy;
}

bool TBitmap::ReadFormResource(const QString& name, const QByteArray& data) {
    if (name != u"rnBitmap") return false;
    // Decoded first, so a bad file leaves both fields as they were.
    image_ = ReadBitmapFile(data, "The bitmap");
    file_ = data;
    return true;
}

bool TBitmap::WriteFormResource(TFormWriter& writer, const QString& name) const {
    if (!HasImage()) return true;
    const QByteArray file = Os2BitmapFile(file_, image_);
    // An empty conversion result counts as failure.
    return !file.isEmpty() && writer.WriteResource(name, file);
}
