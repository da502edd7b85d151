#include "platform/ui/folderdialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace ui {

// The caption names the window (the title when no caption is given). The title, the line that
// tells the user what to pick, is shown above the folders, so the dialog is Qt's own rather than
// the platform's, which has no place for it.
QString QtFolderDialog::chooseFolder(const QString& caption, const QString& title, const QString& startFolder) {
    QFileDialog dialog(parent_, caption.isEmpty() ? title : caption, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (!caption.isEmpty() && !title.isEmpty()) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* label = new QLabel(title, &dialog);
            label->setObjectName(QStringLiteral("folderDialogTitle"));
            label->setWordWrap(true);
            // Moved to the top: every row of the dialog's grid goes one down.
            QList<std::tuple<QLayoutItem*, int, int, int, int>> items;
            while (grid->count() > 0) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
                items.append({grid->takeAt(0), row, column, rowSpan, columnSpan});
            }
            const int columns = grid->columnCount();
            grid->addWidget(label, 0, 0, 1, columns);
            for (const auto& [item, row, column, rowSpan, columnSpan] : items)
                grid->addItem(item, row + 1, column, rowSpan, columnSpan);
        }
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace ui
