#pragma once
// Pictures stored as bitmap files (BMP, OS/2 1.x with its 12-byte header or Windows), read from
// either kind and written back as OS/2 1.x files.

#include <QByteArray>
#include <QImage>

// The picture of a bitmap file; raises EFormDataError naming what when it is not one.
QImage ReadBitmapFile(const QByteArray& file, const char* what);

// The picture read from file as one whole OS/2 1.x bitmap file: file itself when it is one
// already, else image written anew (1, 4 or 8 bits with a colour table for a picture of at most
// 256 colours in a table, 24 bits otherwise; transparency is dropped). Empty when the picture is
// wider or higher than the format's 65535 pixels.
QByteArray Os2BitmapFile(const QByteArray& file, const QImage& image);
