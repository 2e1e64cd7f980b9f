#pragma once
// A frame with a caption that groups other controls. Its children are placed from the group
// box's own lower-left corner: the frame and the caption lie inside its rectangle.

#include "Controls.h"

class QGroupBox;

class TGroupBox : public TControl {
    Q_OBJECT

public:
    explicit TGroupBox(QWidget* parent = nullptr);

    QWidget* widget() override;
    // A screen reader hears the group box once, with its controls inside it.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Grouping; }

protected:
    void CaptionChanged() override;

private:
    QGroupBox* frame_;
};
