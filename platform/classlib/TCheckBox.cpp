#include "TCheckBox.h"

#include <QCheckBox>

namespace {

// The whole control is the box's hit area, not only its mark and text, so that a click
// anywhere on it toggles it.
class TWholeAreaCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

TCheckBox::TCheckBox(QWidget* parent) : TControl(parent), box_(new TWholeAreaCheckBox(this)) {
    FillWith(box_);
    // clicked comes from the user (mouse, keyboard, accessibility), after the toggle;
    // setChecked from the program does not raise it.
    connect(box_, &QCheckBox::clicked, this, [this] { Fire("OnClick"); });
    SetBounds(0, 0, 130, 20);
}

bool TCheckBox::Checked() const { return box_->isChecked(); }

void TCheckBox::SetChecked(bool checked) { box_->setChecked(checked); }

void TCheckBox::Click() { box_->click(); }

QWidget* TCheckBox::widget() { return box_; }

THandlerKind TCheckBox::EventKind(const QString& event) const {
    return event == u"OnClick" ? THandlerKind::Notify : THandlerKind::None;
}

void TCheckBox::CaptionChanged() {
    box_->setText(PlainCaption(Caption()));
    box_->setAccessibleName(Caption().toQString());
}
