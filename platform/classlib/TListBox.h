#pragma once
// A list of short strings, one selected entry at most, not sorted, duplicates allowed.

#include "Controls.h"
#include "Strings.h"

#include <QStringList>
#include <memory>

class QListWidget;

class TListBox : public TControl {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ ItemTexts WRITE SetItemTexts)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(bool HorzScrollBar READ HorzScrollBar WRITE SetHorzScrollBar)

public:
    explicit TListBox(QWidget* parent = nullptr);
    ~TListBox() override;

    // The entries. Deleting the selected entry leaves no selection and raises no event.
    TStrings& Items();
    // The selected position, -1 when nothing is selected.
    int ItemIndex() const;
    // Selects an entry (-1: none) without raising OnItemFocus.
    void SetItemIndex(int index);

    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    // The width of the widest entry's text in pixels, which the horizontal scroll bar reaches.
    int WidestEntry() const;
    bool HorzScrollBar() const { return horzScrollBar_; }
    void SetHorzScrollBar(bool shown);

    QStringList ItemTexts() const;
    void SetItemTexts(const QStringList& texts);

    QWidget* widget() override;
    // OnItemFocus(Sender, Index): the selection moved to an entry, by mouse or keyboard.
    // OnClick(Sender) as well.
    THandlerKind EventKind(const QString& event) const override;

protected:
    // The colour is the entries' background.
    void ApplyColors(QPalette& palette) const override;
    // The list itself, for lists that fill it their own way.
    QListWidget* ListWidget() const { return list_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TListBoxStrings;
    void SelectionChanged();
    // Keeps the widest entry's width up to date as entries come and go.
    void WatchWidths();

    QListWidget* list_;
    std::unique_ptr<TStrings> items_;
    int itemHeight_ = 0;
    bool horzScrollBar_ = false;
    int quiet_ = 0; // > 0 while the program itself changes the list
    int lastIndex_ = -1;
    mutable int widest_ = 0; // -1: to be measured again
};
