#pragma once
// A status bar along its parent's bottom edge that shows one text. Setting the text does not
// paint it at once: Refresh or Redraw does.

#include "Controls.h"

#include <string>

class QLabel;

class TStatusBar : public TControl {
    Q_OBJECT
    Q_PROPERTY(ShortString SimpleText READ SimpleText WRITE SetSimpleText)
    Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
    Q_PROPERTY(bool SizeGrip READ SizeGrip WRITE SetSizeGrip)

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    ShortString SimpleText() const { return text_; }
    void SetSimpleText(const ShortString& text);
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool simple) { simplePanel_ = simple; }
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool grip) { sizeGrip_ = grip; }

    // The text the bar shows on the screen now.
    QString ShownText() const;

    // before + name + after, seen whole in the bar at its font and held by a short string: a
    // name too long for that loses characters from its front, behind "...", so that its end (the
    // file itself) stays in view. The name is as the system gives it (UTF-8); a character code
    // page 850 cannot hold shows as '?'.
    ShortString FitName(const ShortString& before, const std::string& name,
                        const ShortString& after) const;

    QAccessible::Role AccessibleRole() const override { return QAccessible::StatusBar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShortString text_;
    QLabel* label_;
    bool simplePanel_ = false;
    bool sizeGrip_ = false;
};
