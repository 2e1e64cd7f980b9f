/*
 * Builds the input files and the application object that the class library tests use. Os2Bitmap
 * assembles a 4-bit bitmap file byte by byte, writing every number low byte first through Put16
 * and Put32. WindowsBitmapFile instead lets Qt encode an image. WriteBytes and ReadBytes move
 * whole files in and out. TTestApplication installs two hooks on construction: one turns a program
 * halt into a thrown ProgramHalt, and the other records each error box and answers it from the
 * queue given by AnswerBoxes.
 */
#include "TestSupport.h"

#include "Halt.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace {

// Writes the low byte first, as the bitmap format stores its numbers. Put32 writes its two halves
// the same way, so 314 becomes 3A 01 00 00.
void Put16(QByteArray& out, int value) {
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void Put32(QByteArray& out, int value) {
    Put16(out, value & 0xffff);
    Put16(out, (value >> 16) & 0xffff);
}

} // namespace

QByteArray Os2Bitmap(int width, int height) {
    // A row of 4-bit pixels is padded to a multiple of 4 bytes. Width 20 gives 80 bits, (80 + 31)
    // / 32 = 3 words, so 12 bytes.
    const int rowBytes = ((width * 4 + 31) / 32) * 4;
    // The file header is 14 bytes, the info header 12, and the palette has 16 entries of 3 bytes,
    // so the pixels start at offset 74. For 20 x 20 the file size is 74 + 12 * 20 = 314.
    const int offset = 14 + 12 + 16 * 3;
    QByteArray out;
    out.append("BM");
    Put32(out, offset + rowBytes * height);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 12); // the old header: size, width, height, planes, bits per pixel
    Put16(out, width);
    Put16(out, height);
    Put16(out, 1);
    Put16(out, 4);
    const QColor palette[16] = {Qt::black, Qt::red, Qt::green};
    for (const QColor& c : palette) { // blue, green, red
        out.append(char(c.blue()));
        out.append(char(c.green()));
        out.append(char(c.red()));
    }
    for (int row = 0; row < height; ++row) { // the bottom row first
        QByteArray line(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            // Row 0 is the bottom row, so the pixel with x 0 in it is the lower-left one, which
            // gets colour 2.
            const int colour = row == 0 && x == 0 ? 2 : 1;
            // Two pixels share a byte, with the even x in the high nibble. Colour 2 at x 0 and
            // colour 1 at x 1 give 0x21, and other bytes hold 0x11. Width 20 fills bytes 0 to 9,
            // and bytes 10 and 11 stay zero padding.
            line[x / 2] = char(line[x / 2] | (x % 2 == 0 ? colour << 4 : colour));
        }
        out.append(line);
    }
    return out;
}

QByteArray WindowsBitmapFile(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // An open that fails, or a write that comes out short, ends the run, so that no test goes on
    // with the wrong input.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // A missing file reads as "<missing>", so a failed comparison can tell it apart from an empty
    // file.
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

TTestApplication::TTestApplication() : app_(std::make_unique<TApplication>()) {
    // The hook throws, so a program end unwinds back into the test instead of ending the process.
    SetHaltHook([](int code) { throw ProgramHalt{code}; });
    app_->SetErrorBoxHook([this](const QString& title, const QString& text) {
        boxes_.append({title, text});
        // Answers are taken in order. Once the queue is empty, every further box gets false.
        return answers_.isEmpty() ? false : answers_.takeFirst();
    });
}

TTestApplication::~TTestApplication() {
    // The application is destroyed while the throwing halt hook is still installed.
    app_.reset();
    SetHaltHook({});
}
