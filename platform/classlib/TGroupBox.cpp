#include "TGroupBox.h"

#include <QGroupBox>

TGroupBox::TGroupBox(QWidget* parent) : TControl(parent), frame_(new QGroupBox(this)) {
    // The frame lies under the children, which the reader creates in the control itself, so
    // that they are placed in the control's client area and follow its anchors.
    FillWith(frame_);
    frame_->lower();
    SetBounds(0, 0, 130, 100);
}

QWidget* TGroupBox::widget() {
    return frame_;
}

void TGroupBox::CaptionChanged() {
    frame_->setTitle(PlainCaption(Caption()));
}
