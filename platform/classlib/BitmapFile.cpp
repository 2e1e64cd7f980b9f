#include "BitmapFile.h"

#include "Errors.h"

#include <string>

QImage ReadBitmapFile(const QByteArray& file, const char* what) {
    QImage image;
    if (!file.startsWith("BM") || !image.loadFromData(file, "BMP"))
        throw EFormDataError(std::string(what) + " is not a bitmap file");
    return image;
}
