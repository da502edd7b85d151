// A file written whole or not at all. The writer fills a temporary file beside the target (same
// folder, so the final move is one rename on the same volume); commit() puts it in the target's
// place in one step. Until then the target keeps its old contents (or stays absent), and a writer
// that fails, throws or is cancelled leaves no trace: the temporary file is removed when the
// SaveFile goes without a commit. Every export, label file and backup writes through one.
#pragma once

#include <QString>

namespace sys {

class SaveFile {
public:
    // Reserves the temporary file; throws std::runtime_error when the target's folder cannot
    // take one.
    explicit SaveFile(const QString& target);
    ~SaveFile();  // removes the temporary file unless committed
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const QString& targetPath() const { return target_; }
    // Where the writer writes: a hidden file in the target's folder.
    const QString& temporaryPath() const { return temporary_; }

    // Replaces the target by the temporary file in one step. False, with the reason in *error,
    // when it could not be done; the target is then as it was.
    bool commit(QString* error = nullptr);
    // Drops what was written; the target is left as it was.
    void discard();
    bool committed() const { return committed_; }

private:
    QString target_;
    QString temporary_;
    bool committed_ = false;
};

}  // namespace sys
