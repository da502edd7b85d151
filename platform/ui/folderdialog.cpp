#include "platform/ui/folderdialog.h"

#include <QFileDialog>

namespace ui {

// The folder dialog has a single caption line. The caption names the window when given; a call
// that only gives the title (the line that tells the user what to pick) shows that instead.
QString QtFolderDialog::chooseFolder(const QString& caption, const QString& title, const QString& startFolder) {
    const QString shown = caption.isEmpty() ? title : caption;
    return QFileDialog::getExistingDirectory(parent_, shown, startFolder, QFileDialog::ShowDirsOnly);
}

}  // namespace ui
