#pragma once
// A notebook with a row of tabs over its pages. Each page (TPage) is a child of the notebook in
// the form data; its caption is the text of its tab and its hint the tab's bubble text. A page
// fills the page area, the notebook's client area below the tabs inside the frame; its
// children are placed from the page area's lower-left corner.

#include "Controls.h"

#include <QList>
#include <QPointer>

class QTabBar;
class TPage;

class TTabbedNotebook : public TControl {
    Q_OBJECT
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex)

public:
    explicit TTabbedNotebook(QWidget* parent = nullptr);

    // The page shown, counted from 0 in the order of the pages; -1 while there is none.
    int PageIndex() const;
    // Shows the page at index; an index without a page is kept until that page exists.
    void SetPageIndex(int index);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TPage* Page(int index) const;

    // Where the pages lie: Left, Bottom, Width, Height in the notebook, from its lower-left
    // corner. The margins around it are fixed, so the page area grows with the notebook.
    QRect PageBounds() const;

    // The tabs (for tests to click).
    QTabBar* Tabs() const { return tabs_; }
    QWidget* widget() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TPage;
    void AddPage(TPage* page);
    void PageChanged(TPage* page);
    void ShowPage(int index);
    int TabRowHeight() const;
    void LayoutTabs();

    QTabBar* tabs_;
    QList<QPointer<TPage>> pages_;
    int wantedIndex_ = 0;
};

// One page of a TTabbedNotebook: a container whose caption and hint show on its tab.
class TPage : public TControl {
    Q_OBJECT

public:
    explicit TPage(QWidget* parent = nullptr);

    // Fills the notebook's page area, whatever bounds the form data gives.
    void Loaded() override;

protected:
    void CaptionChanged() override;
    bool event(QEvent* event) override;

private:
    TTabbedNotebook* Notebook() const;
};
