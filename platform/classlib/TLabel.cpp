/*
 * Shows a caption as plain text in a QLabel that fills the control, aligned horizontally by
 * Alignment and always to the top. With AutoSize on and word wrap off, FitToText resizes the
 * control to the label's preferred size after the caption, the font or AutoSize changes, and once
 * after loading. A wrapping label keeps the size it was given.
 */
#include "TLabel.h"

#include <QEvent>
#include <QLabel>

TLabel::TLabel(QWidget* parent) : TControl(parent), label_(new QLabel(this)) {
    FillWith(label_);
    // Plain text, so a caption is never taken as rich text markup.
    label_->setTextFormat(Qt::PlainText);
    SetAlignment(taLeftJustify);
    SetBounds(0, 0, 100, 20);
}

void TLabel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    const Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight
                                     : alignment == taCenter     ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    label_->setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    FitToText();
}

bool TLabel::WordWrap() const {
    return label_->wordWrap();
}

void TLabel::SetWordWrap(bool wrap) {
    label_->setWordWrap(wrap);
}

QWidget* TLabel::widget() {
    return label_;
}

THandlerKind TLabel::EventKind(const QString& event) const {
    return event == u"OnClick" ? THandlerKind::Notify : THandlerKind::None;
}

void TLabel::CaptionChanged() {
    label_->setText(Caption().toQString());
    FitToText();
}

void TLabel::Loaded() {
    FitToText();
}

void TLabel::changeEvent(QEvent* event) {
    TControl::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitToText();
}

// Sized to the text, keeping Bottom and the edge the alignment names.
void TLabel::FitToText() {
    // Examples: right-justified, Left 100, Width 80 and text 50 wide give a left of 130, so the
    // right edge stays at 180. Centred, they give 115, so the centre stays at 140.
    if (!autoSize_ || WordWrap()) return;
    const QSize text = label_->sizeHint();
    int left = Left();
    if (alignment_ == taRightJustify)
        left += Width() - text.width();
    else if (alignment_ == taCenter)
        left += (Width() - text.width()) / 2;
    // Passing Bottom keeps the lower edge in place while the height follows the text.
    SetBounds(left, Bottom(), text.width(), text.height());
}
