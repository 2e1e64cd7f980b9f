#pragma once
// Pictures stored as bitmap files (BMP, OS/2 1.x with its 12-byte header or Windows).

#include <QByteArray>
#include <QImage>

// The picture of a bitmap file; raises EFormDataError naming what when it is not one.
QImage ReadBitmapFile(const QByteArray& file, const char* what);
