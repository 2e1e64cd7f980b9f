#pragma once
// A check box with a caption. A user's click toggles it and then raises OnClick; setting the
// state from the program raises nothing.

#include "Controls.h"

class QCheckBox;

class TCheckBox : public TControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

public:
    explicit TCheckBox(QWidget* parent = nullptr);

    bool Checked() const;
    void SetChecked(bool checked);

    // Clicks the box as a user does: it toggles, then OnClick fires.
    void Click();

    QWidget* widget() override;
    // OnClick(Sender), after the state has changed.
    THandlerKind EventKind(const QString& event) const override;

protected:
    void CaptionChanged() override;

private:
    QCheckBox* box_;
    int quiet_ = 0; // > 0 while the program sets the state
};
