/*
 * Builds and runs a QFileDialog from the dialog's properties each time Execute is called, and
 * turns the Filter string into Qt name filters. Execute preselects the filter and the starting
 * file, then takes the chosen name only when FitOfSystemName gives Fits. A refused name is kept in
 * refusedName_, and refusal_ holds the reason.
 */
#include "TOpenDialog.h"

#include "ProgramInfo.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

TOpenDialog::TOpenDialog(QObject* parent) : QObject(parent) {}

QStringList TOpenDialog::NameFilters() const {
    const QStringList parts = filter_.toQString().split(u'|');
    QStringList filters;
    // Parts are taken in pairs, name then masks; a last name without masks is dropped. "PRC|*.PRC;
    // *.PDB" gives "PRC (*.PRC *.PDB)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& mask : masks)
            mask = mask.trimmed();
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), masks.join(u' ')));
    }
    return filters;
}

bool TOpenDialog::Execute() {
    QFileDialog dialog(QApplication::activeWindow(), title_.toQString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails); // the names as the filter gives them
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Masks match regardless of case: "*.PRC" finds "x.prc".
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = NameFilters();
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1. A value of 0 or less, or one past the last filter, selects
        // the first filter.
        dialog.selectNameFilter(filters.value(std::max(filterIndex_, 1) - 1, filters.first()));
    }
    if (!fileName_.empty()) {
        // A FileName that names a folder opens the dialog in it; any other opens in its folder
        // with its name preselected.
        const QFileInfo file(QString::fromStdString(SystemPath(fileName_)));
        if (file.isDir())
            dialog.setDirectory(file.absoluteFilePath());
        else {
            dialog.setDirectory(file.absolutePath());
            dialog.selectFile(file.fileName());
        }
    }
    // A height from the form data sizes the dialog, and the width is never less than the dialog
    // needs.
    if (height_ > 0) dialog.resize(std::max(width_, dialog.sizeHint().width()), height_);
    // Reset before showing, so a cancel leaves Fits and no refused name.
    refusal_ = TextFit::Fits;
    refusedName_.clear();
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    const std::string name = chosen.first().toStdString();
    // FileName changes only when this check gives Fits.
    refusal_ = FitOfSystemName(name);
    if (refusal_ != TextFit::Fits) { // it would name another file
        refusedName_ = name;
        return false;
    }
    fileName_ = ShortString(name);
    return true;
}
