#include "TRadioButton.h"

#include <QRadioButton>

namespace {

// Each radio button sits in a control of its own, so Qt's own exclusivity (among the buttons of
// one widget) does not reach its neighbours: the control keeps them exclusive. Qt's flag stays
// on all the same: it keeps a checked button checked when clicked, and tells screen readers that
// this is a radio button. The whole control is the hit area.
class TUserRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
    bool InClick() const { return inClick_; }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void nextCheckState() override {
        inClick_ = true;
        setChecked(true);
        inClick_ = false;
    }

private:
    bool inClick_ = false;
};

} // namespace

TRadioButton::TRadioButton(QWidget* parent)
    : TControl(parent), button_(new TUserRadioButton(this)) {
    FillWith(button_);
    // A click (mouse, keyboard or a screen reader's press) checks the button, then OnClick.
    connect(button_, &QRadioButton::clicked, this, [this] {
        UncheckSiblings();
        Fire("OnClick");
    });
    // A screen reader's toggle action toggles without a click; for the user it is the same
    // choice, so it checks the button (never unchecks it) and raises OnClick too.
    connect(button_, &QRadioButton::toggled, this, [this](bool checked) {
        if (quiet_ > 0 || static_cast<TUserRadioButton*>(button_)->InClick()) return;
        if (!checked) SetChecked(true);
        UncheckSiblings();
        Fire("OnClick");
    });
    SetBounds(0, 0, 130, 20);
}

bool TRadioButton::Checked() const {
    return button_->isChecked();
}

void TRadioButton::SetChecked(bool checked) {
    ++quiet_;
    button_->setAutoExclusive(false); // an exclusive button cannot be unchecked otherwise
    button_->setChecked(checked);
    button_->setAutoExclusive(true);
    --quiet_;
    if (checked) UncheckSiblings();
}

void TRadioButton::UncheckSiblings() {
    if (!parentWidget()) return;
    for (auto* other : parentWidget()->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly))
        if (other != this) other->SetChecked(false);
}

void TRadioButton::Click() {
    button_->click();
}

QWidget* TRadioButton::widget() {
    return button_;
}

THandlerKind TRadioButton::EventKind(const QString& event) const {
    return event == u"OnClick" ? THandlerKind::Notify : THandlerKind::None;
}

void TRadioButton::CaptionChanged() {
    button_->setText(PlainCaption(Caption()));
    button_->setAccessibleName(Caption().toQString());
}
