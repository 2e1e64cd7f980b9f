#include "TFileListBox.h"

#include "ProgramInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The masks of "*.PRC;*.PDB": blanks around each left out, empty ones dropped.
QStringList Masks(const ShortString& mask) {
    QStringList masks = mask.toQString().split(u';', Qt::SkipEmptyParts);
    for (QString& m : masks)
        m = m.trimmed();
    masks.removeAll(QString());
    return masks;
}

// A name against one mask as the system's file search matches it: '*' any run of characters,
// '?' one character, letters without regard to case, "*.*" also names without a dot. Matched
// here rather than through Qt's name filters, which would load a regular-expression engine
// into every program that shows a file list.
bool Matches(QStringView name, QStringView mask) {
    if (mask == u"*.*") mask = u"*";
    qsizetype n = 0, m = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            resume = n;
        } else if (m < mask.size() &&
                   (mask[m] == u'?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m, ++n;
        } else if (star >= 0) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

// Sorted ascending without regard to case (names that differ only in case by their code points),
// each name's folded form made once rather than at every comparison.
void SortAscending(QStringList& names) {
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(static_cast<std::size_t>(names.size()));
    for (QString& name : names)
        keyed.emplace_back(name.toCaseFolded(), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [folded, name] : keyed)
        names.append(std::move(name));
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
    const QStringList masks = Masks(mask_);
    if (masks.isEmpty()) return;
    // Files and links to files, never folders; no hidden names.
    QDirIterator it(path, QDir::Files);
    QStringList names;
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (std::any_of(masks.begin(), masks.end(),
                        [&](const QString& mask) { return Matches(name, mask); }))
            names.append(name);
    }
    SortAscending(names);
    // The names as the system gives them, also those that code page 850 cannot hold: the list
    // only shows them.
    ListWidget()->addItems(names);
}
