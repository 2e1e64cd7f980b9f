#pragma once
// What a screen reader reads of the controls. A control is one accessible object: either the
// control itself speaks (a label, a picture, a panel, a group box, a status bar, a speed
// button) and the inner widget that draws it stays out of the tree, or its inner Qt widget
// speaks (a button, a list, an entry field) and the control is a nameless filler around it.
// A caption that stands for an input (form data: FocusControl) names it, with the labelled-by
// relation, through a hidden buddy label beside the input's inner widget.

#include <QLabel>
#include <QPointer>

class TControl;

// The factory of the class library's accessible interfaces, installed once.
void InstallAccessibility();

// Names input by the caption of label for a screen reader, with the labelled-by relation from
// the input and the label-for relation from the label.
void LabelInput(TControl& input, TControl& label);

// The hidden buddy of an input's inner widget: Qt names the widget by it and reports the
// labelled-by relation to it; a screen reader reading that relation finds the label itself.
class TCaptionBuddy : public QLabel {
    Q_OBJECT

public:
    TCaptionBuddy(TControl& input, TControl& label);
    TControl* Label() const { return label_; }
    TControl* Input() const;
    // Takes the label's caption again.
    void Rename();

private:
    QPointer<TControl> label_;
};
