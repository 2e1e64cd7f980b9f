#pragma once
// The state flags a component carries. csSubComponent marks an object that a component created
// for its own use (a button's glyph bitmaps, its timer): it lives and dies with that component
// and is written as part of it, never as a component of its own.

#include <QFlags>

enum TComponentStateFlag { csSubComponent = 0x1 };
Q_DECLARE_FLAGS(TComponentState, TComponentStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TComponentState)

class TComponentStateHolder {
public:
    TComponentState ComponentState() const { return state_; }
    void SetSubComponent(bool on) { state_.setFlag(csSubComponent, on); }

private:
    TComponentState state_;
};
