#include "BitmapFile.h"

#include "Errors.h"

#include <QBuffer>
#include <QImageReader>

#include <string>

QImage ReadBitmapFile(const QByteArray& file, const char* what) {
    QImage image;
    if (file.startsWith("BM")) {
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        // Qt's own BMP reader, named outright: detecting the format would load and ask every
        // image plugin first, each for every picture.
        QImageReader reader(&buffer, "bmp");
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    if (image.isNull()) throw EFormDataError(std::string(what) + " is not a bitmap file");
    return image;
}
