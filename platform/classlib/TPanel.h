#pragma once
// A panel with outer and inner bevels and a caption; other controls may lie on it.

#include "Controls.h"

class QLabel;

class TPanel : public TControl {
    Q_OBJECT
    Q_PROPERTY(Vcl::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(Vcl::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(Vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)

public:
    explicit TPanel(QWidget* parent = nullptr);

    TBevelCut BevelOuter() const { return outer_; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return inner_; }
    void SetBevelInner(TBevelCut bevel);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);

    // Clicks the panel's free area as a user does (OnClick fires).
    void Click() { Clicked(); }

    THandlerKind EventKind(const QString& event) const override;
    bool ClickableArea() const override { return HasHandler(QStringLiteral("OnClick")); }
    QAccessible::Role AccessibleRole() const override { return QAccessible::Pane; }

protected:
    void CaptionChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
    TBevelCut outer_ = bvRaised;
    TBevelCut inner_ = bvNone;
    TAlignment alignment_ = taCenter;
};
