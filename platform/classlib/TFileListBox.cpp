#include "TFileListBox.h"

#include "ProgramInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <algorithm>

namespace {

// Masks as the system's file search takes them: "*.*" also finds names without a dot.
QStringList NameFilters(const ShortString& mask) {
    QStringList filters = mask.toQString().split(u';', Qt::SkipEmptyParts);
    for (QString& filter : filters) {
        filter = filter.trimmed();
        if (filter == u"*.*") filter = QStringLiteral("*");
    }
    filters.removeAll(QString());
    return filters;
}

bool Ascending(const QString& a, const QString& b) {
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

} // namespace

TFileListBox::TFileListBox(QWidget* parent) : TListBox(parent) {
    ReadList();
}

void TFileListBox::SetDirectory(const ShortString& directory) {
    directory_ = directory;
    ReadList();
}

void TFileListBox::SetMask(const ShortString& mask) {
    mask_ = mask;
    ReadList();
}

bool TFileListBox::MultiSelect() const {
    return ListWidget()->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TFileListBox::SetMultiSelect(bool multiSelect) {
    ListWidget()->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
}

QStringList TFileListBox::FileNames() const {
    QStringList names;
    for (int i = 0; i < ListWidget()->count(); ++i)
        names.append(ListWidget()->item(i)->text());
    return names;
}

void TFileListBox::ReadList() {
    Items().Clear();
    const QString path =
        directory_.empty() ? QDir::currentPath() : QString::fromStdString(SystemPath(directory_));
    const QStringList filters = NameFilters(mask_);
    if (filters.isEmpty()) return;
    // Files and links to files, never folders; no hidden names; case does not count.
    QDirIterator it(path, filters, QDir::Files);
    QStringList names;
    while (it.hasNext())
        names.append(it.nextFileInfo().fileName());
    std::sort(names.begin(), names.end(), Ascending);
    // The names as the system gives them, also those that code page 850 cannot hold: the list
    // only shows them.
    ListWidget()->addItems(names);
}
