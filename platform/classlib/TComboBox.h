#pragma once
// A combo box: an entry field with a drop-down list of items. As a drop-down list
// (csDropDownList) the user cannot type into the entry; picking an item puts its text into the
// entry, all of it selected. The program reads and sets the value through the selected text,
// and the entry may hold a text that is none of the items.

#include "Controls.h"
#include "Strings.h"

#include <QStringList>
#include <memory>

class QComboBox;
class QLineEdit;

class TComboBox : public TControl {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ ItemTexts WRITE SetItemTexts)
    Q_PROPERTY(Vcl::TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(ShortString Text READ Text WRITE SetText)

public:
    explicit TComboBox(QWidget* parent = nullptr);
    ~TComboBox() override;

    // The items of the list. Changing them leaves the entry's text as it is.
    TStrings& Items();
    QStringList ItemTexts() const;
    void SetItemTexts(const QStringList& texts);

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);

    // The selected text of the entry. In a drop-down list the user can neither type nor
    // select part of the entry, so all that it shows counts as selected.
    ShortString SelText() const;
    // Replaces the selected text (in a drop-down list: the whole entry) and selects what it
    // inserted. Raises no event.
    void SetSelText(const ShortString& text);

    // The whole text of the entry.
    ShortString Text() const;
    void SetText(const ShortString& text);

    // Picks the item at index as a user does from the list.
    void Pick(int index);
    // Empties the entry and the list.
    void Clear();

    QWidget* widget() override;
    // OnItemSelect(Sender, Index): the user picked an item; the entry already shows it.
    THandlerKind EventKind(const QString& event) const override;

protected:
    void CaptionChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TComboBoxStrings;
    // Runs a change of the item list and keeps the entry's text and selection.
    template <class F> void KeepingEntry(F change);

    QComboBox* combo_;
    QLineEdit* entry_;
    std::unique_ptr<TStrings> items_;
    TComboBoxStyle style_ = csDropDownList;
};
