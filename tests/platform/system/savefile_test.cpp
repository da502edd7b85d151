// Files written whole or not at all: the target keeps its old contents (or stays absent) until the
// commit, and a writer that fails half way leaves neither a truncated target nor a stray file.
#include "testsupport.h"

#include "platform/system/savefile.h"

#include <QFile>
#include <stdexcept>

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    // Gives "<absent>" rather than empty bytes when the file cannot be opened, so a missing target
    // and an empty one compare differently.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed when the QFile is destroyed on return, so its bytes are on disk before
    // the next check.
    file.write(bytes);
}

TEST(SaveFile, AWriterThatFailsHalfWayLeavesTheOldFileOrNone) {
    struct Case {
        const char* name;
        // Each case has the target's contents before, whether the writer reaches the commit, and
        // the contents expected afterwards.
        QByteArray before;  // empty: no file before
        bool commit;
        QByteArray after;
    } cases[] = {
        {"replaced on commit", "old contents", true, "new contents, complete"},
        {"kept when the writer throws", "old contents", false, "old contents"},
        {"created on commit", {}, true, "new contents, complete"},
        {"never created when the writer throws", {}, false, "<absent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("export.pdf"));
        if (!c.before.isEmpty()) writeFile(target, c.before);
        try {
            // The SaveFile lives inside the try block, so a throw destroys it during unwinding
            // without a commit. Its cleanup then must remove the temporary file and leave the
            // target as it was.
            sys::SaveFile save(target);
            EXPECT_EQ(QFileInfo(save.temporaryPath()).absolutePath(), QFileInfo(target).absolutePath())
                << "written beside the target, so that the move is one rename";
            // Only part of the contents is written first, to check the target while the writer is
            // half way through.
            writeFile(save.temporaryPath(), "new contents,");
            EXPECT_EQ(contents(target), c.before.isEmpty() ? QByteArray("<absent>") : c.before)
                << "the target is untouched while the writer works";
            if (!c.commit) throw std::runtime_error("the disk filled up half way");
            writeFile(save.temporaryPath(), "new contents, complete");
            QString error;
            ASSERT_TRUE(save.commit(&error)) << error.toStdString();
        } catch (const std::runtime_error&) {}
        EXPECT_EQ(contents(target), c.after);
        // Hidden files are listed too, so a temporary file with a leading dot would show up. Only
        // export.pdf, or nothing, may remain.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  c.after == "<absent>" ? QStringList{} : QStringList{QStringLiteral("export.pdf")})
            << "no temporary file is left behind";
    }
}

TEST(SaveFile, ATargetThatCannotBeReplacedIsReportedAndKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder of the target's name cannot be replaced by a file.
    const QString target = dir.filePath(QStringLiteral("report.xlsx"));
    // mkpath makes report.xlsx a folder with a subfolder "inside", so the folder is not empty and
    // cannot be renamed over.
    ASSERT_TRUE(QDir().mkpath(QDir(target).filePath(QStringLiteral("inside"))));
    {
        // The inner block ends the SaveFile before the checks below, so what its destruction
        // leaves after a failed commit is what they see.
        sys::SaveFile save(target);
        writeFile(save.temporaryPath(), "workbook");
        QString error;
        EXPECT_FALSE(save.commit(&error));
        EXPECT_TRUE(error.contains(QStringLiteral("report.xlsx"))) << error.toStdString();
    }
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST(SaveFile, AFolderThatCannotTakeAFileIsReportedAtOnce) {
    // The constructor itself throws for a folder that does not exist, before anything is written.
    EXPECT_THROW(sys::SaveFile(QStringLiteral("/nonexistent-folder-of-the-test/out.pdf")), std::runtime_error);
}

}  // namespace
