#pragma once
// A radio button with a caption. A user's click checks it, unchecks the radio buttons beside it
// (those of the same parent) and then raises OnClick; setting the state from the program raises
// nothing.

#include "Controls.h"

class QRadioButton;

class TRadioButton : public TControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

public:
    explicit TRadioButton(QWidget* parent = nullptr);

    bool Checked() const;
    // Checking one unchecks the others of the same parent.
    void SetChecked(bool checked);

    // Clicks the button as a user does.
    void Click();

    QWidget* widget() override;
    // OnClick(Sender), after the state has changed.
    THandlerKind EventKind(const QString& event) const override;

protected:
    void CaptionChanged() override;

private:
    void UncheckSiblings();

    QRadioButton* button_;
    int quiet_ = 0; // > 0 while the program sets the state
};
