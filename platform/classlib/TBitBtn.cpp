/*
 * Puts a QPushButton over the whole control and turns its clicks into OnClick. The glyph is kept
 * as the bitmap file bytes it came from, so Resources hands back the same bytes to be written.
 */
#include "TBitBtn.h"

#include "BitmapFile.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

TBitBtn::TBitBtn(QWidget* parent) : TControl(parent), button_(new QPushButton(this)) {
    FillWith(button_);
    // Keeps the button from becoming the dialog's default button when it takes the focus, so Enter
    // does not press it.
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, this, [this] { Fire("OnClick"); });
    SetBounds(0, 0, 100, 30);
}

void TBitBtn::Click() {
    button_->click();
}

void TBitBtn::SetGlyph(const QByteArray& bitmapFile) {
    if (bitmapFile.isEmpty()) {
        glyph_.clear();
        button_->setIcon(QIcon());
        return;
    }
    // Parsed before anything is stored, so if ReadBitmapFile raises, the old glyph and icon stay.
    const QImage image = ReadBitmapFile(bitmapFile, "The glyph");
    glyph_ = bitmapFile;
    button_->setIcon(QIcon(QPixmap::fromImage(image)));
    // Shows the picture at its own pixel size rather than the style's icon size.
    button_->setIconSize(image.size());
}

QWidget* TBitBtn::widget() {
    return button_;
}

THandlerKind TBitBtn::EventKind(const QString& event) const {
    return event == u"OnClick" ? THandlerKind::Notify : THandlerKind::None;
}

bool TBitBtn::ReadResource(const QString& name, const QByteArray& data) {
    if (name != u"rnGlyph") return TControl::ReadResource(name, data);
    if (!data.isEmpty()) SetGlyph(data); // an empty resource is no glyph, as none is
    return true;
}

QList<QPair<QString, QByteArray>> TBitBtn::Resources() const {
    // Always lists rnGlyph, with empty data when there is no glyph.
    return {{QStringLiteral("rnGlyph"), glyph_}};
}

void TBitBtn::CaptionChanged() {
    button_->setText(PlainCaption(Caption()));
}
