#pragma once
// A text on its parent. AutoSize sizes it to its text, keeping Bottom and the edge its
// alignment names (left, right or the centre).

#include "Controls.h"

class QLabel;

class TLabel : public TControl {
    Q_OBJECT
    Q_PROPERTY(Vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

public:
    explicit TLabel(QWidget* parent = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const;
    void SetWordWrap(bool wrap);

    // Clicks the label as a user does (OnClick fires).
    void Click() { Clicked(); }

    QWidget* widget() override;
    THandlerKind EventKind(const QString& event) const override;
    bool ClickableArea() const override { return HasHandler(QStringLiteral("OnClick")); }
    QAccessible::Role AccessibleRole() const override { return QAccessible::StaticText; }

protected:
    void CaptionChanged() override;
    void Loaded() override;
    void changeEvent(QEvent* event) override;

private:
    void FitToText();

    QLabel* label_;
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = false;
};
