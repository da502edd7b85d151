// Internal to the table layer: a table file written anew in place. A table file is never replaced
// by another file: the engine copies a work file into it page by page, in one transaction of the
// table file, so that it keeps its inode, owner, group and rights, every program that holds it open
// (this layer or any other) sees the new contents, and a crash at any moment leaves the old ones.
// The work file lies in a work folder of the data folder ("<table>.adt.work-<process>"), which the
// next open of the folder clears away once the program that made it is gone.
#pragma once

#include <QString>
#include <functional>

struct sqlite3;

namespace tables {

// The work folder of one table, made empty on construction and removed with everything in it on
// every way out. Its name begins with the table's file name and kWorkMark; it has the owner, group
// and rights of the data folder.
class WorkFolder {
public:
    WorkFolder(const QString& folder, const QString& table);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const QString& path() const { return path_; }
    // The table's file inside it ("<table>.adt", lower case).
    const QString& tableFile() const { return tableFile_; }
    // Empties the folder again.
    void clear();

private:
    QString path_;
    QString tableFile_;
    QString table_;
    QString folder_;
};

// The mark between a table's file name and the process number in the name of its work folder.
inline constexpr const char* kWorkMark = ".adt.work-";

// The change counter of a database of a connection, read from its file through the engine's own
// file handle (never by opening the file a second time, which would drop the engine's locks on it).
// The caller holds a lock of the file, so that the counter is the committed one.
quint32 fileChangeCounter(sqlite3* db, const char* schema);

// Copies the table file into a new work file, page by page, under a read lock of the table file;
// returns the table file's change counter under that lock.
quint32 copyTableFile(const QString& tableFile, const QString& table, const QString& workFile, int busyTimeoutMs);

// Builds the table's contents in a work file and writes them into the table file. `build` fills the
// work file (it is given the work folder and the work file's path, the folder empty) and returns the
// change counter of the table file under which it read it. The table file is then taken for writing
// (waiting for other programs' readers and writers up to busyTimeoutMs); when another program
// committed to it since `build` read it, nothing is written and the work is done again from the
// start (three times at most, then Busy). Any failure leaves the table file as it was.
void writeThroughWorkFile(const QString& tableFile, const QString& table, const QString& folder, int busyTimeoutMs,
                          const std::function<quint32(const QString& workFolder, const QString& workFile)>& build);

// Writes the whole of a complete table file `source` into the table file, page by page (waiting for
// other programs' readers and writers up to busyTimeoutMs): the table file keeps its inode, owner,
// group and rights. It is written without the engine's journal, so a failure or a crash leaves it
// half written: the caller keeps its former contents beforehand and writes them back then, as the
// replacement of a set of tables does.
void writeFileInto(const QString& source, const QString& tableFile, const QString& table, int busyTimeoutMs);

}  // namespace tables
