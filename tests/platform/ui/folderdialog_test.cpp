// The folder dialog: its caption, the folder it starts in and what it returns.
#include "tests/platform/system/testsupport.h"

#include "platform/ui/folderdialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

namespace {

struct SeenDialog {
    bool found = false;
    QString title;
    QString shownText;  // the line above the folders, when there is one
    QString folder;
    bool dirsOnly = false;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
};

// Runs `choose` while a timer finds the dialog, notes what it shows and accepts or cancels it.
template <typename Choose>
SeenDialog answerWhenShown(bool accept, Choose choose) {
    SeenDialog seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible() || seen.found) continue;
            const auto* line = dialog->findChild<QLabel*>(QStringLiteral("folderDialogTitle"));
            seen = {true,
                    dialog->windowTitle(),
                    line && line->isVisibleTo(dialog) ? line->text() : QString(),
                    dialog->directory().absolutePath(),
                    dialog->testOption(QFileDialog::ShowDirsOnly),
                    dialog->fileMode()};
            if (accept)
                static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept by dispatch
            else
                dialog->reject();
        }
    });
    poll.start(10);
    choose();
    return seen;
}

TEST(QtFolderDialog, StartsInTheFolderAndReturnsTheChoiceOrNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString start = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(start));
    ui::QtFolderDialog dialog;

    const struct {
        QString caption, title;
        bool accept;
        QString expectedTitle, expectedResult;
    } cases[] = {
        {QStringLiteral("Data folder"), QStringLiteral("Pick the folder of the tables"), true,
         QStringLiteral("Data folder"), start},
        {{},
         QStringLiteral("Pick the folder of the tables"),
         false,
         QStringLiteral("Pick the folder of the tables"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedTitle.toStdString());
        QString result = QStringLiteral("not called");
        const SeenDialog seen =
            answerWhenShown(c.accept, [&] { result = dialog.chooseFolder(c.caption, c.title, start); });
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.title, c.expectedTitle);
        EXPECT_EQ(seen.folder, start);
        EXPECT_TRUE(seen.dirsOnly);
        EXPECT_EQ(seen.mode, QFileDialog::Directory);
        EXPECT_EQ(result, c.expectedResult);
    }
}

// With a caption and a title, the caption names the window and the title tells the user what to pick.
TEST(QtFolderDialog, ShowsItsTitleAboveTheFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ui::QtFolderDialog dialog;
    const SeenDialog seen = answerWhenShown(false, [&] {
        dialog.chooseFolder(QStringLiteral("Select/Create Varnel Bill of Lading Data Folder"),
                            QStringLiteral("Select the Varnel Bill of Lading Data Folder"), dir.path());
    });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, QStringLiteral("Select/Create Varnel Bill of Lading Data Folder"));
    EXPECT_EQ(seen.shownText, QStringLiteral("Select the Varnel Bill of Lading Data Folder"));
}

}  // namespace
