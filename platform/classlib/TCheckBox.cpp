#include "TCheckBox.h"

#include <QCheckBox>

namespace {

// The whole control is the box's hit area, not only its mark and text, so that a click
// anywhere on it toggles it. It also tells a click's toggle from other ones.
class TUserCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    bool InClick() const { return inClick_; }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void nextCheckState() override {
        inClick_ = true;
        QCheckBox::nextCheckState();
        inClick_ = false;
    }

private:
    bool inClick_ = false;
};

} // namespace

TCheckBox::TCheckBox(QWidget* parent) : TControl(parent), box_(new TUserCheckBox(this)) {
    FillWith(box_);
    // A click (mouse or keyboard) raises clicked after its toggle. A screen reader's toggle
    // action toggles without a click; it is the user's too. The program's SetChecked is quiet.
    connect(box_, &QCheckBox::clicked, this, [this] { Fire("OnClick"); });
    connect(box_, &QCheckBox::toggled, this, [this] {
        if (quiet_ == 0 && !static_cast<TUserCheckBox*>(box_)->InClick()) Fire("OnClick");
    });
    SetBounds(0, 0, 130, 20);
}

bool TCheckBox::Checked() const {
    return box_->isChecked();
}

void TCheckBox::SetChecked(bool checked) {
    ++quiet_;
    box_->setChecked(checked);
    --quiet_;
}

void TCheckBox::Click() {
    box_->click();
}

QWidget* TCheckBox::widget() {
    return box_;
}

THandlerKind TCheckBox::EventKind(const QString& event) const {
    return event == u"OnClick" ? THandlerKind::Notify : THandlerKind::None;
}

void TCheckBox::CaptionChanged() {
    box_->setText(PlainCaption(Caption()));
    box_->setAccessibleName(Caption().toQString());
}
