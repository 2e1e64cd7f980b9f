/*
 * Reads bitmap files through Qt's BMP reader and writes pictures back as OS/2 1.x bitmap files.
 * The output has a 14-byte file header, a 12-byte core header, a colour table of blue-green-red
 * byte triples for 1, 4 or 8 bits, and rows stored bottom-up, each padded to whole 32-bit words. A
 * file that is already OS/2 1.x passes through unchanged.
 */
#include "BitmapFile.h"

#include "Errors.h"

#include <QBuffer>
#include <QDataStream>
#include <QImageReader>

#include <string>

namespace {

constexpr int kFileHeader = 14; // "BM", file size, two hot-spot words, offset of the bits
constexpr int kOs2Header = 12;  // header size, width and height in 16 bits, planes, bit count
constexpr int kMaxSide = 0xFFFF;

bool IsOs2File(const QByteArray& file) {
    if (file.size() < kFileHeader + kOs2Header || !file.startsWith("BM")) return false;
    // Bytes 14 to 17 hold the size of the info header, and the value 12 marks OS/2 1.x, since
    // Windows headers are longer.
    QDataStream in(file.sliced(kFileHeader, 4));
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 headerSize = 0;
    in >> headerSize;
    return headerSize == kOs2Header;
}

int BitsFor(const QImage& image) {
    const int colours = image.colorCount();
    // A picture without a colour table reports zero colours and gets 24 bits. For example, 2
    // colours give 1 bit, 3 give 4 and 200 give 8.
    if (colours < 1 || colours > 256) return 24;
    return colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
}

// One row of pixels, padded to whole 32-bit words.
QByteArray Row(const QImage& image, int y, int bits) {
    // For example, width 10 at 4 bits is 40 bits, which rounds up to 2 words or 8 bytes; at 24
    // bits it is 240 bits, or 32 bytes.
    QByteArray row(((image.width() * bits + 31) / 32) * 4, 0);
    for (int x = 0; x < image.width(); ++x) {
        if (bits == 24) {
            const QRgb pixel = image.pixel(x, y);
            row[3 * x] = char(qBlue(pixel));
            row[3 * x + 1] = char(qGreen(pixel));
            row[3 * x + 2] = char(qRed(pixel));
            continue;
        }
        const int bit = x * bits;
        // At 4 bits, pixel 0 gets shift 4 (the high nibble) and pixel 1 gets shift 0; at 1 bit,
        // pixel 0 gets shift 7.
        const int shift = 8 - bits - bit % 8; // the leftmost pixel in the high bits
        row[bit / 8] = char(row[bit / 8] | image.pixelIndex(x, y) << shift);
    }
    return row;
}

} // namespace

QImage ReadBitmapFile(const QByteArray& file, const char* what) {
    QImage image;
    // Data that does not begin with "BM", or that the reader cannot decode, ends in the exception
    // below.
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

QByteArray Os2BitmapFile(const QByteArray& file, const QImage& image) {
    // The bytes are returned exactly as given, and image is ignored.
    if (IsOs2File(file)) return file;
    if (image.width() > kMaxSide || image.height() > kMaxSide) return {};
    const int bits = BitsFor(image);
    const QImage source = bits == 24 ? image.convertToFormat(QImage::Format_RGB32)
                                     : image.convertToFormat(QImage::Format_Indexed8);
    QByteArray colours;
    if (bits != 24) {
        // The table always has 2^bits entries, zero past the picture's colours: 3 colours at 4
        // bits give 16 entries, or 48 bytes.
        colours.fill(0, 3 * (1 << bits));
        for (int i = 0; i < source.colorCount(); ++i) {
            const QRgb colour = source.color(i);
            colours[3 * i] = char(qBlue(colour));
            colours[3 * i + 1] = char(qGreen(colour));
            colours[3 * i + 2] = char(qRed(colour));
        }
    }
    QByteArray pixels;
    for (int y = source.height() - 1; y >= 0; --y) // the bottom row first
        pixels += Row(source, y, bits);

    // For example, a 4-bit picture has its bits at 14 + 12 + 48 = 74.
    const quint32 offset = kFileHeader + kOs2Header + colours.size();
    QByteArray out;
    QDataStream header(&out, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    header.writeRawData("BM", 2);
    // The file size is the offset plus the pixel bytes, and both hot-spot words are zero.
    header << quint32(offset + pixels.size()) << quint16(0) << quint16(0) << offset;
    header << quint32(kOs2Header) << quint16(source.width()) << quint16(source.height())
           << quint16(1) << quint16(bits);
    return out + colours + pixels;
}
