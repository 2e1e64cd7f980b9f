#include "TChangeDirDialog.h"

#include "Forms.h"
#include "ProgramInfo.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// The dialog's client area when the data give no size (the class default).
constexpr QSize kClientSize(440, 300);

// Refuses a directory that would become another name as a short string.
class TDirectoryDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && !HoldsAsShortString(chosen.first())) {
            QMessageBox::warning(this, windowTitle(),
                                 tr("The name of this directory cannot be used here "
                                    "(a character outside code page 850, or too long):\n%1")
                                     .arg(chosen.first()));
            return;
        }
        QFileDialog::accept();
    }
};

} // namespace

TChangeDirDialog::TChangeDirDialog(QObject* parent) : QObject(parent) {}

bool TChangeDirDialog::Execute() {
    TDirectoryDialog dialog(QApplication::activeWindow(), caption_.toQString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!okName_.empty()) dialog.setLabelText(QFileDialog::Accept, okName_.toQString());
    dialog.setDirectory(directory_.empty() ? QDir::currentPath()
                                           : QString::fromStdString(SystemPath(directory_)));
    // Placed as a form is: the data's Width and Height are the frame around the client area.
    const QSize frame(width_ > 0 ? width_ : kClientSize.width() + kWindowFrame.width(),
                      height_ > 0 ? height_ : kClientSize.height() + kWindowFrame.height());
    dialog.resize((frame - kWindowFrame).expandedTo(dialog.minimumSizeHint()));
    dialog.move(DesktopPlace(left_, bottom_, dialog.size() + kWindowFrame));
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    directory_ = ShortString(QDir::toNativeSeparators(chosen.first()));
    return true;
}
