#include "TTabbedNotebook.h"

#include "Forms.h"

#include <QEvent>
#include <QPainter>
#include <QTabBar>
#include <algorithm>
#include <qdrawutil.h>

namespace {

// The page area's margins inside the notebook: the tab row and the frame above, the frame at
// the sides and below. A notebook of 465 x 310 has a page area of 435 x 225.
constexpr int kMarginSide = 15;
constexpr int kMarginTop = 57;
constexpr int kMarginBottom = 28;

// Pages come with their notebook: a unit registers TTabbedNotebook, and the reader knows TPage.
const bool pageRegistered = (RegisterClasses<TPage>(), true);

} // namespace

TTabbedNotebook::TTabbedNotebook(QWidget* parent) : TControl(parent), tabs_(new QTabBar(this)) {
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0) return;
        wantedIndex_ = index;
        ShowPage(index);
    });
    SetBounds(0, 0, 300, 250);
}

int TTabbedNotebook::PageIndex() const {
    return tabs_->currentIndex();
}

void TTabbedNotebook::SetPageIndex(int index) {
    if (index < 0) return;
    wantedIndex_ = index;
    if (index < PageCount()) tabs_->setCurrentIndex(index);
}

TPage* TTabbedNotebook::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[index].data() : nullptr;
}

QRect TTabbedNotebook::PageBounds() const {
    return QRect(kMarginSide, kMarginBottom, std::max(width() - 2 * kMarginSide, 0),
                 std::max(height() - kMarginTop - kMarginBottom, 0));
}

QWidget* TTabbedNotebook::widget() {
    return tabs_;
}

int TTabbedNotebook::TabRowHeight() const {
    return std::min(tabs_->sizeHint().height(), kMarginTop - kMarginSide);
}

void TTabbedNotebook::AddPage(TPage* page) {
    pages_.append(page);
    // The tab is added quietly; which page shows is settled just below.
    {
        const QSignalBlocker quiet(tabs_);
        tabs_->addTab(QString());
    }
    PageChanged(page);
    if (PageCount() - 1 == wantedIndex_ || tabs_->currentIndex() < 0) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(PageCount() - 1 == wantedIndex_ ? wantedIndex_ : 0);
    }
    ShowPage(tabs_->currentIndex());
}

void TTabbedNotebook::PageChanged(TPage* page) {
    const int index = static_cast<int>(pages_.indexOf(page));
    if (index < 0) return;
    tabs_->setTabText(index, PlainCaption(page->Caption()));
    tabs_->setTabToolTip(index, page->Hint().toQString());
    tabs_->setTabWhatsThis(index, page->Hint().toQString());
    LayoutTabs();
}

void TTabbedNotebook::ShowPage(int index) {
    for (int i = 0; i < PageCount(); ++i)
        if (TPage* page = Page(i)) page->setVisible(i == index);
}

void TTabbedNotebook::LayoutTabs() {
    tabs_->setGeometry(0, 0, width(), TabRowHeight());
    update();
}

void TTabbedNotebook::resizeEvent(QResizeEvent* event) {
    TControl::resizeEvent(event);
    LayoutTabs();
}

void TTabbedNotebook::changeEvent(QEvent* event) {
    TControl::changeEvent(event);
    if (event->type() == QEvent::FontChange) LayoutTabs();
}

void TTabbedNotebook::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    // The pages' frame in the notebook's own colour, raised like a sheet under the tabs.
    QPainter painter(this);
    const QRect frame(0, TabRowHeight(), width(), height() - TabRowHeight());
    qDrawShadePanel(&painter, frame, palette(), false, 1, &palette().brush(QPalette::Window));
}

TPage::TPage(QWidget* parent) : TControl(parent) {
    SetAnchors(TAnchors(akLeft) | akTop | akRight | akBottom);
    if (TTabbedNotebook* notebook = Notebook()) {
        const QRect area = notebook->PageBounds();
        SetBounds(area.x(), area.y(), area.width(), area.height());
        notebook->AddPage(this);
    }
}

TTabbedNotebook* TPage::Notebook() const {
    return qobject_cast<TTabbedNotebook*>(parentWidget());
}

void TPage::Loaded() {
    if (TTabbedNotebook* notebook = Notebook()) {
        const QRect area = notebook->PageBounds();
        SetBounds(area.x(), area.y(), area.width(), area.height());
        notebook->PageChanged(this);
    }
}

void TPage::CaptionChanged() {
    if (TTabbedNotebook* notebook = Notebook()) notebook->PageChanged(this);
}

bool TPage::event(QEvent* event) {
    // Setting the hint updates the tooltips below the control; the tab shows it as well.
    if (event->type() == QEvent::ToolTipChange)
        if (TTabbedNotebook* notebook = Notebook()) notebook->PageChanged(this);
    return TControl::event(event);
}
