/*
 * Puts a QLineEdit over the whole control and fires OnChange on every text change. Alignment is
 * stored so it can be read back, and colors add the field background to the control's palette.
 */
#include "TEdit.h"

#include <QLineEdit>

TEdit::TEdit(QWidget* parent) : TControl(parent), edit_(new QLineEdit(this)) {
    FillWith(edit_);
    // textChanged fires for SetText as well as for typing, so program changes raise OnChange too.
    connect(edit_, &QLineEdit::textChanged, this, [this] { Fire("OnChange"); });
    SetBounds(0, 0, 100, 22);
}

ShortString TEdit::Text() const {
    return ShortString(edit_->text());
}

QString TEdit::ShownText() const {
    return edit_->text();
}

void TEdit::SetText(const ShortString& text) {
    edit_->setText(text.toQString());
}

bool TEdit::ReadOnly() const {
    return edit_->isReadOnly();
}

void TEdit::SetReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
}

void TEdit::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    // Any value other than right or center aligns left; for example, taLeftJustify gives
    // Qt::AlignLeft.
    const Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight
                                     : alignment == taCenter     ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    // Always centred vertically, whatever the horizontal choice.
    edit_->setAlignment(horizontal | Qt::AlignVCenter);
}

void TEdit::ApplyColors(QPalette& palette) const {
    TControl::ApplyColors(palette);
    // Base is the field's background; an unset Color leaves the style's own.
    if (Color().isValid()) palette.setColor(QPalette::Base, BackgroundColor());
}

QWidget* TEdit::widget() {
    return edit_;
}

THandlerKind TEdit::EventKind(const QString& event) const {
    return event == u"OnChange" ? THandlerKind::Notify : THandlerKind::None;
}
