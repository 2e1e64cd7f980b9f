#include "TImage.h"

#include "BitmapFile.h"

#include <QLabel>

TImage::TImage(QWidget* parent) : TControl(parent), label_(new QLabel(this)) {
    FillWith(label_);
    SetBounds(0, 0, 50, 50);
    ShowPicture();
}

void TImage::SetPicture(const QByteArray& bitmapFile) {
    if (bitmapFile.isEmpty()) {
        picture_.clear();
        pixmap_ = QPixmap();
    } else {
        pixmap_ = QPixmap::fromImage(ReadBitmapFile(bitmapFile, "The picture"));
        picture_ = bitmapFile;
    }
    ShowPicture();
}

void TImage::SetStretch(bool stretch) {
    stretch_ = stretch;
    ShowPicture();
}

void TImage::SetCenter(bool center) {
    center_ = center;
    ShowPicture();
}

// Stretched to the control, centred in it, or at its own size from the lower-left corner, where
// positions count from: a picture higher than the control loses rows at the top.
void TImage::ShowPicture() {
    label_->setScaledContents(stretch_);
    label_->setAlignment(center_ ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignBottom);
    label_->setPixmap(pixmap_);
}

THandlerKind TImage::EventKind(const QString& event) const {
    return event == u"OnClick" ? THandlerKind::Notify : THandlerKind::None;
}

bool TImage::ReadResource(const QString& name, const QByteArray& data) {
    if (name != u"Picture") return TControl::ReadResource(name, data);
    SetPicture(data);
    return true;
}

QList<QPair<QString, QByteArray>> TImage::Resources() const {
    return {{QStringLiteral("Picture"), picture_}};
}
