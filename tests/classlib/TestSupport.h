#pragma once
// Helpers shared by the class library's tests: a temporary folder, files of given bytes, a
// bitmap file of the old 12-byte-header kind, and an application object whose error boxes and
// program ends are recorded instead of shown or done.

#include "Forms.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A 16-colour bitmap file with the 12-byte header: every pixel colour 1 (red), except the
// lower-left pixel, colour 2 (green). 20 x 20 gives 314 bytes.
QByteArray Os2Bitmap(int width, int height);
// A picture as a bitmap file with the 40-byte header, as Qt writes it.
QByteArray WindowsBitmapFile(const QImage& image);

void WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);

// One error box as the program would have shown it.
struct TShownBox {
    QString title;
    QString text;
};

// The application object of a test: boxes answered from a list (then "No"), halts recorded.
class TTestApplication {
public:
    TTestApplication();
    ~TTestApplication();
    TApplication& app() { return *app_; }
    void AnswerBoxes(QList<bool> answers) { answers_ = std::move(answers); }
    const QList<TShownBox>& boxes() const { return boxes_; }

private:
    std::unique_ptr<TApplication> app_;
    QList<bool> answers_;
    QList<TShownBox> boxes_;
};
